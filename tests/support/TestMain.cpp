#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor's listeners act only on the message thread, so the tests run on one. Tests that open
// windows or menus need an X display (a virtual one will do).
int main (int argc, char** argv)
{
    testsupport::WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
