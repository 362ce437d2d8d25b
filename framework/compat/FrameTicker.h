#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn
{

/** A component that holds back the display frames of everything inside it while they would show nothing (an
    editor whose window the host has hidden). */
class FrameGate
{
public:
    virtual ~FrameGate() = default;

    /** Whether the components inside it want their display frames now. */
    virtual bool framesWanted() const noexcept = 0;
};

/** Calls a frame-driven component once per display refresh, with the frame's time stamp in seconds.

    JUCE 7's VBlankAttachment gives no time stamp, so the stamp is read from the monotonic high-resolution
    millisecond counter when the refresh arrives. Frames come only while the component is on screen, on the
    message thread: while it is showing, and while the first FrameGate around it (if any) wants them. JUCE's
    refresh keeps coming for a window its host has hidden; the gate tells. Create it in the component's
    constructor; it stops with the component.
*/
class FrameTicker
{
public:
    FrameTicker (juce::Component& component, std::function<void (double frameTimeSeconds)> onFrame);

    /** The stamp a frame arriving now gets, in seconds. */
    static double now() noexcept;

    /** Whether the component takes a display frame now: it is showing, and no gate around it holds frames back. */
    static bool wantsFrames (const juce::Component& component);

private:
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (FrameTicker)
};

} // namespace vorn
