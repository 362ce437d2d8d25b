#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor's listeners act only on the message thread, so the tests run on one.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
