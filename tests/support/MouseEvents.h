#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

/** A mouse event on `target` at `position` (local), for calling a component's handlers directly. The
    press began at `downPosition`; the event counts as a drag when the two differ. */
inline juce::MouseEvent mouseEventOn (juce::Component& target, juce::Point<float> position,
                                      juce::Point<float> downPosition, int modifiers = 0, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (modifiers),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             downPosition,
             now,
             clicks,
             position != downPosition };
}

/** The same event, at one position. */
inline juce::MouseEvent mouseEventOn (juce::Component& target, juce::Point<float> position, int modifiers = 0)
{
    return mouseEventOn (target, position, position, modifiers);
}

} // namespace testsupport
