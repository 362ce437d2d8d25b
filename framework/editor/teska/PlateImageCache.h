#pragma once

#include "framework/editor/teska/BoundedImageStore.h"
#include "framework/editor/teska/RenderScale.h"

#include <algorithm>
#include <vector>

namespace vorn::teska
{

/** Everything a plate bitmap is rendered from: two plates with equal keys have the same pixels. */
struct PlateKey
{
    int width = 0; // logical size of the plate
    int height = 0;
    float scale = 0.0f; // render scale, image pixels per logical pixel
    int finish = 1;     // 1 purple, anything else black
    int style = 0;
    juce::Point<float> light;
    float chamfer = 0.0f;

    bool operator== (const PlateKey& other) const noexcept;
};

/** The device-pixel copies kept beside a stored plate count in the store's bound. */
inline juce::int64 pixelsOf (const std::vector<DeviceImageCache>& copies) noexcept
{
    juce::int64 pixels = 0;
    for (const auto& copy : copies)
        pixels += pixelsOf (copy.image);
    return pixels;
}

/** Each copy refers to the plate it was made from: those references are the store's own. */
inline int referencesWithin (const juce::Image& plate, const std::vector<DeviceImageCache>& copies) noexcept
{
    return (int) std::count_if (copies.begin(), copies.end(),
                                [&plate] (const DeviceImageCache& c) { return c.source == plate; });
}

/** The store of rendered plate bitmaps (their finish textures included) that every editor of the process shares
    (it lives in `EditorImageStores`): a second editor, or the same one opened again, draws the plates the first one
    rendered instead of rendering them anew. Any change of a key's size, scale, finish or style is a new key and
    renders.

    It is bounded like the shadow cache: a miss that finds `maxImages` or more bitmaps stored, or that would take
    them past `maxPixels` (the device copies kept beside them counted), empties the store before adding its own. A
    bitmap still drawn by some editor stays alive with it (images are shared by reference). Message thread only. */
class PlateImageCache final : public BoundedImageStore<PlateKey, juce::Image, std::vector<DeviceImageCache>>
{
public:
    PlateImageCache() : BoundedImageStore (maxImages, maxPixels) {}

    /** The device-pixel copies editors made of a stored bitmap (see `drawImageSnapped`), each smaller than the
        bitmap and at most two, or null when the bitmap is no longer stored. Valid until the next `get` or `clear`. */
    std::vector<DeviceImageCache>* deviceImagesOf (const juce::Image& image) noexcept { return extraOf (image); }

    // Three plates of the tape editor at render scale 2 take about 1.6 million pixels, at 4 about 6.5 million.
    static constexpr size_t maxImages = 16;
    static constexpr juce::int64 maxPixels = 12 * 1024 * 1024;
};

} // namespace vorn::teska
