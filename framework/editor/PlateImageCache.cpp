/*
 * Caches rendered plate images under a key of size, scale and style fields. get returns the stored
 * image on a key match; otherwise it renders, stores and returns a new one. Each entry also
 * carries per-device images that deviceImagesOf finds by image.
 */
#include "framework/editor/PlateImageCache.h"

namespace vorn::teska
{

bool PlateKey::operator== (const PlateKey& other) const noexcept
{
    return width == other.width && height == other.height && scale == other.scale && finish == other.finish
           && style == other.style && light == other.light && chamfer == other.chamfer;
}

JUCE_IMPLEMENT_SINGLETON (PlateImageCache)

PlateImageCache::~PlateImageCache()
{
    clearSingletonInstance();
}

void PlateImageCache::clear()
{
    images.clear();
    storedPixels = 0;
}

juce::Image PlateImageCache::get (const PlateKey& key, const std::function<juce::Image()>& render)
{
    for (const auto& entry : images)
        if (entry.key == key)
            return entry.image;

    auto image = render();
    const auto pixels = image.isValid() ? (juce::int64) image.getWidth() * image.getHeight() : 0;

    // The cache is emptied rather than trimmed when a limit would be passed, and the new image is
    // stored even if it alone exceeds maxPixels.
    if (images.size() >= maxImages || storedPixels + pixels > maxPixels)
        clear();

    images.push_back ({ key, image, {} });
    storedPixels += pixels;
    return image;
}

std::vector<DeviceImageCache>* PlateImageCache::deviceImagesOf (const juce::Image& image)
{
    for (auto& entry : images)
        if (entry.image == image)
            return &entry.deviceImages;
    return nullptr;
}

} // namespace vorn::teska
