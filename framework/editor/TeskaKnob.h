#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn::teska
{

/** Draws the teska skin's knob: a machined cap on a short body, a ridge across its face carrying the
    pointer, a ring of eleven tick dots, a cached soft drop shadow and contact shading.

    The centre and radius snap to device pixels, so the cap edge and pointer stay crisp at every scale;
    value is normalised (clamped to 0..1, sweeping 270 degrees), hover 0..1 lifts the rim. Everything but the
    shadow, which comes from the shadow cache, is plain vector drawing, cheap enough for every frame.
    Message thread only (the shadow cache is not synchronised). */
void drawTeskaKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float value, bool showTicks,
                    float hover);

} // namespace vorn::teska
