#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // The module reads the user's presets and settings: give it an empty home of its own, so the tests
    // neither see nor touch the real one.
    const auto home = juce::File::createTempFile ("quarn-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR" })
        unsetenv (variable);

    // Under a bare X server with no window manager, JUCE 7 only finds the window-manager atoms if they
    // already exist; a connection kept open for the whole run holds them.
    Display* atomHolder = std::getenv ("DISPLAY") != nullptr ? XOpenDisplay (nullptr) : nullptr;
    if (atomHolder != nullptr)
    {
        XInternAtom (atomHolder, "WM_PROTOCOLS", False);
        XInternAtom (atomHolder, "WM_STATE", False);
        XFlush (atomHolder);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    if (atomHolder != nullptr)
        XCloseDisplay (atomHolder);

    home.deleteRecursively();
    return result;
}
