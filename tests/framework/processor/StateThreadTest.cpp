#include "support/ParameterProbe.h"
#include "support/StateBlocks.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using testing_support::realValue;
using testing_support::saveState;
using testing_support::setRealValue;
using testing_support::TestProduct;
using testing_support::xmlOf;

// Hosts save (and some restore) the state on a thread of their own while the user edits on the message
// thread. These tests run both at once; under a thread sanitizer they must report nothing.

namespace
{

/** One round of what a user does on the message thread: a knob drag, a preset, the window's scale, undo. */
void editOnce (TestProduct& processor, int round)
{
    auto& input = *processor.valueTreeState.getParameter ("input");
    input.beginChangeGesture();

    for (int step = 0; step < 8; ++step)
        input.setValueNotifyingHost ((float) ((round * 8 + step) % 100) / 100.0f);

    input.endChangeGesture();

    processor.setUiScale (1.0f + (float) (round % 4) * 0.25f);

    if (round % 5 == 0)
        processor.presetManager.loadPreset (round % 6); // one of the six factory presets
    else if (round % 5 == 1)
        processor.presetManager.loadInit();

    if (round % 3 == 0)
        processor.undoManager.undo();
    else if (round % 3 == 1)
        processor.undoManager.redo();

    juce::ignoreUnused (processor.getUiScale(), processor.presetManager.getCurrentPresetName());
}

class HostThread
{
public:
    template <typename Body>
    explicit HostThread (Body body)
        : thread (
            [this, body]
            {
                while (! stop.load())
                {
                    body();
                    ++rounds;
                }
            })
    {
    }

    int getRounds() const { return rounds.load(); }

    int finish()
    {
        stop = true;
        thread.join();
        return rounds.load();
    }

private:
    std::atomic<bool> stop{ false };
    std::atomic<int> rounds{ 0 };
    std::thread thread;
};
} // namespace

TEST (StateThreads, SavesOnAHostThreadWhileTheMessageThreadEdits)
{
    TestProduct processor;
    HostThread saver ([&processor] { saveState (processor); });

    // Edits go on until the host thread has been busy alongside them for a while.
    for (int round = 0; round < 300 || (saver.getRounds() < 200 && round < 100000); ++round)
        editOnce (processor, round);

    EXPECT_GE (saver.finish(), 200);

    // What the last save holds is what the message thread left.
    processor.setUiScale (1.75f);
    processor.presetManager.loadPreset (2);
    const auto xml = xmlOf (saveState (processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("uiScale"), 1.75);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), processor.presetManager.getEntries()[2].name);
    EXPECT_NEAR (xml->getChildByAttribute ("id", "input")->getDoubleAttribute ("value"),
                 realValue (processor.valueTreeState, "input"), 1.0e-4);
}

TEST (StateThreads, RestoresOnAHostThreadWhileTheMessageThreadEdits)
{
    TestProduct source;
    source.presetManager.loadPreset (3);
    source.setUiScale (1.25f);
    const auto block = saveState (source);

    TestProduct processor;
    HostThread restorer ([&processor, &block]
                         { processor.setStateInformation (block.getData(), (int) block.getSize()); });

    for (int round = 0; round < 300 || (restorer.getRounds() < 200 && round < 100000); ++round)
        editOnce (processor, round);

    EXPECT_GE (restorer.finish(), 200);

    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (processor.getUiScale(), 1.25f);
    EXPECT_EQ (processor.presetManager.getCurrentPresetName(), source.presetManager.getCurrentPresetName());
    EXPECT_NEAR (realValue (processor.valueTreeState, "input"), realValue (source.valueTreeState, "input"), 1.0e-4);
}

TEST (StateThreads, ARestoreOnAHostThreadLeavesTheUndoHistoryToTheMessageThread)
{
    TestProduct source;
    auto& sourceInput = *source.valueTreeState.getParameter ("input");
    setRealValue (sourceInput, -6.0f);
    const auto block = saveState (source);

    TestProduct processor;
    auto& input = *processor.valueTreeState.getParameter ("input");
    input.beginChangeGesture();
    setRealValue (input, 9.0f);
    input.endChangeGesture();
    ASSERT_TRUE (processor.undoManager.canUndo());

    std::thread host ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    host.join();

    // The host's thread left the history alone; the message thread clears it once it runs.
    EXPECT_TRUE (processor.undoManager.canUndo());
    EXPECT_NEAR (realValue (processor.valueTreeState, "input"), -6.0f, 1.0e-3f);

    // A step recorded before the restore cannot undo the restored value.
    processor.undoManager.undo();
    EXPECT_NEAR (realValue (processor.valueTreeState, "input"), -6.0f, 1.0e-3f);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FALSE (processor.undoManager.canRedo());
}

namespace
{
using Clock = std::chrono::steady_clock;

/** Stands for a host that, told of a parameter change on its own thread, waits for its UI thread to read
    the plug-in's state. A helper thread takes the state lock (through a root property) for each such
    announcement; when it cannot within a generous time, the announcing thread holds the lock, and a real
    host would hang there. */
class StateLockProbe : public juce::AudioProcessorListener
{
public:
    explicit StateLockProbe (TestProduct& p) : processor (p), reader ([this] { readOnRequest(); })
    {
        processor.addListener (this);
    }

    ~StateLockProbe() override
    {
        processor.removeListener (this);

        {
            const std::lock_guard<std::mutex> l (mutex);
            stop = true;
        }

        wake.notify_all();
        reader.join();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        if (std::this_thread::get_id() == messageThread)
            return;

        std::unique_lock<std::mutex> l (mutex);
        const auto ticket = ++asked;
        wake.notify_all();

        if (! wake.wait_for (l, std::chrono::seconds (2), [this, ticket] { return answered >= ticket; }))
            ++withLockHeld;

        ++announcements;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int getAnnouncements() const { return announcements.load(); }
    int getWithLockHeld() const { return withLockHeld.load(); }

private:
    void readOnRequest()
    {
        std::unique_lock<std::mutex> l (mutex);

        for (;;)
        {
            wake.wait (l, [this] { return stop || asked > answered; });

            if (stop)
                return;

            const auto ticket = asked;
            l.unlock();
            juce::ignoreUnused (processor.hasStateProperty ("presetName"));
            l.lock();
            answered = ticket;
            wake.notify_all();
        }
    }

    TestProduct& processor;
    const std::thread::id messageThread = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable wake;
    juce::uint64 asked = 0, answered = 0;
    bool stop = false;
    std::atomic<int> announcements{ 0 }, withLockHeld{ 0 };
    std::thread reader;
};

juce::MemoryBlock stateWith (float drive, float tone, float noise, float mix)
{
    TestProduct source;
    setRealValue (source.valueTreeState, "drive", drive);
    setRealValue (source.valueTreeState, "tone", tone);
    setRealValue (source.valueTreeState, "noise", noise);
    setRealValue (source.valueTreeState, "mix", mix);
    setRealValue (source.valueTreeState, "input", drive / 10.0f);
    return saveState (source);
}
} // namespace

TEST (StateThreads, NoHostIsToldOfAParameterWhileTheStateLockIsHeld)
{
    const juce::MemoryBlock blocks[] = { stateWith (10.0f, 20.0f, 30.0f, 40.0f),
                                         stateWith (80.0f, 70.0f, 60.0f, 50.0f) };

    TestProduct processor;
    StateLockProbe probe (processor);
    int restores = 0; // only the host thread counts it
    HostThread restorer (
        [&processor, &blocks, &probe, &restores]
        {
            if (probe.getWithLockHeld() == 0)
            {
                const auto& block = blocks[restores++ % 2];
                processor.setStateInformation (block.getData(), (int) block.getSize());
            }
        });

    // The message thread moves parameters meanwhile, the way a knob drag does.
    auto& input = *processor.valueTreeState.getParameter ("input");
    auto& drive = *processor.valueTreeState.getParameter ("drive");
    const auto end = Clock::now() + std::chrono::seconds (20);

    for (int round = 0; (restorer.getRounds() < 2000 || round < 2000) && probe.getWithLockHeld() == 0 && round < 1000000
                        && Clock::now() < end;
         ++round)
    {
        input.beginChangeGesture();
        input.setValueNotifyingHost ((float) (round % 97) / 97.0f);
        input.endChangeGesture();
        drive.setValueNotifyingHost ((float) (round % 89) / 89.0f);

        if (round % 16 == 0)
            processor.setUiScale (1.0f + (float) (round % 3) * 0.5f);
    }

    EXPECT_GE (restorer.finish(), 100);
    EXPECT_GT (probe.getAnnouncements(), 0);
    EXPECT_EQ (probe.getWithLockHeld(), 0);
}

TEST (StateThreads, AHostRestoreWinsOverAnABSwitchWhereverItLands)
{
    // Here: A active, B holding other values. The host's state: its own values, with the same in its
    // inactive slot, so a switch that comes after the restore changes nothing either.
    TestProduct setupSource;
    setRealValue (setupSource.valueTreeState, "drive", 90.0f);
    setRealValue (setupSource.valueTreeState, "tone", 5.0f);
    setupSource.abCompare.setActive (1);
    setRealValue (setupSource.valueTreeState, "drive", 12.0f);
    setRealValue (setupSource.valueTreeState, "tone", 88.0f);
    setRealValue (setupSource.valueTreeState, "noise", 44.0f);
    setRealValue (setupSource.valueTreeState, "mix", 21.0f);
    setupSource.abCompare.setActive (0);
    const auto setup = saveState (setupSource);

    TestProduct hostSource;
    setRealValue (hostSource.valueTreeState, "drive", 55.0f);
    setRealValue (hostSource.valueTreeState, "tone", 66.0f);
    setRealValue (hostSource.valueTreeState, "noise", 77.0f);
    setRealValue (hostSource.valueTreeState, "mix", 11.0f);
    hostSource.abCompare.copyToOther();
    const auto hostState = saveState (hostSource);

    TestProduct processor;
    std::atomic<int> go{ 0 }, done{ 0 };
    std::atomic<bool> stop{ false };
    std::thread host (
        [&]
        {
            for (int run = 1; ! stop.load(); ++run)
            {
                while (go.load() < run)
                    if (stop.load())
                        return;

                processor.setStateInformation (hostState.getData(), (int) hostState.getSize());
                done.store (run);
            }
        });

    int lost = 0, runs = 0;
    const auto end = Clock::now() + std::chrono::seconds (20);

    for (int run = 1; run <= 3000 && Clock::now() < end; ++run)
    {
        processor.setStateInformation (setup.getData(), (int) setup.getSize());
        ASSERT_EQ (processor.abCompare.getActive(), 0);

        go.store (run);

        // The switch starts at a different moment of the restore in each run, up to 400 us into it.
        const auto start = Clock::now() + std::chrono::microseconds ((run * 37) % 400);

        while (Clock::now() < start)
        {
        }

        processor.abCompare.setActive (1);

        while (done.load() < run)
            std::this_thread::yield();

        ++runs;

        for (const auto* id : { "drive", "tone", "noise", "mix" })
        {
            if (std::abs (realValue (processor.valueTreeState, id) - realValue (hostSource.valueTreeState, id))
                > 1.0e-3f)
            {
                ++lost;
                break;
            }
        }
    }

    stop.store (true);
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_GE (runs, 300);
    EXPECT_EQ (lost, 0) << "of " << runs << " runs";
}
