/*
 * Tests vorn::ABCompare through a TestProduct processor: switching slots, copying the active
 * setting to the other slot, clamping indices, saving and restoring slots, undo, and a host state
 * restore that lands mid-switch. Slot contents are observed through createStateTree, whose first
 * child is the inactive slot's snapshot. ChangeCounter counts change broadcasts and GestureCounter
 * counts the parameter gestures a host would see. A switch only moves parameters whose stored
 * value differs from the live one, never stores or applies bypass, and is one undo step.
 */
#include "framework/processor/ABCompare.h"
#include "framework/processor/Snapshot.h"

#include "support/ParameterProbe.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <utility>

using testing_support::GestureCounter;
using testing_support::realValue;
using testing_support::setRealValue;
using testing_support::TestProduct;

namespace
{
// Listens to the broadcaster for its own lifetime and counts callbacks.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    int drain()
    {
        // Change messages arrive asynchronously, so this delivers any pending one now before
        // reading the count. Several pending messages coalesce into one callback.
        broadcaster.dispatchPendingMessages();
        return count;
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

struct ABCompareTest : ::testing::Test
{
    TestProduct processor;
    juce::AudioProcessorValueTreeState& state = processor.valueTreeState;
    vorn::ABCompare& ab = processor.abCompare;

    float value (const char* id) { return realValue (state, id); }
    void set (const char* id, float v) { setRealValue (state, id, v); }

    /** The inactive slot as the state writer sees it (invalid when empty). */
    juce::ValueTree inactiveSlot() { return ab.createStateTree().getChild (0); }
};
} // namespace

TEST_F (ABCompareTest, FirstSwitchToBChangesNothingAndFillsBothSlotsWithTheSameSetting)
{
    set ("input", 9.0f);
    set ("noise", 20.0f);
    const auto before = vorn::captureSnapshot (state, processor.getProduct().rules);

    GestureCounter gestures (processor);
    ChangeCounter changes (ab);
    // The first switch stores the live setting for both slots, so B starts equal to A and no
    // parameter moves. One change is still broadcast for the new active index.
    ab.setActive (1);

    EXPECT_EQ (ab.getActive(), 1);
    EXPECT_EQ (gestures.total(), 0);
    EXPECT_EQ (changes.drain(), 1);
    // Once B is active, the inactive slot is A, holding exactly the setting captured before the
    // switch.
    EXPECT_TRUE (inactiveSlot().isEquivalentTo (before));

    ab.setActive (0);
    EXPECT_EQ (gestures.total(), 0);
    EXPECT_TRUE (inactiveSlot().isEquivalentTo (before));
}

TEST_F (ABCompareTest, EditsOnBSurviveARoundTripThroughA)
{
    set ("tone", 5.0f);
    set ("mode", 0.0f);
    ab.setActive (1);
    set ("tone", 40.0f);
    set ("mode", 2.0f);

    GestureCounter gestures (processor);
    ab.setActive (0);
    EXPECT_FLOAT_EQ (value ("tone"), 5.0f);
    EXPECT_FLOAT_EQ (value ("mode"), 0.0f);
    // Only tone and mode differ between the slots, so only those two get a gesture, each begun and
    // ended.
    EXPECT_EQ (gestures.total(), 2);
    EXPECT_EQ (gestures.ends, gestures.begins);

    ab.setActive (1);
    EXPECT_FLOAT_EQ (value ("tone"), 40.0f);
    EXPECT_FLOAT_EQ (value ("mode"), 2.0f);
}

TEST_F (ABCompareTest, SwitchingToTheActiveSlotDoesNothing)
{
    ChangeCounter changes (ab);
    GestureCounter gestures (processor);

    // Slot 0 is already active at the start, so nothing is stored, nothing is broadcast and no
    // undo step is made.
    ab.setActive (0);

    EXPECT_EQ (changes.drain(), 0);
    EXPECT_EQ (gestures.total(), 0);
    EXPECT_FALSE (inactiveSlot().isValid());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ABCompareTest, IndicesAreClamped)
{
    // Out-of-range requests clamp to 0 or 1. The repeated 1 and the 0 after it check that the
    // result does not depend on the previous request.
    const struct
    {
        int requested, expected;
    } cases[] = { { 5, 1 }, { -3, 0 }, { 1, 1 }, { 1, 1 }, { 0, 0 }, { 99999, 1 } };

    for (auto c : cases)
    {
        ab.setActive (c.requested);
        EXPECT_EQ (ab.getActive(), c.expected) << c.requested;
    }
}

TEST_F (ABCompareTest, CopyThenSwitchKeepsTheParameters)
{
    set ("drive", 33.0f);
    ChangeCounter changes (ab);
    GestureCounter gestures (processor);

    // The copy keeps A active but fills the other slot with the live snapshot, and it broadcasts
    // once.
    ab.copyToOther();
    EXPECT_EQ (changes.drain(), 1);
    EXPECT_EQ (ab.getActive(), 0);
    EXPECT_TRUE (inactiveSlot().isEquivalentTo (vorn::captureSnapshot (state, processor.getProduct().rules)));

    ab.setActive (1);
    EXPECT_FLOAT_EQ (value ("drive"), 33.0f);
    // B now equals A, so the switch moves nothing.
    EXPECT_EQ (gestures.total(), 0);
}

TEST_F (ABCompareTest, CopyOverwritesAnEditedOtherSlot)
{
    ab.setActive (1);
    set ("drive", 70.0f);
    ab.setActive (0); // B now holds drive 70
    ab.copyToOther(); // ... and now A's setting again

    ab.setActive (1);
    // 30 is A's drive, which was never changed here, and it replaced the 70 that B held.
    EXPECT_FLOAT_EQ (value ("drive"), 30.0f);
}

TEST_F (ABCompareTest, ASwitchNeverChangesBypass)
{
    set ("bypass", 1.0f);
    ab.setActive (1);
    set ("input", -3.0f);
    // Bypass is changed on B only to check that the switch back leaves it as it is.
    set ("bypass", 0.0f);

    ab.setActive (0);
    EXPECT_FLOAT_EQ (value ("bypass"), 0.0f);
    // input returns to A's untouched value while bypass keeps its live 0.
    EXPECT_FLOAT_EQ (value ("input"), 2.0f);

    set ("bypass", 1.0f);
    ab.setActive (1);
    EXPECT_FLOAT_EQ (value ("bypass"), 1.0f);
    // The stored slot carries no bypass entry at all.
    EXPECT_FALSE (inactiveSlot().getChildWithProperty ("id", "bypass").isValid());
}

TEST_F (ABCompareTest, ARestoredBMakesSwitchingToAApplyTheStoredSnapshot)
{
    set ("tone", 60.0f);
    auto stored = vorn::captureSnapshot (state, processor.getProduct().rules);
    // The stored snapshot differs from the live parameters only in tone, so the switch to A has
    // exactly one visible effect.
    stored.getChildWithProperty ("id", "tone").setProperty ("value", 10.0, nullptr);

    juce::ValueTree tree ("AB_COMPARE");
    tree.setProperty ("active", 1, nullptr);
    tree.appendChild (stored, nullptr);
    ChangeCounter changes (ab);
    // The tree marks B active and holds one snapshot, which becomes A. The live parameters are not
    // touched: tone stays 60 and is what B keeps once A is applied.
    ab.restoreFromState (tree);

    EXPECT_EQ (changes.drain(), 1);
    EXPECT_EQ (ab.getActive(), 1);
    EXPECT_TRUE (inactiveSlot().isEquivalentTo (stored));

    ab.setActive (0);
    EXPECT_FLOAT_EQ (value ("tone"), 10.0f);

    ab.setActive (1);
    EXPECT_FLOAT_EQ (value ("tone"), 60.0f);
}

TEST_F (ABCompareTest, RestoreReadsTheActiveIndexLeniently)
{
    const struct
    {
        juce::var active;
        int expected;
    } cases[] = {
        { juce::var(), 0 },    { 0, 0 },     { 1, 1 },        { 5, 1 }, { -3, 0 }, { "1", 1 }, { "99999999999", 1 },
        { "-99999999999", 0 }, { "nan", 0 }, { "garbage", 0 }
    };

    for (auto& c : cases)
    {
        juce::ValueTree tree ("AB_COMPARE");

        // A void case leaves the property out entirely, which is the "missing" case.
        if (! c.active.isVoid())
            tree.setProperty ("active", c.active, nullptr);

        tree.appendChild (vorn::captureSnapshot (state, processor.getProduct().rules), nullptr);
        ab.restoreFromState (tree);
        EXPECT_EQ (ab.getActive(), c.expected) << c.active.toString();
        // Whatever the index, the appended snapshot is kept as the inactive slot.
        EXPECT_TRUE (inactiveSlot().isValid());
    }
}

TEST_F (ABCompareTest, RestoreWithoutATreeEmptiesBothSlots)
{
    ab.setActive (1);
    // An invalid tree and a tree of another type both reset to A active with no stored slot.
    ab.restoreFromState ({});

    EXPECT_EQ (ab.getActive(), 0);
    EXPECT_FALSE (inactiveSlot().isValid());

    ab.restoreFromState (juce::ValueTree ("SOMETHING_ELSE").setProperty ("active", 1, nullptr));
    EXPECT_EQ (ab.getActive(), 0);
    EXPECT_FALSE (inactiveSlot().isValid());
}

namespace
{
/** Lands a host state restore in the middle of a switch, while the switch writes its first parameter. */
struct RestoreDuringSwitch : juce::AudioProcessorListener
{
    // Listens to the processor's parameter changes for its lifetime and fires the stored state
    // once, on the first change it sees.
    RestoreDuringSwitch (juce::AudioProcessor& p, juce::MemoryBlock b) : processor (p), block (std::move (b))
    {
        processor.addListener (this);
    }
    ~RestoreDuringSwitch() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        // armed is cleared before the restore, so the restore's own parameter writes do not start
        // it again.
        if (std::exchange (armed, false))
            processor.setStateInformation (block.getData(), (int) block.getSize());
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    juce::MemoryBlock block;
    bool armed = true;
};
} // namespace

TEST_F (ABCompareTest, AStateRestoreDuringASwitchKeepsItsSlotsAndActiveIndex)
{
    // The host's state: B active, with A holding drive 80.
    TestProduct source;
    setRealValue (source.valueTreeState, "drive", 80.0f);
    source.abCompare.setActive (1);
    setRealValue (source.valueTreeState, "drive", 10.0f);
    juce::MemoryBlock block;
    // The saved state has B active, and A stored with drive 80 at the moment of the switch.
    source.getStateInformation (block);

    // Here: B holds noise 50 and A is to be switched to.
    ab.setActive (1);
    set ("noise", 50.0f);

    {
        RestoreDuringSwitch restore (processor, block);
        ab.setActive (0);
        // armed being false shows that the restore did fire in the middle of the switch.
        EXPECT_FALSE (restore.armed);
    }

    // The restored active index and slots win over what the interrupted switch would have left: B
    // active and A holding drive 80.
    EXPECT_EQ (ab.getActive(), 1);
    ASSERT_TRUE (inactiveSlot().isValid());
    EXPECT_FLOAT_EQ ((float) inactiveSlot().getChildWithProperty ("id", "drive")["value"], 80.0f);
}

TEST_F (ABCompareTest, AStateRestoreDuringASwitchKeepsItsValues)
{
    TestProduct source;
    setRealValue (source.valueTreeState, "drive", 10.0f);
    setRealValue (source.valueTreeState, "tone", 20.0f);
    setRealValue (source.valueTreeState, "noise", 40.0f);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    // Switching back to A writes several parameters; the restore lands on the first of them.
    ab.setActive (1);
    set ("tone", 70.0f);
    set ("noise", 30.0f);
    set ("mix", 25.0f);

    {
        RestoreDuringSwitch restore (processor, block);
        ab.setActive (0);
        EXPECT_FALSE (restore.armed);
    }

    // Every parameter ends at the restored source's value, so none of the switch's remaining
    // writes overwrite the restore.
    for (const auto* id : { "drive", "tone", "noise", "mix" })
        EXPECT_NEAR (value (id), realValue (source.valueTreeState, id), 1.0e-3f) << id;
}

// A switch is one step of the undo history: one undo gives back the slot that was left, every parameter of it and
// the active slot too, and one redo the slot that was entered; the host still sees one gesture per parameter.
TEST_F (ABCompareTest, OneUndoGivesBackTheSlotLeftWholeAndOneRedoTheSlotEntered)
{
    // onA and onB differ in all eight parameters, so the switch writes every one of them.
    const std::pair<const char*, float> onA[] = { { "input", 4.0f }, { "output", -3.0f }, { "drive", 10.0f },
                                                  { "tone", 20.0f }, { "noise", 5.0f },   { "mix", 90.0f },
                                                  { "mode", 0.0f },  { "quality", 1.0f } };
    const std::pair<const char*, float> onB[] = { { "input", -6.0f }, { "output", 7.0f }, { "drive", 75.0f },
                                                  { "tone", 65.0f },  { "noise", 40.0f }, { "mix", 35.0f },
                                                  { "mode", 2.0f },   { "quality", 4.0f } };
    const auto setAll = [this] (const auto& values)
    {
        for (const auto& [id, v] : values)
            set (id, v);
    };
    const auto expectAll = [this] (const auto& values, const char* what)
    {
        for (const auto& [id, v] : values)
            EXPECT_FLOAT_EQ (value (id), v) << what << ": " << id;
    };

    setAll (onA);
    ab.setActive (1);
    setAll (onB);
    // Clearing the history leaves the switch as the only undoable step, so canUndo after one undo
    // shows the switch was one step.
    processor.undoManager.clearUndoHistory();

    GestureCounter gestures (processor);
    ab.setActive (0);
    expectAll (onA, "after the switch");
    for (const auto& [id, v] : onA)
        EXPECT_EQ (gestures.beginsFor (id), 1) << id;
    EXPECT_EQ (gestures.ends, gestures.begins);

    ChangeCounter changes (ab);
    ASSERT_TRUE (processor.undoManager.undo());
    expectAll (onB, "after one undo");
    EXPECT_EQ (ab.getActive(), 1) << "B, the slot the switch left, is lit again";
    // At least one broadcast is required here, not an exact number.
    EXPECT_GE (changes.drain(), 1);
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the switch was one step";

    ASSERT_TRUE (processor.undoManager.redo());
    expectAll (onA, "after one redo");
    EXPECT_EQ (ab.getActive(), 0);

    // The slots followed as well: switching to B now brings B's setting back, as it did before the undo.
    ab.setActive (1);
    expectAll (onB, "switched to B again");
}
