#include "framework/compat/MessageThread.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace vorn
{

namespace
{
std::atomic<juce::Thread::ThreadID> messageThreadId{ nullptr };
}

bool isMessageThread() noexcept
{
    if (const auto known = messageThreadId.load(); known != nullptr)
        return juce::Thread::getCurrentThreadId() == known;

    return juce::MessageManager::existsAndIsCurrentThread();
}

void noteMessageThread()
{
    if (messageThreadId.load() != nullptr)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThreadId = juce::Thread::getCurrentThreadId();
    else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::callAsync ([] { messageThreadId = juce::Thread::getCurrentThreadId(); });
}

} // namespace vorn
