#pragma once

namespace vorn
{

/** Whether the calling thread is JUCE's message thread now; lock-free on every other thread.

    JUCE 7's own check takes a mutex, which the audio thread must not, and the message thread can move: a
    plug-in on Linux starts with a message thread of JUCE's own, which hands over to the host's UI thread
    when an editor attaches to a host that offers a run loop, and a new one starts when the last editor
    has gone. So no thread's identity is trusted on its own: two noted threads (the last one seen as the
    message thread, and the last one that built an editor or a processor, where the message thread goes
    next) are asked JUCE's own locked question, and every other thread is answered no without a lock.
*/
bool isMessageThread() noexcept;

/** Notes the calling thread: as the message thread when it is one, else as a thread the message thread
    may move to (one building a processor or an editor). The message thread itself is then noted from a
    message posted to it. Call it where the audio thread never is: constructors and the message thread's
    own timers, which also catch a message thread that JUCE has started since. */
void noteMessageThread();

} // namespace vorn
