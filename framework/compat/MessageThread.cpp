#include "framework/compat/MessageThread.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace vorn
{

namespace
{
/** The thread last found to be the message thread, and the one that last built a processor or an editor
    while it was not: the only two that may be asked JUCE's locked question. */
std::atomic<juce::Thread::ThreadID> lastMessageThread{ nullptr };
std::atomic<juce::Thread::ThreadID> nextMessageThread{ nullptr };

bool askJuce (juce::Thread::ThreadID self) noexcept
{
    const bool is = juce::MessageManager::existsAndIsCurrentThread();

    if (is)
        lastMessageThread.store (self);

    return is;
}
} // namespace

bool isMessageThread() noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();

    if (self != lastMessageThread.load() && self != nextMessageThread.load())
        return false;

    return askJuce (self);
}

void noteMessageThread()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    const auto self = juce::Thread::getCurrentThreadId();

    if (askJuce (self))
        return;

    nextMessageThread.store (self);
    juce::MessageManager::callAsync ([] { askJuce (juce::Thread::getCurrentThreadId()); });
}

} // namespace vorn
