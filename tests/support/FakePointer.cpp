/*
 * Sends real X input through the XTest extension for the fake pointer and keyboard. Each object
 * opens its own display connection when constructed, keeps it as an untyped pointer that asDisplay
 * casts back, and closes it in its destructor. Every action returns at once when no connection was
 * made, so tests can call them freely and check isAvailable first. Each action ends with XFlush,
 * so its requests leave the client's buffer at once instead of waiting for the next X call.
 */
#include "FakePointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>

namespace testsupport
{

namespace
{
// The stored pointer is only ever null or a connection from openTestExtensionDisplay.
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}

/** A connection of its own to the display named by DISPLAY, when the server has the test extension; else null. */
void* openTestExtensionDisplay()
{
    // With no DISPLAY set, the fakes simply report themselves unavailable.
    if (std::getenv ("DISPLAY") == nullptr)
        return nullptr;

    if (auto* connection = XOpenDisplay (nullptr))
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;

        // The version numbers are not used; only the extension's presence matters. A connection
        // without it is closed here rather than kept.
        if (XTestQueryExtension (connection, &eventBase, &errorBase, &major, &minor))
            return connection;

        XCloseDisplay (connection);
    }

    return nullptr;
}
} // namespace

FakePointer::FakePointer() : display (openTestExtensionDisplay()) {}

FakePointer::~FakePointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

// The native handle is taken as an X window id. The result is false with no connection, a null
// handle or failed attributes, and true only when the map state is IsViewable.
bool FakePointer::isViewable (void* nativeWindow) const
{
    XWindowAttributes attributes{};
    return display != nullptr && nativeWindow != nullptr
           && XGetWindowAttributes (asDisplay (display), (Window) (uintptr_t) nativeWindow, &attributes) != 0
           && attributes.map_state == IsViewable;
}

void FakePointer::moveTo (int screenX, int screenY)
{
    if (display == nullptr)
        return;

    // Screen -1 means the screen the pointer is on now; the coordinates are absolute on it.
    XTestFakeMotionEvent (asDisplay (display), -1, screenX, screenY, CurrentTime);
    XFlush (asDisplay (display));
}

void FakePointer::wheelClick (bool up)
{
    if (display == nullptr)
        return;

    // X reports wheel steps as button presses, so one click is a press followed by a release.
    const auto button = up ? 4u : 5u;
    XTestFakeButtonEvent (asDisplay (display), button, True, CurrentTime);
    XTestFakeButtonEvent (asDisplay (display), button, False, CurrentTime);
    XFlush (asDisplay (display));
}

void FakePointer::press()
{
    if (display == nullptr)
        return;

    // The press and release are separate calls so that a test can drag between them with moveTo.
    XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
    XFlush (asDisplay (display));
}

void FakePointer::release()
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
    XFlush (asDisplay (display));
}

//==============================================================================
FakeKeyboard::FakeKeyboard() : display (openTestExtensionDisplay()) {}

FakeKeyboard::~FakeKeyboard()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void FakeKeyboard::tap (const char* keyName, bool shift)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // An unknown key name gives NoSymbol, and then keycode 0.
    const auto key = XKeysymToKeycode (d, XStringToKeysym (keyName));
    const auto shiftKey = XKeysymToKeycode (d, XK_Shift_L);

    // Shift goes down before the key and up after it, so the key arrives with Shift held.
    if (shift)
        XTestFakeKeyEvent (d, shiftKey, True, CurrentTime);

    XTestFakeKeyEvent (d, key, True, CurrentTime);
    XTestFakeKeyEvent (d, key, False, CurrentTime);

    if (shift)
        XTestFakeKeyEvent (d, shiftKey, False, CurrentTime);

    XFlush (d);
}

} // namespace testsupport
