#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace testsupport
{

namespace
{
XErrorHandler previousErrorHandler = nullptr;

/** Test processes share one virtual display, so a window that one of them looks up (the focused window,
    a sibling in the tree) may be destroyed by its owner in between. Xlib's default handler ends the
    process on the error that follows; like a JUCE application's own handler, this one lets errors about
    windows that are already gone pass, and leaves every other error to the handler before it. */
int ignoreVanishedWindows (Display* connection, XErrorEvent* event)
{
    if (event->error_code == BadWindow || event->error_code == BadDrawable)
        return 0;

    return previousErrorHandler != nullptr ? previousErrorHandler (connection, event) : 0;
}
} // namespace

WindowManagerAtoms::WindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    if (auto* connection = XOpenDisplay (nullptr))
    {
        XInternAtom (connection, "WM_PROTOCOLS", False);
        XInternAtom (connection, "WM_STATE", False);
        XFlush (connection);
        display = connection;

        if (previousErrorHandler == nullptr)
            previousErrorHandler = XSetErrorHandler (ignoreVanishedWindows);
    }
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

} // namespace testsupport
