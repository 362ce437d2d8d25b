#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace vorn::teska
{

inline juce::int64 pixelsOf (const juce::Image& image) noexcept
{
    return image.isValid() ? (juce::int64) image.getWidth() * image.getHeight() : 0;
}

inline juce::int64 pixelsOf (const std::vector<juce::Image>& images) noexcept
{
    juce::int64 pixels = 0;
    for (const auto& image : images)
        pixels += pixelsOf (image);
    return pixels;
}

/** Nothing kept beside a stored picture. */
struct NoExtra
{
};

/** Rendered pictures kept under the key they were rendered from, for the process-wide stores that let every
    editor draw what the first one rendered. A miss that finds `maxEntries` or more entries stored, or that would
    take them past `maxPixels`, empties the store before adding its own: the pictures drawn stay alive with
    whoever draws them (images are shared by reference), and nothing stored is ever drawn into again.

    Stored is a `juce::Image` or a set of them; Extra is kept beside each entry for its owner (say copies made of
    the picture) and goes with it. Keys need `==`. Few entries: a linear search is the quickest. Message thread
    only. */
template <typename Key, typename Stored = juce::Image, typename Extra = NoExtra>
class BoundedImageStore
{
public:
    BoundedImageStore (size_t maxEntries, juce::int64 maxPixels) noexcept
        : entryLimit (maxEntries)
        , pixelLimit (maxPixels)
    {
    }

    /** What is stored under the key, rendered by `render` (and stored) when there is nothing. */
    Stored get (const Key& key, const std::function<Stored()>& render)
    {
        for (const auto& entry : entries)
            if (entry.key == key)
                return entry.stored;

        auto stored = render();
        const auto pixels = pixelsOf (stored);

        if (entries.size() >= entryLimit || storedPixels + pixels > pixelLimit)
            clear();

        entries.push_back ({ key, stored, {} });
        storedPixels += pixels;
        return stored;
    }

    size_t size() const noexcept { return entries.size(); }
    juce::int64 pixels() const noexcept { return storedPixels; }

    void clear()
    {
        entries.clear();
        storedPixels = 0;
    }

protected:
    /** What is kept beside the stored picture, or null when it is no longer stored. Valid until the next `get` or
        `clear`. */
    Extra* extraOf (const Stored& stored) noexcept
    {
        for (auto& entry : entries)
            if (entry.stored == stored)
                return &entry.extra;
        return nullptr;
    }

private:
    struct Entry
    {
        Key key;
        Stored stored;
        Extra extra;
    };

    const size_t entryLimit;
    const juce::int64 pixelLimit;
    std::vector<Entry> entries;
    juce::int64 storedPixels = 0;
};

} // namespace vorn::teska
