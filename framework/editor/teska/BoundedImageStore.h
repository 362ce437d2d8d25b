#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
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

inline juce::int64 pixelsOf (const NoExtra&) noexcept
{
    return 0;
}

/** How many references to the stored picture the store itself keeps beside it (in what it keeps of copies made
    of it, say). */
template <typename Stored>
int referencesWithin (const Stored&, const NoExtra&) noexcept
{
    return 0;
}

/** How many references to the picture (or the set of them) others hold besides `within`. */
inline int referencesBeyond (const juce::Image& image, int within) noexcept
{
    return image.getReferenceCount() - 1 - within;
}

inline int referencesBeyond (const std::vector<juce::Image>& images, int within) noexcept
{
    int beyond = 0;
    for (const auto& image : images)
        beyond = juce::jmax (beyond, referencesBeyond (image, within));
    return beyond;
}

/** Rendered pictures kept under the key they were rendered from, for the process-wide stores that let every
    editor draw what the first one rendered. A miss that finds `maxEntries` or more entries stored, or that would
    take them past `maxPixels` (what is kept beside them counted too), empties the store before adding its own:
    the pictures drawn stay alive with whoever draws them (images are shared by reference), and nothing stored is
    ever drawn into again. `releaseUnused` gives back what nobody draws any longer.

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
        // Who holds what is noted at every look-up (and as windows paint): a window that closes leaves nobody
        // holding its pictures, and these marks still tell which ones it showed last.
        noteWhatIsHeld();

        for (auto& entry : entries)
        {
            if (entry.key == key)
            {
                entry.heldAtLastLookUp = true;
                return entry.stored;
            }
        }

        auto stored = render();

        if (entries.size() >= entryLimit || pixels() + pixelsOf (stored) > pixelLimit)
            clear();

        entries.push_back ({ key, stored, {}, true });
        return stored;
    }

    size_t size() const noexcept { return entries.size(); }

    /** The pixels of every stored picture and of what is kept beside them. */
    juce::int64 pixels() const noexcept
    {
        juce::int64 total = 0;
        for (const auto& entry : entries)
            total += pixelsOf (entry.stored) + pixelsOf (entry.extra);
        return total;
    }

    void clear() { entries.clear(); }

    /** Notes which pictures somebody holds now (the windows call it as they paint): `releaseUnused` keeps them. */
    void noteWhatIsHeld() noexcept
    {
        for (auto& entry : entries)
            entry.heldAtLastLookUp = isHeld (entry);
    }

    /** Gives back every picture that nobody outside the store holds now and nobody held when last noted (at a
        look-up, or as a window painted): once the last window closes, what it showed last stays (so it opens again
        as fast), and the rest goes. */
    void releaseUnused()
    {
        entries.erase (std::remove_if (entries.begin(), entries.end(),
                                       [] (const Entry& entry)
                                       { return ! entry.heldAtLastLookUp && ! isHeld (entry); }),
                       entries.end());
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
        bool heldAtLastLookUp = false;
    };

    static bool isHeld (const Entry& entry) noexcept
    {
        return referencesBeyond (entry.stored, referencesWithin (entry.stored, entry.extra)) > 0;
    }

    const size_t entryLimit;
    const juce::int64 pixelLimit;
    std::vector<Entry> entries;
};

} // namespace vorn::teska
