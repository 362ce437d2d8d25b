/*
 * Keeps blurred shadow images keyed by everything that changes their pixels, and draws a stored
 * image when a key repeats. Each miss renders one image through drawPathShadow into a padded ARGB
 * image. The position of the path's bounds is split in two. The whole-pixel part only moves where
 * the image is drawn, and the quarter-pixel remainder goes into the key. So shapes that differ
 * only by whole pixels share an image.
 */
#include "framework/editor/teska/ShadowCache.h"

#include "framework/editor/teska/PathShadow.h"

#include <cmath>

namespace vorn::teska
{

JUCE_IMPLEMENT_SINGLETON (ShadowCache)

ShadowCache::~ShadowCache()
{
    // Resets the singleton pointer so that a later getInstance does not return this deleted
    // object.
    clearSingletonInstance();
}

void ShadowCache::clear()
{
    images.clear();
    storedPixels = 0;
}

void ShadowCache::draw (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                        juce::Point<int> offset, const juce::String& name)
{
    const auto bounds = path.getBounds();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float fx = std::floor (x), fy = std::floor (y);
    // The sub-pixel part is rounded to quarter pixels: x = 10.3 gives fx = 10 and sx = 0.25.
    const float sx = std::round ((x - fx) * 4.0f) / 4.0f;
    const float sy = std::round ((y - fy) * 4.0f) / 4.0f;
    const int dx = offset.x, dy = offset.y;
    // A negative offset casts the shadow up or left, so the shape moves right or down by that much
    // inside the image; a positive offset uses the extra width on the far side.
    const int leftPad = std::max (-dx, 0), topPad = std::max (-dy, 0);
    const int u = radius + 2;

    const auto key = name + ":" + juce::String (juce::roundToInt (4.0f * w)) + "x"
                     + juce::String (juce::roundToInt (4.0f * h)) + ":" + juce::String (sx) + "," + juce::String (sy)
                     + ":" + juce::String::toHexString ((int) colour.getARGB()) + ":" + juce::String (radius) + ":"
                     + juce::String (dx) + "," + juce::String (dy);

    auto found = images.find (key);
    if (found == images.end())
    {
        // The image holds the shape, a margin of u on each side for the blur, the offset's length
        // and two spare pixels: w = 20, u = 8 and dx = 0 give a width of 38.
        const int width = (int) std::ceil (w + 2.0f * (float) u) + std::abs (dx) + 2;
        const int height = (int) std::ceil (h + 2.0f * (float) u) + std::abs (dy) + 2;
        const auto pixels = (juce::int64) width * height;

        // Drops every image at once rather than the oldest ones, then stores the new image.
        if (images.size() > maxImages || storedPixels + pixels > maxPixels)
            clear();

        auto placed = path;
        // Moves the bounds' corner to (leftPad + sx + u, topPad + sy + u). With x = 10.3, radius 6
        // (u = 8) and dx = 0, the path moves by -2.05 to 8.25; the image is drawn at 10 - 8 = 2,
        // so the shape lands at 10.25.
        placed.applyTransform (juce::AffineTransform::translation ((float) leftPad + sx + (float) u - x,
                                                                   (float) topPad + sy + (float) u - y));
        juce::Image shadow (juce::Image::ARGB, std::max (width, 1), std::max (height, 1), true);
        {
            juce::Graphics sg (shadow);
            drawPathShadow (sg, placed, colour, radius, { dx, dy });
        }
        storedPixels += pixels;
        found = images.emplace (key, shadow).first;
    }

    // drawImageAt takes whole numbers, so the quarter-pixel part travels inside the image itself.
    g.drawImageAt (found->second, (int) fx - leftPad - u, (int) fy - topPad - u);
}

} // namespace vorn::teska
