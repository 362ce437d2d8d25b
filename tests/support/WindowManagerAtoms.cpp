#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace testsupport
{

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
    }
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

} // namespace testsupport
