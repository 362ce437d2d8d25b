#pragma once

namespace vorn
{

/** Whether a mouse button is held down right now, asked of the windowing system rather than taken from the
    last mouse event (a host's window frame may hold the mouse while the editor sees nothing). Message thread
    only. Tests replace it to play a held or released button. */
class MouseButtons
{
public:
    virtual ~MouseButtons() = default;

    /** True while the left, right or middle button is down. */
    virtual bool anyButtonDown() const = 0;

    /** The windowing system's real-time button state, shared by every editor. */
    static MouseButtons& system();
};

} // namespace vorn
