/*
 * Checks that findParameter returns the exact parameter object the state holds under an ID, typed
 * as the requested juce class, or as a plain parameter when no type is given. The mode choice
 * starts on Warm, and the bypass ID yields the processor's own bypass parameter.
 */
#include "framework/processor/FindParameter.h"

#include "framework/processor/StateIDs.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

using testing_support::TestProduct;

TEST (FindParameter, GivesTheParameterTheIdNamesAsTheTypeAskedFor)
{
    TestProduct processor;
    auto& state = processor.valueTreeState;

    auto& mode = vorn::findParameter<juce::AudioParameterChoice> (state, "mode");
    EXPECT_EQ (&mode, state.getParameter ("mode"));
    EXPECT_EQ (mode.choices[mode.getIndex()], "Warm");

    auto& bypass = vorn::findParameter<juce::AudioParameterBool> (state, vorn::StateIDs::bypass.toString());
    EXPECT_EQ (&bypass, processor.getBypassParameter());

    EXPECT_EQ (&vorn::findParameter (state, "output"), state.getParameter ("output"));
}
