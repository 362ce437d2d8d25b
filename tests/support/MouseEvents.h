#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

/** A single click at `position` on `target`, as the mouse source would report it (left button). */
inline juce::MouseEvent clickAt (juce::Component& target, juce::Point<float> position,
                                 juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             position,
             now,
             1,
             false };
}

/** A wheel turn with the given deltas. */
inline juce::MouseWheelDetails wheelTurn (float deltaX, float deltaY)
{
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    return wheel;
}

} // namespace testsupport
