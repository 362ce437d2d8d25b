#pragma once

#include "framework/editor/teska/TeskaFinish.h"

namespace vorn
{

namespace teska
{

/** A recessed, glass-like well filling the area: rim, gradient body, cached inner shadow, gloss and a lower lip.
    Nothing is drawn for an area without width or height. */
void drawWell (juce::Graphics& g, juce::Rectangle<float> area, Finish finish);

/** A number and its unit on one baseline, centred in the area (or from its left edge with a left justification).
    Text wider than the area first loses its extra kerning, then shrinks to no less than 0.78 of its height, and
    past that overflows the area. Nothing is drawn for an area without width or height. */
void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& number, float size,
                    const juce::String& unit, float alpha, juce::Justification justification, juce::Colour colour);

/** An engraved upper-case label centred on centreX. With maxWidth > 0 a wider label is squeezed (tighter letter
    spacing, then a height of no less than 0.8 of the size). */
void drawLabel (juce::Graphics& g, const juce::String& text, float centreX, float baselineY, float size, float alpha,
                float maxWidth);

/** The teska focus outline around the component's bounds, drawn only while the component itself has keyboard
    focus (a focused child does not count). */
void drawFocusOutline (juce::Component& component, juce::Graphics& g, float cornerRadius);

} // namespace teska

/** A key standing 3 px above its base, pressed in by `press` (0 up, 1 fully down), in every skin. Nothing is drawn
    for an area without width or height. */
void drawRaisedKey (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour face, float press);

} // namespace vorn
