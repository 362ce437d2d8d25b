#include "framework/compat/MessageThread.h"
#include "support/AllocationCounter.h"
#include "support/ThreadWorker.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{

using testsupport::ThreadWorker;

void becomeTheMessageThread()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

/** The test's own thread is the message thread before and after each test, whatever a test moved. */
class MessageThreadMoves : public ::testing::Test
{
protected:
    void SetUp() override { vorn::noteMessageThread(); }

    void TearDown() override
    {
        becomeTheMessageThread();
        vorn::noteMessageThread();
    }
};

/** What an audio thread finds, and the heap allocations and locks it took to find it. */
struct AudioThreadAnswer
{
    bool isMessageThread = true;
    std::size_t allocations = 0, locks = 0;
};

AudioThreadAnswer askFromTheAudioThread (ThreadWorker& audio)
{
    return audio.run (
        []
        {
            AudioThreadAnswer answer;
            testing_support::ScopedAllocationCounter counter;

            for (int i = 0; i < 100; ++i)
                answer.isMessageThread = answer.isMessageThread && vorn::isMessageThread();

            answer.allocations = counter.getCount();
            answer.locks = counter.getLockCount();
            return answer;
        });
}

TEST_F (MessageThreadMoves, OnlyTheMessageThreadIsAnsweredYesAndOtherThreadsTakeNoLock)
{
    EXPECT_TRUE (vorn::isMessageThread());

    ThreadWorker audio;
    const auto answer = askFromTheAudioThread (audio);
    EXPECT_FALSE (answer.isMessageThread);
    EXPECT_EQ (answer.allocations, 0u);
    EXPECT_EQ (answer.locks, 0u);
}

TEST_F (MessageThreadMoves, FollowsTheMessageThreadToTheHostThreadThatBuiltAnEditorAndBack)
{
    ThreadWorker host, audio;

    // The host's UI thread builds an editor while JUCE's own thread is still the message thread...
    host.run (vorn::noteMessageThread);
    EXPECT_FALSE (host.run (vorn::isMessageThread));
    EXPECT_TRUE (vorn::isMessageThread());

    // ...then the editor attaches and the host's run loop takes over.
    host.run (becomeTheMessageThread);
    EXPECT_TRUE (host.run (vorn::isMessageThread));
    EXPECT_FALSE (vorn::isMessageThread());

    const auto answer = askFromTheAudioThread (audio);
    EXPECT_FALSE (answer.isMessageThread);
    EXPECT_EQ (answer.locks, 0u);

    // The editor closes: JUCE starts a message thread of its own again, which nothing of ours built. Its
    // first timer notes it.
    ThreadWorker restarted;
    restarted.run (becomeTheMessageThread);
    restarted.run (vorn::noteMessageThread);
    EXPECT_TRUE (restarted.run (vorn::isMessageThread));
    EXPECT_FALSE (host.run (vorn::isMessageThread));

    // The editor opens again on the host's thread.
    host.run (vorn::noteMessageThread);
    EXPECT_FALSE (host.run (vorn::isMessageThread));
    host.run (becomeTheMessageThread);
    EXPECT_TRUE (host.run (vorn::isMessageThread));
    EXPECT_FALSE (restarted.run (vorn::isMessageThread));
    EXPECT_FALSE (askFromTheAudioThread (audio).isMessageThread);
}

TEST_F (MessageThreadMoves, WithoutAHostRunLoopTheMessageThreadStaysWhereItIs)
{
    // A host that offers no run loop builds the editor on its thread, but JUCE's thread keeps the messages.
    ThreadWorker host;
    host.run (vorn::noteMessageThread);

    EXPECT_TRUE (vorn::isMessageThread());
    EXPECT_FALSE (host.run (vorn::isMessageThread));
}

TEST_F (MessageThreadMoves, AMessageThreadNotedFromAPostedMessageIsKnown)
{
    // A processor built on a host thread while the message thread is elsewhere notes that one by a message.
    ThreadWorker host, other;
    host.run (vorn::noteMessageThread);
    other.run (becomeTheMessageThread);
    EXPECT_FALSE (other.run (vorn::isMessageThread)) << "nothing has noted it yet";

    other.run ([] { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); });
    EXPECT_TRUE (other.run (vorn::isMessageThread));
}

} // namespace
