#include "support/ParameterProbe.h"
#include "support/StateBlocks.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <atomic>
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
