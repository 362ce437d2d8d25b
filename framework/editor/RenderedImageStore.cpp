#include "framework/editor/RenderedImageStore.h"

namespace vorn::teska
{

JUCE_IMPLEMENT_SINGLETON (RenderedImageStore)

RenderedImageStore::~RenderedImageStore()
{
    clearSingletonInstance();
}

void RenderedImageStore::clear()
{
    sets.clear();
    storedPixels = 0;
}

std::vector<juce::Image> RenderedImageStore::get (const juce::String& key,
                                                  const std::function<std::vector<juce::Image>()>& render)
{
    const auto found = sets.find (key);
    if (found != sets.end())
        return found->second;

    auto images = render();
    juce::int64 pixels = 0;
    for (const auto& image : images)
        pixels += image.isValid() ? (juce::int64) image.getWidth() * image.getHeight() : 0;

    if (sets.size() >= maxSets || storedPixels + pixels > maxPixels)
        clear();

    sets.emplace (key, images);
    storedPixels += pixels;
    return images;
}

} // namespace vorn::teska
