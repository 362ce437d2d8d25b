#pragma once

#include "framework/editor/teska/RenderScale.h"
#include "framework/editor/teska/TeskaFinish.h"

namespace vorn::teska
{

/** The bitmap of one plate, kept by the component that draws it and re-rendered only when the plate's size, render
    scale, finish or style changes. It holds a single image, replaced on each re-render. */
struct PlateCache
{
    juce::Image image;
    DeviceImageCache device; // the image resampled to the device pixels it was last drawn on
    int width = 0;           // logical size the image was made for
    int height = 0;
    float scale = 0.0f; // render scale
    int finish = 1;
    int style = 0;
};

/** Draws the plate for `bounds` (in the component's coordinates) from its cache, re-rendering the cache at the
    render scale (2 to 4) when it is out of date. `style` only selects the texture seed. */
void drawPlate (PlateCache& cache, juce::Graphics& g, juce::Component& component, juce::Rectangle<int> bounds,
                int finish, int style);

/** Renders a plate of w x h logical pixels at `scale` image pixels per logical pixel, with a 32-pixel margin on
    every side for its shadows. `light` is the light spot in logical pixels, `chamfer` in design units. */
juce::Image renderPlateImage (int width, int height, float scale, int finish, int style, juce::Point<float> light,
                              float chamfer);

/** The closed outline of a rectangle with its four corners cut off by `chamfer`. */
juce::Path chamferedRect (juce::Rectangle<float> area, float chamfer);

/** One of the plate's four screws (index 0 to 3 turns its hexagon socket). */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishPalette& palette);

} // namespace vorn::teska
