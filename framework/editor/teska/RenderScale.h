#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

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

/** The bitmap that `drawImageSnapped` last drew, resampled once to the device pixels it lands on, so that later
    draws at the same physical scale and position are plain copies. Kept by the component that draws it; it holds
    one image (and a reference to its source), replaced whenever the source, scale or position changes. */
struct DeviceImageCache
{
    juce::Image image;
    juce::Image source;
    float scale = 0.0f;
    float physical = 0.0f;
    juce::Point<float> fraction;
};

/** Draws like `drawImageSnapped`, from `device` where the physical scale is 1, 2 or 4 and differs from the bitmap's
    render scale (at the default medium resampling quality, as the bitmap would be drawn); elsewhere it draws the
    bitmap itself and empties `device`. */
void drawImageSnapped (juce::Graphics& g, juce::Component& component, const juce::Image& image,
                       juce::Point<float> topLeft, float scale, DeviceImageCache& device);

/** Draws like the one above, and before resampling looks for the device image among `shared`, the copies other
    components made of the same bitmap. A copy it makes while drawing the bitmap smaller than its render scale
    joins `shared`, which keeps the `maxSharedDeviceImages` latest. */
void drawImageSnapped (juce::Graphics& g, juce::Component& component, const juce::Image& image,
                       juce::Point<float> topLeft, float scale, DeviceImageCache& device,
                       std::vector<DeviceImageCache>& shared);

constexpr size_t maxSharedDeviceImages = 2;

} // namespace vorn::teska
