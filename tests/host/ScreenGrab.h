#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace host
{

/** What the X server shows in `area` (screen coordinates), clipped to the screen; invalid without a display. */
juce::Image grabScreen (juce::Rectangle<int> area);

/** A knob of the tape editor as the window draws it: its parameter, and its dial's centre and radius in
    design pixels of the editor. */
struct KnobDial
{
    const char* parameterId;
    juce::Point<float> centre;
    float radius;
};

/** The twelve knobs of the two plates and the output strip's knob. */
const std::vector<KnobDial>& tapeKnobDials();

/** The angle in degrees (clockwise from twelve o'clock, -180 to 180) at which a knob's dark pointer crosses
    a ring around the dial's centre: the middle of the darkest run of pixels on it. */
float pointerDegrees (const juce::Image& shot, juce::Point<float> centre, float radius);

/** The angle a pointer stands at for a normalised value: the dial sweeps 270 degrees. */
inline float degreesForValue (float normalisedValue)
{
    return 270.0f * normalisedValue - 135.0f;
}

/** The brightest pixel's brightness in an area: how lit an icon is. */
float brightestIn (const juce::Image& shot, juce::Rectangle<int> area);

} // namespace host
