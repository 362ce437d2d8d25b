#pragma once

#include "framework/editor/teska/KnobImageStore.h"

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

/** The last picture of one knob, kept by the component that draws it: the knob as `drawTeskaKnob` draws it over
    the component's area, at one whole-number device scale. It holds a single image, taken anew from the
    process-wide knob picture store whenever the value, hover, geometry or scale changes. */
struct TeskaKnobImage
{
    juce::Image image;
    KnobImageKey key; // what the image shows
};

/** Draws the knob like `drawTeskaKnob`, from `cache` while nothing it shows has changed. The bitmap covers `area`
    (in the caller's units) and is used only where it lands exactly on device pixels (whole-number scales);
    elsewhere the knob is drawn as vectors. */
void drawTeskaKnobCached (juce::Graphics& g, TeskaKnobImage& cache, juce::Rectangle<int> area,
                          juce::Point<float> centre, float radius, float value, bool showTicks, float hover);

} // namespace vorn::teska
