#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{

/** The keyboard-focus ring of the framework's widgets: a 2 px outline 3 px outside the rectangle, in the
    palette's text colour in the instrument skin and in the accent in the others. */
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);

/** The same ring laid on the area's own outline rather than 3 px outside it: for a widget whose outline fills its
    bounds, where a ring outside would be clipped away. */
void drawFocusRingOnOutline (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);

/** A faint dark rim just inside a rounded shape (pills and boxes); nothing unless amount > 0.001. */
void drawInsetRim (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float amount);

} // namespace vorn
