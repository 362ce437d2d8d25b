#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn
{

/** Calls a frame-driven component once per display refresh, with the frame's time stamp in seconds.

    JUCE 7's VBlankAttachment gives no time stamp, so the stamp is read from the monotonic high-resolution
    millisecond counter when the refresh arrives. Frames come only while the component is on screen, on the
    message thread. Create it in the component's constructor; it stops with the component.
*/
class FrameTicker
{
public:
    FrameTicker (juce::Component& component, std::function<void (double frameTimeSeconds)> onFrame);

    /** The stamp a frame arriving now gets, in seconds. */
    static double now() noexcept;

private:
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (FrameTicker)
};

} // namespace vorn
