#pragma once

#include "framework/editor/BoundedImageStore.h"

#include <vector>

namespace vorn::teska
{

/** A process-wide store of rendered bitmaps that do not change once drawn (a still background and the sprites
    drawn over it), so that every editor of the process draws the set the first one rendered. The caller names a
    set by a text key holding everything its pixels depend on.

    It is bounded like the shadow cache: a miss that finds `maxSets` or more sets stored, or that would take them
    past `maxPixels`, empties the store before adding its own. Message thread only. */
class RenderedImageStore final : public BoundedImageStore<juce::String, std::vector<juce::Image>>,
                                 private juce::DeletedAtShutdown
{
public:
    ~RenderedImageStore() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (RenderedImageStore)

    static constexpr size_t maxSets = 16;
    static constexpr juce::int64 maxPixels = 8 * 1024 * 1024;

private:
    RenderedImageStore() : BoundedImageStore (maxSets, maxPixels) {}
};

} // namespace vorn::teska
