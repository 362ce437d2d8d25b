#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn::teska
{

/** Draws the soft drop shadow of a path, pixel for pixel as `juce::DropShadow::drawForPath` draws it (the same
    mask, the same blur, the same compositing), with a blur that runs in a fraction of the time: the plates' deep
    shadows are the largest blurs the editor makes. */
void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                     juce::Point<int> offset);

/** Draws the same shadow as the one above onto an image, as a context over the whole image with `transform` would
    (pixel for pixel), in less time where the transform scales: the plates' deep shadows are drawn this way. */
void drawPathShadow (juce::Image& image, const juce::AffineTransform& transform, const juce::Path& path,
                     juce::Colour colour, int radius, juce::Point<int> offset);

/** Blurs a single-channel image in place: 2 x radius passes of a rounded three-tap mean along every row, then
    as many down every column, with the edge taps counted as zero. The result is bit for bit that of JUCE's own
    drop-shadow blur. Images less than 3 pixels wide or high are left alone. */
void blurShadowMask (juce::Image& mask, int radius);

} // namespace vorn::teska
