#pragma once

namespace vorn
{

/** Whether the calling thread is the message thread, without a lock.

    JUCE 7's MessageManager::existsAndIsCurrentThread takes a mutex, which the audio thread must not. The
    message thread's id is noted once (noteMessageThread, called by whoever is built there, or from a
    message it posts) and compared lock-free from then on; until it is known JUCE's own check answers.
*/
bool isMessageThread() noexcept;

/** Notes the message thread's id: at once when called there, else from a message posted to it. */
void noteMessageThread();

} // namespace vorn
