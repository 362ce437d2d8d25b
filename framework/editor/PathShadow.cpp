#include "framework/editor/PathShadow.h"

#include <algorithm>
#include <vector>

namespace vorn::teska
{

namespace
{
// The three-tap mean with JUCE's rounding; the blur's arithmetic must stay exactly this.
inline juce::uint8 mean3 (unsigned a, unsigned b, unsigned c) noexcept
{
    return (juce::uint8) ((a + b + c + 1u) / 3u);
}

/** `passes` passes along one row, ping-ponging between the row and a scratch row so that every output reads the
    previous pass's values only (the loop over a row then has no carried dependency and vectorises). */
void blurRow (juce::uint8* row, juce::uint8* scratch, int n, int passes) noexcept
{
    juce::uint8* from = row;
    juce::uint8* to = scratch;
    for (int pass = 0; pass < passes; ++pass)
    {
        to[0] = mean3 (from[0], from[1], 0u);
        for (int i = 1; i < n - 1; ++i)
            to[i] = mean3 (from[i - 1], from[i], from[i + 1]);
        to[n - 1] = mean3 (from[n - 2], from[n - 1], 0u);
        std::swap (from, to);
    }
    if (from != row)
        std::copy (from, from + n, row);
}

/** `passes` passes down every column at once, a whole row at a time, keeping the row above as it was before the
    pass. */
void blurColumns (juce::uint8* data, int width, int height, int stride, int passes)
{
    std::vector<juce::uint8> above ((size_t) width), current ((size_t) width);

    for (int pass = 0; pass < passes; ++pass)
    {
        juce::uint8* first = data;
        const juce::uint8* second = data + stride;
        std::copy (first, first + width, above.begin());
        for (int x = 0; x < width; ++x)
            first[x] = mean3 (above[(size_t) x], second[x], 0u);

        for (int y = 1; y < height - 1; ++y)
        {
            juce::uint8* line = data + (size_t) y * (size_t) stride;
            const juce::uint8* below = line + stride;
            std::copy (line, line + width, current.begin());
            for (int x = 0; x < width; ++x)
                line[x] = mean3 (above[(size_t) x], current[(size_t) x], below[x]);
            std::swap (above, current);
        }

        juce::uint8* last = data + (size_t) (height - 1) * (size_t) stride;
        for (int x = 0; x < width; ++x)
            last[x] = mean3 (above[(size_t) x], last[x], 0u);
    }
}
} // namespace

void blurShadowMask (juce::Image& mask, int radius)
{
    if (! mask.isValid() || mask.getWidth() < 3 || mask.getHeight() < 3 || radius <= 0)
        return;

    const juce::Image::BitmapData bitmap (mask, juce::Image::BitmapData::readWrite);
    jassert (bitmap.pixelStride == 1);
    const int passes = 2 * radius;

    std::vector<juce::uint8> scratch ((size_t) bitmap.width);
    for (int y = 0; y < bitmap.height; ++y)
        blurRow (bitmap.getLinePointer (y), scratch.data(), bitmap.width, passes);

    blurColumns (bitmap.data, bitmap.width, bitmap.height, bitmap.lineStride, passes);
}

void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                     juce::Point<int> offset)
{
    jassert (radius > 0);

    // The mask covers the path's bounds grown by the blur, as far as the clip can show it.
    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset)
                          .expanded (radius + 1)
                          .getIntersection (g.getClipBounds().expanded (radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (path, juce::AffineTransform::translation ((float) (offset.x - area.getX()),
                                                               (float) (offset.y - area.getY())));
    }

    blurShadowMask (mask, radius);

    g.setColour (colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}

} // namespace vorn::teska
