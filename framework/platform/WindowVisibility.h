#pragma once

namespace juce
{
class ComponentPeer;
}

namespace vorn
{

/** Whether a window is really on screen. JUCE takes a plug-in's window for showing as long as it and its
    components are visible, yet a host may hide the window around it (Ardour only hides a plug-in window that
    the user closes): this asks the windowing system whether the native window is viewable, that is mapped with
    every window around it mapped too. Message thread only. Tests replace it to play a hidden window. */
class WindowVisibility
{
public:
    virtual ~WindowVisibility() = default;

    /** False only when the system says that the peer's window cannot be seen; true where it cannot tell. */
    virtual bool isOnScreen (juce::ComponentPeer& peer) const = 0;

    /** The windowing system's answer, shared by every editor. */
    static WindowVisibility& system();
};

} // namespace vorn
