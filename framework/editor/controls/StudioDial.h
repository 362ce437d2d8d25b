#pragma once

#include "framework/editor/controls/DialState.h"

namespace vorn
{

/** Draws the studio skin's dial: a soft shadow, a 270-degree track with the value arc in the accent's gradient
    and its glow, a cap with a pointer, the value dot on the track and, with keyboard focus, an accent ring. The
    accent is the dial's own when it has one, else the palette's. Message thread only. */
void drawStudioDial (juce::Graphics& g, const Palette& palette, const DialState& dial);

} // namespace vorn
