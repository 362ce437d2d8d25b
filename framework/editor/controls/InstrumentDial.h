#pragma once

#include "framework/editor/controls/DialState.h"

namespace vorn
{

/** Draws the instrument skin's dial: eleven tick dots on its edge, lit between the origin and the value, and a
    raised cap with a pointer that hover lifts and a drag presses; with keyboard focus a ring around the cap. The
    colours come from the highlight accent (the dial's own accent when it has one). Message thread only. */
void drawInstrumentDial (juce::Graphics& g, const Palette& palette, const DialState& dial);

} // namespace vorn
