/*
 * These tests check how captureSnapshot, applySnapshot and resetToDefaults move parameter values
 * between a TestProduct's value tree state and a "SNAPSHOT" tree of "PARAM" children that carry an
 * "id" and a "value" in real units. Each test builds a fresh processor and sets values with the
 * probe helpers. A GestureCounter is made only after that setup, so the test can check which
 * parameters the call under test touched and how many gestures it sent. The parameterized suite
 * runs one parameter at a time through clamping, rounding, text parsing, a missing value and
 * non-finite input.
 */
#include "framework/processor/Snapshot.h"

#include "support/ParameterProbe.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <limits>

using testing_support::GestureCounter;
using testing_support::realValue;
using testing_support::setRealValue;
using testing_support::TestProduct;

namespace
{
// Builds one PARAM child per pair, in list order; a void value leaves out the "value" property so
// a test can apply a child that has none.
juce::ValueTree snapshotOf (std::initializer_list<std::pair<const char*, juce::var>> values)
{
    juce::ValueTree snapshot ("SNAPSHOT");

    for (auto& [id, value] : values)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);

        if (! value.isVoid())
            child.setProperty ("value", value, nullptr);

        snapshot.appendChild (child, nullptr);
    }

    return snapshot;
}
} // namespace

TEST (Snapshot, CaptureHoldsEveryParameterButBypassInRealUnits)
{
    TestProduct processor;
    auto& state = processor.valueTreeState;
    setRealValue (state, "input", -6.5f);
    setRealValue (state, "quality", 4.0f);

    const auto snapshot = vorn::captureSnapshot (state, processor.getProduct().rules);

    EXPECT_TRUE (snapshot.hasType ("SNAPSHOT"));
    EXPECT_EQ (snapshot.getNumProperties(), 0);
    // Nine children means every parameter but bypass. The loop below pairs child i with parameter
    // i, which holds only if capture keeps the processor's parameter order and bypass is not among
    // the first nine.
    ASSERT_EQ (snapshot.getNumChildren(), 9);
    EXPECT_FALSE (snapshot.getChildWithProperty ("id", "bypass").isValid());

    for (int i = 0; i < snapshot.getNumChildren(); ++i)
    {
        const auto child = snapshot.getChild (i);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_TRUE (child.hasType ("PARAM"));
        // Property order is checked too: "id" first, then "value".
        EXPECT_EQ (child.getPropertyName (0).toString(), "id");
        EXPECT_EQ (child.getPropertyName (1).toString(), "value");
        EXPECT_EQ (child["id"].toString(), parameter->getParameterID());
        // Compared in real units through realValue, not in the normalized 0..1 range.
        EXPECT_FLOAT_EQ ((float) (double) child["value"], realValue (*parameter));
    }

    EXPECT_DOUBLE_EQ ((double) snapshot.getChildWithProperty ("id", "input")["value"], -6.5);
    EXPECT_DOUBLE_EQ ((double) snapshot.getChildWithProperty ("id", "quality")["value"], 4.0);
    // mix was never edited, so 100 is its untouched value reaching the snapshot.
    EXPECT_DOUBLE_EQ ((double) snapshot.getChildWithProperty ("id", "mix")["value"], 100.0);
}

// One apply run: the parameter, its real value before, the stored var, the real value expected
// after, and the gestures expected for that parameter, which is also the expected total.
struct ApplyCase
{
    const char* name;
    const char* id;
    float before;
    juce::var stored; // void: the child has no "value"
    float expected;
    int gestures;
};

class SnapshotApply : public ::testing::TestWithParam<ApplyCase>
{
};

// Comparing beginsFor with total shows no other parameter was written. Comparing ends with begins
// shows every gesture was closed.
TEST_P (SnapshotApply, WritesOneGesturePerChangedParameter)
{
    const auto& c = GetParam();
    TestProduct processor;
    auto& state = processor.valueTreeState;
    setRealValue (state, c.id, c.before);

    GestureCounter gestures (processor);
    vorn::applySnapshot (state, snapshotOf ({ { c.id, c.stored } }), processor.getProduct().rules);

    // The tolerance absorbs the float round trip through the normalized range.
    EXPECT_NEAR (realValue (state, c.id), c.expected, 1.0e-4f);
    EXPECT_EQ (gestures.beginsFor (c.id), c.gestures);
    EXPECT_EQ (gestures.total(), c.gestures);
    EXPECT_EQ (gestures.ends, gestures.begins);
}

constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();

// For example, 100 on input clamps to 24 and 0.2 on mode rounds to 0. The noise case moves by only
// 5e-6, so no gesture is sent. Non-finite values take the default, which matches the reset test
// for input (2) and mode (1).
INSTANTIATE_TEST_SUITE_P (Cases, SnapshotApply,
                          ::testing::Values (ApplyCase{ "InRange", "input", 2.0f, 10.5, 10.5f, 1 },
                                             ApplyCase{ "Unchanged", "input", 10.5f, 10.5, 10.5f, 0 },
                                             ApplyCase{ "BelowThreshold", "noise", 50.0f, 50.0 + 5.0e-6, 50.0f, 0 },
                                             ApplyCase{ "AboveRangeClamps", "input", 0.0f, 100.0, 24.0f, 1 },
                                             ApplyCase{ "BelowRangeClamps", "output", 0.0f, -1.0e6, -24.0f, 1 },
                                             ApplyCase{ "HugeClamps", "output", 0.0f, 1.0e300, 24.0f, 1 },
                                             ApplyCase{ "ChoiceClamps", "quality", 0.0f, 7, 4.0f, 1 },
                                             ApplyCase{ "ChoiceRounds", "mode", 1.0f, 0.2, 0.0f, 1 },
                                             ApplyCase{ "TextValue", "mix", 100.0f, "42.5", 42.5f, 1 },
                                             ApplyCase{ "MissingValueReadsZero", "drive", 30.0f, juce::var(), 0.0f, 1 },
                                             ApplyCase{ "NaNTakesDefault", "noise", 30.0f, notANumber, 0.0f, 1 },
                                             ApplyCase{ "NaNTextTakesDefault", "mix", 20.0f, "nan", 100.0f, 1 },
                                             ApplyCase{ "InfinityTakesDefault", "input", -10.0f, infinity, 2.0f, 1 },
                                             ApplyCase{ "NegativeInfinityTakesDefault", "mode", 2.0f, -infinity, 1.0f,
                                                        1 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The bypass, unknown and empty ids are all skipped. The child typed "ANYTHING" still applies,
// because only its id is read. That makes exactly one gesture, on tone.
TEST (Snapshot, ApplySkipsBypassAndUnknownIdsWhateverTheChildType)
{
    TestProduct processor;
    auto& state = processor.valueTreeState;
    GestureCounter gestures (processor);

    auto snapshot = snapshotOf ({ { "bypass", 1.0 }, { "noSuchParameter", 5.0 }, { "", 1.0 } });
    juce::ValueTree other ("ANYTHING");
    other.setProperty ("id", "tone", nullptr);
    other.setProperty ("value", 25.0, nullptr);
    snapshot.appendChild (other, nullptr);

    vorn::applySnapshot (state, snapshot, processor.getProduct().rules);

    EXPECT_FLOAT_EQ (realValue (state, "bypass"), 0.0f);
    EXPECT_FLOAT_EQ (realValue (state, "tone"), 25.0f);
    EXPECT_EQ (gestures.total(), 1);
    EXPECT_EQ (gestures.beginsFor ("tone"), 1);
}

// Every captured value equals the current one, so apply finds nothing to change and sends nothing.
TEST (Snapshot, ApplyingItsOwnCaptureSendsNoGesture)
{
    TestProduct processor;
    auto& state = processor.valueTreeState;
    setRealValue (state, "drive", 37.0f);
    setRealValue (state, "mode", 2.0f);
    const auto snapshot = vorn::captureSnapshot (state, processor.getProduct().rules);

    GestureCounter gestures (processor);
    vorn::applySnapshot (state, snapshot, processor.getProduct().rules);

    EXPECT_EQ (gestures.total(), 0);
}

// autoGain was not edited before the capture, so the snapshot holds the 1 it started at, and apply
// brings it back from 0.
TEST (Snapshot, CaptureThenApplyRestoresAnEditedSetting)
{
    TestProduct processor;
    auto& state = processor.valueTreeState;
    setRealValue (state, "tone", 12.0f);
    setRealValue (state, "quality", 4.0f);
    const auto snapshot = vorn::captureSnapshot (state, processor.getProduct().rules);

    setRealValue (state, "tone", 80.0f);
    setRealValue (state, "quality", 0.0f);
    setRealValue (state, "autoGain", 0.0f);
    vorn::applySnapshot (state, snapshot, processor.getProduct().rules);

    EXPECT_NEAR (realValue (state, "tone"), 12.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (realValue (state, "quality"), 4.0f);
    EXPECT_FLOAT_EQ (realValue (state, "autoGain"), 1.0f);
}

// Only input and mode are off their defaults, so there are two gestures; bypass keeps its 1.
TEST (Snapshot, ResetToDefaultsWritesOnlyParametersOffTheirDefaultsAndLeavesBypass)
{
    TestProduct processor;
    auto& state = processor.valueTreeState;
    setRealValue (state, "bypass", 1.0f);
    setRealValue (state, "input", 12.0f);
    setRealValue (state, "mode", 2.0f);

    GestureCounter gestures (processor);
    vorn::resetToDefaults (state);

    EXPECT_FLOAT_EQ (realValue (state, "bypass"), 1.0f);
    EXPECT_FLOAT_EQ (realValue (state, "input"), 2.0f);
    EXPECT_FLOAT_EQ (realValue (state, "mode"), 1.0f);
    EXPECT_EQ (gestures.total(), 2);
    EXPECT_EQ (gestures.beginsFor ("input"), 1);
    EXPECT_EQ (gestures.beginsFor ("mode"), 1);
}
