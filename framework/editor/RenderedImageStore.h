#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <unordered_map>
#include <vector>

namespace vorn::teska
{

/** A process-wide store of rendered bitmaps that do not change once drawn (a still background and the sprites
    drawn over it), so that every editor of the process draws the set the first one rendered. The caller names a
    set by a text key holding everything its pixels depend on.

    It is bounded like the shadow cache: a miss that finds `maxSets` or more sets stored, or that would take them
    past `maxPixels`, empties the store before adding its own. Message thread only. */
class RenderedImageStore final : private juce::DeletedAtShutdown
{
public:
    ~RenderedImageStore() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (RenderedImageStore)

    /** The set stored under the key, rendered by `render` (and stored) when there is none. */
    std::vector<juce::Image> get (const juce::String& key, const std::function<std::vector<juce::Image>()>& render);

    size_t size() const noexcept { return sets.size(); }
    void clear();

    static constexpr size_t maxSets = 16;
    static constexpr juce::int64 maxPixels = 8 * 1024 * 1024;

private:
    RenderedImageStore() = default;

    std::unordered_map<juce::String, std::vector<juce::Image>> sets;
    juce::int64 storedPixels = 0;
};

} // namespace vorn::teska
