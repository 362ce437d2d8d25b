#pragma once

#include "framework/editor/teska/BoundedImageStore.h"

#include <vector>

namespace vorn::teska
{

/** A store of rendered bitmaps that do not change once drawn (a still background and the sprites drawn over it),
    shared by every editor of the process (it lives in `EditorImageStores`), so that every editor draws the set the
    first one rendered. The caller names a set by a text key holding everything its pixels depend on.

    It is bounded like the shadow cache: a miss that finds `maxSets` or more sets stored, or that would take them
    past `maxPixels`, empties the store before adding its own. Message thread only. */
class RenderedImageStore final : public BoundedImageStore<juce::String, std::vector<juce::Image>>
{
public:
    RenderedImageStore() : BoundedImageStore (maxSets, maxPixels) {}

    static constexpr size_t maxSets = 16;
    static constexpr juce::int64 maxPixels = 8 * 1024 * 1024;
};

} // namespace vorn::teska
