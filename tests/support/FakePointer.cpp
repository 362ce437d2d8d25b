#include "FakePointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <cstdlib>

namespace testsupport
{

namespace
{
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

FakePointer::FakePointer()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    if (auto* connection = XOpenDisplay (nullptr))
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;

        if (XTestQueryExtension (connection, &eventBase, &errorBase, &major, &minor))
            display = connection;
        else
            XCloseDisplay (connection);
    }
}

FakePointer::~FakePointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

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

    XTestFakeMotionEvent (asDisplay (display), -1, screenX, screenY, CurrentTime);
    XFlush (asDisplay (display));
}

void FakePointer::wheelClick (bool up)
{
    if (display == nullptr)
        return;

    const auto button = up ? 4u : 5u;
    XTestFakeButtonEvent (asDisplay (display), button, True, CurrentTime);
    XTestFakeButtonEvent (asDisplay (display), button, False, CurrentTime);
    XFlush (asDisplay (display));
}

void FakePointer::press()
{
    if (display == nullptr)
        return;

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

} // namespace testsupport
