#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace vorn::teska
{

/** The process-wide cache of blurred drop-shadow images of paths, shared by every well and dial of the same size
    and sub-pixel position. Message thread only.

    It is bounded twice over: a miss that finds more than 256 images stored, or that would take the stored images
    past `maxPixels`, empties the cache before adding its own image. */
class ShadowCache final : private juce::DeletedAtShutdown
{
public:
    ~ShadowCache() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ShadowCache)

    /** Draws the drop shadow (colour, blur radius, whole-pixel offset) of the path in the caller's units, rendering
        it on the first use of its key. */
    void draw (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset,
               const juce::String& name);

    size_t size() const noexcept { return images.size(); }
    void clear();

    static constexpr size_t maxImages = 256;
    static constexpr juce::int64 maxPixels = 8 * 1024 * 1024;

private:
    ShadowCache() = default;

    std::unordered_map<juce::String, juce::Image> images;
    juce::int64 storedPixels = 0;
};

} // namespace vorn::teska
