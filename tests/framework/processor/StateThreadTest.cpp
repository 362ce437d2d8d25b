#include "framework/processor/StateIDs.h"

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

/** A host thread that restores a state once each time it is cued, and tells when it has. */
class RestoreOnCue
{
public:
    RestoreOnCue (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
        : thread (
            [this, &processor, &state]
            {
                for (int run = 1; ! stop.load(); ++run)
                {
                    while (go.load() < run)
                        if (stop.load())
                            return;

                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    done.store (run);
                }
            })
    {
    }

    ~RestoreOnCue() { finish(); }

    /** Cues the restore of run number `run` (1, 2, ...). */
    void cue (int run) { go.store (run); }

    void waitFor (int run) const
    {
        while (done.load() < run)
            std::this_thread::yield();
    }

    void finish()
    {
        stop.store (true);

        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<int> go{ 0 }, done{ 0 };
    std::atomic<bool> stop{ false };
    std::thread thread;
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
    RestoreOnCue host (processor, hostState);

    int lost = 0, runs = 0;
    const auto end = Clock::now() + std::chrono::seconds (20);

    for (int run = 1; run <= 3000 && Clock::now() < end; ++run)
    {
        processor.setStateInformation (setup.getData(), (int) setup.getSize());
        ASSERT_EQ (processor.abCompare.getActive(), 0);

        host.cue (run);

        // The switch starts at a different moment of the restore in each run, up to 400 us into it.
        const auto start = Clock::now() + std::chrono::microseconds ((run * 37) % 400);

        while (Clock::now() < start)
        {
        }

        processor.abCompare.setActive (1);

        host.waitFor (run);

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

    host.finish();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_GE (runs, 300);
    EXPECT_EQ (lost, 0) << "of " << runs << " runs";
}

namespace
{
/** A state as an instance writes it once an editor has opened and a preset was loaded: with a name and a
    scale on its root. */
juce::MemoryBlock namedStateWith (float drive, float tone, float noise, float mix, const juce::String& name)
{
    auto xml = xmlOf (stateWith (drive, tone, noise, mix));
    xml->setAttribute ("presetName", name);
    xml->setAttribute ("uiScale", 1.25);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

/** The value the live tree holds for a parameter: what the parameter tree last flushed into it. The keys
    are made beforehand: making one takes JUCE's string pool lock, which would order this thread's work
    before the next thread to take it. */
double liveTreeValue (TestProduct& processor, const juce::var& id)
{
    return processor.valueTreeState.state.getChildWithProperty (vorn::StateIDs::id, id)
        .getProperty (vorn::StateIDs::value);
}

/** Runs the message loop until the parameter tree's timer has flushed a parameter into the live tree. */
void dispatchUntilFlushed (TestProduct& processor, const juce::var& id)
{
    const auto expected = (double) realValue (processor.valueTreeState, id.toString());

    while (std::abs (liveTreeValue (processor, id) - expected) > 1.0e-4)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace

namespace
{
/** Holds up the first change of the live tree's root that a thread other than the message thread makes,
    until the message thread lets it go on: so the message thread's work can be placed in the middle of
    it. Relaxed flags order the two threads in time without telling a thread checker anything. */
struct RootChangeHold : juce::ValueTree::Listener
{
    explicit RootChangeHold (const juce::ValueTree& root) : tree (root) { tree.addListener (this); }
    ~RootChangeHold() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&) override
    {
        if (changed != tree || std::this_thread::get_id() == messageThread || held.load (std::memory_order_relaxed))
            return;

        held.store (true, std::memory_order_relaxed);

        while (! released.load (std::memory_order_relaxed))
            std::this_thread::yield();
    }

    juce::ValueTree tree;
    const std::thread::id messageThread = std::this_thread::get_id();
    std::atomic<bool> held{ false }, released{ false };
};
} // namespace

// The parameter tree flushes the parameters into the live tree on its message-thread timer, under a lock of
// its own that nothing outside it can take: a restore on a host thread must never change that tree itself.
// If it does, the host thread is held in the middle of its change while the message thread's timer flushes:
// both then walk the root's listener list at once, which ThreadSanitizer reports whatever the timing.
TEST (HostThreadRestore, NeverChangesTheLiveTreeTheParameterTreeFlushesOnTheMessageThread)
{
    const auto block = namedStateWith (70.0f, 20.0f, 10.0f, 60.0f, "Host Song");
    const juce::var tone ("tone"), drive ("drive");
    TestProduct processor;
    RootChangeHold hold (processor.valueTreeState.state);
    std::atomic<bool> restored{ false };

    std::thread host (
        [&]
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
            restored.store (true, std::memory_order_relaxed);
        });

    while (! hold.held.load (std::memory_order_relaxed) && ! restored.load (std::memory_order_relaxed))
        std::this_thread::yield();

    // Held in the middle of a change of the live tree: the message thread's timer flushes meanwhile.
    if (hold.held.load (std::memory_order_relaxed))
        dispatchUntilFlushed (processor, tone);

    hold.released.store (true, std::memory_order_relaxed);
    host.join();
    EXPECT_FALSE (hold.held.load()) << "the host's thread changed the live tree";

    // Once the message thread has run, the live tree holds the restored state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    dispatchUntilFlushed (processor, tone);
    EXPECT_NEAR (realValue (processor.valueTreeState, "tone"), 20.0f, 1.0e-3f);
    EXPECT_NEAR (liveTreeValue (processor, drive), 70.0, 1.0e-3);
    EXPECT_EQ (processor.valueTreeState.state["presetName"].toString(), "Host Song");
    EXPECT_FALSE (processor.valueTreeState.state.hasProperty ("stateVersion"));
}

// A host that restores on its loader thread while the plug-in's own message loop runs, then deletes the
// instance: the parameter tree's listener list must come out of it whole.
TEST (HostThreadRestore, AnInstanceRestoredOnAHostThreadWhileItsMessageLoopRunsIsDeletedCleanly)
{
    const juce::MemoryBlock blocks[] = { namedStateWith (10.0f, 20.0f, 30.0f, 40.0f, "First Song"),
                                         namedStateWith (80.0f, 70.0f, 60.0f, 50.0f, "Second Song") };

    for (int instance = 0; instance < 6; ++instance)
    {
        auto processor = std::make_unique<TestProduct>();
        int restores = 0; // only the host thread counts it
        HostThread restorer (
            [&processor, &blocks, &restores]
            {
                const auto& block = blocks[restores++ % 2];
                processor->setStateInformation (block.getData(), (int) block.getSize());
            });

        // The message thread only runs its loop, as JUCE's own does with no editor open, where the parameter
        // tree's timer flushes the restored values into the live tree; here it flushes at every turn.
        while (restorer.getRounds() < 3000)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            juce::ignoreUnused (processor->valueTreeState.copyState());
        }

        EXPECT_GE (restorer.finish(), 3000);
        processor.reset();
    }
}

namespace
{
/** Where a preset load and a host restore that met ended: the one or the other whole, or a mix. */
enum class Outcome
{
    restored,
    loaded,
    mixed
};

Outcome outcomeOf (TestProduct& processor, TestProduct& host, TestProduct& preset)
{
    auto matches = [&processor] (TestProduct& other)
    {
        if (processor.presetManager.getCurrentPresetName() != other.presetManager.getCurrentPresetName())
            return false;

        for (auto* each : processor.getParameters())
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
                if (std::abs (parameter->getValue()
                              - other.valueTreeState.getParameter (parameter->getParameterID())->getValue())
                    > 1.0e-4f)
                    return false;

        return true;
    };

    return matches (host) ? Outcome::restored : matches (preset) ? Outcome::loaded : Outcome::mixed;
}

int entryNamed (vorn::PresetManager& presets, const juce::String& name)
{
    for (size_t i = 0; i < presets.getEntries().size(); ++i)
        if (presets.getEntries()[i].name == name)
            return (int) i;

    return -1;
}
} // namespace

TEST (HostThreadRestore, WinsOverAPresetLoadWhereverItLands)
{
    // The setting before each run, the host's state, and the preset loaded meanwhile: each differs from the
    // other two in every parameter the preset names.
    TestProduct setupSource;
    setupSource.presetManager.loadPreset (entryNamed (setupSource.presetManager, "Gentle Lift"));
    const auto setup = saveState (setupSource);

    TestProduct hostSource;
    setRealValue (hostSource.valueTreeState, "input", -6.0f);
    setRealValue (hostSource.valueTreeState, "drive", 12.0f);
    setRealValue (hostSource.valueTreeState, "tone", 88.0f);
    setRealValue (hostSource.valueTreeState, "noise", 44.0f);
    setRealValue (hostSource.valueTreeState, "mode", 0.0f);
    setRealValue (hostSource.valueTreeState, "mix", 21.0f);
    hostSource.setStateProperty ("presetName", "Host Song");
    const auto hostState = saveState (hostSource);

    TestProduct presetSource;
    const auto preset = entryNamed (presetSource.presetManager, "Night Drive");
    ASSERT_GE (preset, 0);
    presetSource.presetManager.loadPreset (preset);

    TestProduct processor;
    RestoreOnCue host (processor, hostState);

    int runs = 0, mixed = 0, restored = 0, loaded = 0;

    for (int run = 1; run <= 4000; ++run)
    {
        processor.setStateInformation (setup.getData(), (int) setup.getSize());
        host.cue (run);

        // The load starts at a different moment of the restore in each run, up to 300 us into it.
        const auto start = Clock::now() + std::chrono::microseconds ((run * 37) % 300);

        while (Clock::now() < start)
        {
        }

        processor.presetManager.loadPreset (preset);

        host.waitFor (run);

        ++runs;

        switch (outcomeOf (processor, hostSource, presetSource))
        {
        case Outcome::restored:
            ++restored;
            break;
        case Outcome::loaded:
            ++loaded;
            break;
        case Outcome::mixed:
            ++mixed;
            break;
        }

        if (run % 64 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    host.finish();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (mixed, 0) << "of " << runs << " runs (" << restored << " restored, " << loaded << " loaded)";
}
