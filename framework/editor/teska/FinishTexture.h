#pragma once

#include "framework/editor/teska/TeskaFinish.h"

#include <cstdint>

namespace vorn
{

/** Paints the procedural face of a teska plate into an RGB image: a noisy colour ramp, glows, wavy strata, a
    flow field of fine lines, ring glows, a dot grid, scratches and a vertical fade.

    faceWidth and faceHeight are the face size in design units and pixelsPerUnit the image pixels per design unit,
    so the image is about (faceWidth pixelsPerUnit) x (faceHeight pixelsPerUnit) pixels. Every random number comes
    from the given state in a fixed order and the state continues from where the texture leaves it: the same
    arguments always give the same image and the same final state. */
void paintFinishTexture (juce::Image& image, float faceWidth, float faceHeight, float pixelsPerUnit,
                         teska::Finish finish, uint32_t& state);

/** One line of the texture's flow field, starting at (-20, startY) in design units: 3-unit steps that follow the
    field until x reaches faceWidth + 20, and no more than 260 of them. */
juce::Path flowLinePath (float startY, float faceWidth, float faceHeight);

} // namespace vorn
