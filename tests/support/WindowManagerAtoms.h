#pragma once

namespace testsupport
{

/** Under a bare X server with no window manager, JUCE 7 finds the window-manager atoms ("WM_PROTOCOLS",
    "WM_STATE") only when they already exist, and its windows die without them. This keeps one connection
    to the display open that interns both, from construction to destruction. Without a display it does
    nothing. It also keeps errors about windows that other processes on the same display destroyed from
    ending the process. Create it before JUCE opens its own connection. */
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

    bool hasDisplay() const noexcept { return display != nullptr; }

private:
    void* display = nullptr;

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;
};

} // namespace testsupport
