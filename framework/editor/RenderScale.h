#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::teska
{

/** The image pixels per logical pixel that a cached bitmap of the component should be rendered at: the context's
    physical scale clamped to [lo, hi]. The first enclosing editor (a `LiveResizeState`) holds the value, and keeps
    the one it held while a live resize is under way. */
float renderScaleFor (juce::Graphics& g, juce::Component& component, float lo, float hi);

/** Draws a bitmap rendered at `scale` image pixels per logical pixel with its top-left at `topLeft`, moved so that
    its pixels land on whole physical pixels of the top-level window. */
void drawImageSnapped (juce::Graphics& g, juce::Component& component, const juce::Image& image,
                       juce::Point<float> topLeft, float scale);

} // namespace vorn::teska
