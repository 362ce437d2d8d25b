// Sixteen instances under a busy session's load: eight audio threads process them, a host thread saves
// and restores their states, and the message thread opens and closes their editors. The message thread
// must keep answering throughout: a wait on it that another thread can hold for long (the state lock, a
// restore on the host thread, an image store) freezes every window of the host. A watchdog asks the
// message thread for an answer all the time; when one is overdue, it records every thread's stack with
// gdb, so that whatever the message thread waits on can be seen.
//
// The suite runs a few rounds; scripts/stress.sh runs the same for minutes (QUARN_STRESS_ROUNDS rounds,
// QUARN_STRESS_STALL_MS the longest silence allowed). The stacks land in stress-stacks.txt in the
// working folder.

#include "HostWindow.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int instanceCount = 16;
constexpr int audioThreadCount = 8;
constexpr int editorsAtOnce = 4;

int environmentNumber (const char* name, int fallback)
{
    const auto* text = std::getenv (name);
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : fallback;
}

/** Keeps asking the message thread for an answer and, when one is later than the bound, writes every
    thread's stack into a file with gdb (once per stall). */
class MessageThreadWatchdog
{
public:
    MessageThreadWatchdog (int stallBoundMilliseconds, juce::File stackFile)
        : bound (stallBoundMilliseconds)
        , stacks (std::move (stackFile))
        , thread ([this] { watch(); })
    {
    }

    ~MessageThreadWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    int stalls() const { return stallCount.load(); }
    int answers() const { return state->answers.load(); }
    juce::uint32 longestWait() const { return longest.load(); }
    const juce::File& stackFile() const { return stacks; }

private:
    struct State
    {
        std::atomic<bool> waiting{ false };
        std::atomic<int> answers{ 0 };
    };

    void watch()
    {
        juce::uint32 askedAt = 0;
        bool dumped = false;
        std::unique_lock<std::mutex> lock (mutex);

        while (! wake.wait_for (lock, std::chrono::milliseconds (20), [this] { return stopping; }))
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (! state->waiting.load())
            {
                // The answer came: ask again.
                if (askedAt != 0)
                    longest.store (juce::jmax (longest.load(), now - askedAt));

                askedAt = now;
                dumped = false;
                state->waiting.store (true);
                juce::MessageManager::callAsync (
                    [answer = state]
                    {
                        answer->answers.fetch_add (1);
                        answer->waiting.store (false);
                    });
            }
            else if (! dumped && now - askedAt > (juce::uint32) bound)
            {
                dumped = true;
                ++stallCount;
                dumpStacks (now - askedAt);
            }
        }
    }

    void dumpStacks (juce::uint32 waited) const
    {
        stacks.appendText ("==== the message thread has not answered for " + juce::String (waited) + " ms ====\n");
        const auto command = "gdb -batch -p " + juce::String (::getpid()) + " -ex 'thread apply all bt' >> '"
                             + stacks.getFullPathName() + "' 2>&1";
        [[maybe_unused]] const auto status = std::system (command.toRawUTF8());
    }

    const int bound;
    const juce::File stacks;
    const std::shared_ptr<State> state = std::make_shared<State>();
    std::atomic<int> stallCount{ 0 };
    std::atomic<juce::uint32> longest{ 0 };
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

TEST (HostStress, SixteenInstancesKeepTheMessageThreadAnswering)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "opening the editors needs an X display";

    const auto rounds = environmentNumber ("QUARN_STRESS_ROUNDS", 6);
    const auto stallBound = environmentNumber ("QUARN_STRESS_STALL_MS", 10000);
    // Written only when the message thread stalls.
    const auto stackFile = juce::File::getCurrentWorkingDirectory().getChildFile ("stress-stacks.txt");
    stackFile.deleteFile();

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;

    for (int i = 0; i < instanceCount; ++i)
    {
        plugins.push_back (host::loadPlugin (48000.0, 512));
        ASSERT_NE (plugins.back(), nullptr);
        plugins.back()->prepareToPlay (48000.0, 512);
    }

    std::atomic<bool> stop{ false }, hostThreadDone{ false };
    std::atomic<int> blocks{ 0 }, restores{ 0 };
    std::vector<std::thread> audioThreads;

    for (int t = 0; t < audioThreadCount; ++t)
        audioThreads.emplace_back (
            [&, t]
            {
                juce::AudioBuffer<float> buffer (2, 512);
                juce::MidiBuffer midi;
                juce::Random random (t);

                while (! stop.load())
                {
                    for (int i = t; i < instanceCount; i += audioThreadCount)
                    {
                        for (int channel = 0; channel < 2; ++channel)
                            for (int n = 0; n < buffer.getNumSamples(); ++n)
                                buffer.setSample (channel, n, random.nextFloat() * 0.5f - 0.25f);

                        plugins[(size_t) i]->processBlock (buffer, midi);
                    }

                    blocks.fetch_add (1);
                    // About a block's time at 48 kHz, so the threads leave the machine some room.
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
            });

    // The host's own thread: one instance's state goes into the next, round and round, as a host does
    // when it copies a plug-in's settings or reloads a session.
    std::thread hostThread (
        [&]
        {
            juce::MemoryBlock state;

            for (int i = 0; ! stop.load(); ++i)
            {
                plugins[(size_t) (i % instanceCount)]->getStateInformation (state);
                plugins[(size_t) ((i + 5) % instanceCount)]->setStateInformation (state.getData(),
                                                                                  (int) state.getSize());
                restores.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }

            hostThreadDone.store (true);
        });

    {
        const MessageThreadWatchdog watchdog (stallBound, stackFile);

        for (int round = 0; round < rounds; ++round)
        {
            std::vector<std::unique_ptr<host::HostWindow>> windows;

            for (int k = 0; k < editorsAtOnce; ++k)
                windows.push_back (std::make_unique<host::HostWindow> (
                    *plugins[(size_t) ((round * editorsAtOnce + k) % instanceCount)]));

            // The editors draw and animate for a while, then go.
            host::pumpMessages (300);
            windows.clear();
            host::pumpMessages (20);
        }

        // JUCE's hosting restores a state under the message manager's lock, which the message thread
        // hands over only while it runs its loop: it keeps running until the host thread is done.
        stop.store (true);
        host::pumpMessagesUntil ([&] { return hostThreadDone.load(); }, 60000);
        hostThread.join();

        for (auto& thread : audioThreads)
            thread.join();

        host::pumpMessages (50);

        std::cout << "[ stress   ] " << rounds << " rounds, " << blocks.load() << " audio rounds, " << restores.load()
                  << " restores, " << watchdog.answers() << " answers from the message thread, the slowest after "
                  << watchdog.longestWait() << " ms\n";

        EXPECT_EQ (watchdog.stalls(), 0) << "the message thread stalled; every thread's stack is in "
                                         << watchdog.stackFile().getFullPathName();
    }

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (restores.load(), 0);

    for (auto& plugin : plugins)
        plugin->releaseResources();

    plugins.clear();
}

} // namespace
