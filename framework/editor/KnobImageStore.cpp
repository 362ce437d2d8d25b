/*
 * Keeps rendered knob pictures by key in a process-wide singleton: get searches for an equal key
 * in order, renders on a miss, and first empties every stored picture when the count limit or the
 * pixel limit would be passed.
 */
#include "framework/editor/KnobImageStore.h"

#include <cmath>

namespace vorn::teska
{

// NaN never equals itself, so without the isnan test a NaN key would never match, and each draw
// would render and store it again.
bool KnobImageKey::operator== (const KnobImageKey& other) const noexcept
{
    // A value that is not a number draws like any other such value.
    const auto sameValue = value == other.value || (std::isnan (value) && std::isnan (other.value));
    return area == other.area && centre == other.centre && radius == other.radius && sameValue && hover == other.hover
           && scale == other.scale && showTicks == other.showTicks;
}

JUCE_IMPLEMENT_SINGLETON (KnobImageStore)

KnobImageStore::~KnobImageStore()
{
    clearSingletonInstance();
}

void KnobImageStore::clear()
{
    images.clear();
    storedPixels = 0;
}

juce::Image KnobImageStore::get (const KnobImageKey& key, const std::function<juce::Image()>& render)
{
    for (const auto& entry : images)
        if (entry.key == key)
            return entry.image;

    auto image = render();
    const auto pixels = image.isValid() ? (juce::int64) image.getWidth() * image.getHeight() : 0;

    if (images.size() >= maxImages || storedPixels + pixels > maxPixels)
        clear();

    images.push_back ({ key, image });
    storedPixels += pixels;
    return image;
}

} // namespace vorn::teska
