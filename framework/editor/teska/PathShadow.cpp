#include "framework/editor/teska/PathShadow.h"

#include <algorithm>
#include <cstring>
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

/** Where row y of a mask starts. */
inline juce::uint8* rowOf (juce::uint8* data, int stride, int y) noexcept
{
    return data + (size_t) y * (size_t) stride;
}

/** For every y, whether rows y and y + 1 differ. */
std::vector<char> rowChanges (juce::uint8* data, int width, int height, int stride)
{
    std::vector<char> changes ((size_t) height - 1);
    for (int y = 0; y < height - 1; ++y)
        changes[(size_t) y] =
            std::memcmp (rowOf (data, stride, y), rowOf (data, stride, y + 1), (size_t) width) != 0 ? 1 : 0;
    return changes;
}

/** One pass down every column, a whole row at a time, working out only the rows that `changes` says may change.
    `copies` are two rows of scratch that take turns (`nextCopy` says whose turn it is): the row above as it was
    before the pass while it is being overwritten, and the one being worked out. An unchanged row above is read
    where it stands. */
void columnPass (juce::uint8* data, int width, int height, int stride, const std::vector<char>& changes,
                 std::vector<juce::uint8> (&copies)[2], int& nextCopy)
{
    auto* first = rowOf (data, stride, 0);
    const auto* second = rowOf (data, stride, 1);
    auto* aboveCopy = copies[nextCopy].data();
    nextCopy ^= 1;
    std::copy (first, first + width, aboveCopy);
    for (int x = 0; x < width; ++x)
        first[x] = mean3 (aboveCopy[x], second[x], 0u);
    const juce::uint8* above = aboveCopy;

    for (int y = 1; y < height - 1; ++y)
    {
        auto* row = rowOf (data, stride, y);
        if (! changes[(size_t) y - 1] && ! changes[(size_t) y])
        {
            above = row; // equal to both neighbours: it stays as it is
            continue;
        }

        const juce::uint8* below = row + stride;
        auto* current = copies[nextCopy].data();
        nextCopy ^= 1;
        std::copy (row, row + width, current);
        for (int x = 0; x < width; ++x)
            row[x] = mean3 (above[x], current[x], below[x]);
        above = current;
    }

    auto* last = rowOf (data, stride, height - 1);
    for (int x = 0; x < width; ++x)
        last[x] = mean3 (above[x], last[x], 0u);
}

/** After a pass, which carries a change one row either way: every pair next to a changed one may change now. The
    first and last rows change against the empty outside, so their pairs are always counted as changed. */
void growChanges (std::vector<char>& changes, std::vector<char>& grown, int height)
{
    for (int y = 0; y < height - 1; ++y)
        grown[(size_t) y] =
            (y == 0 || y == height - 2 || changes[(size_t) y - 1] || changes[(size_t) y] || changes[(size_t) y + 1])
                ? 1
                : 0;
    std::swap (changes, grown);
}

/** `passes` passes down every column at once, a whole row at a time, keeping the row above as it was before the
    pass.

    A row between two rows equal to it keeps its values in a pass (the mean of three equal values is that value),
    and a mask's rows are mostly copies of their neighbours (the empty margin, the straight sides of a shape), so
    only the rows near a change are worked out. `changes[y]` tells whether rows y and y + 1 may differ: it starts
    exact and grows by a row each way after every pass. */
void blurColumns (juce::uint8* data, int width, int height, int stride, int passes)
{
    auto changes = rowChanges (data, width, height, stride);
    std::vector<char> grown ((size_t) height - 1);

    std::vector<juce::uint8> copies[2] = { std::vector<juce::uint8> ((size_t) width),
                                           std::vector<juce::uint8> ((size_t) width) };
    int nextCopy = 0;

    for (int pass = 0; pass < passes; ++pass)
    {
        columnPass (data, width, height, stride, changes, copies, nextCopy);
        growChanges (changes, grown, height);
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

    // A row equal to the one before it blurs to the same values: it takes a copy of that row's result. Most rows
    // of a mask are (the empty margin, the straight sides of a shape).
    const auto width = (size_t) bitmap.width;
    std::vector<juce::uint8> scratch (width), previous (width);
    for (int y = 0; y < bitmap.height; ++y)
    {
        auto* row = bitmap.getLinePointer (y);
        if (y > 0 && std::memcmp (row, previous.data(), width) == 0)
        {
            std::copy (bitmap.getLinePointer (y - 1), bitmap.getLinePointer (y - 1) + width, row);
            continue;
        }

        std::copy (row, row + width, previous.begin());
        blurRow (row, scratch.data(), bitmap.width, passes);
    }

    blurColumns (bitmap.data, bitmap.width, bitmap.height, bitmap.lineStride, passes);
}

namespace
{
/** The blurred mask of a shadow and where it goes, in the user space of a context whose clip is `clip`: the
    path's bounds grown by the blur, as far as the clip can show it. Empty when there is nothing to draw. */
struct ShadowMask
{
    juce::Rectangle<int> area;
    juce::Image mask;
};

ShadowMask blurredMaskFor (const juce::Path& path, int radius, juce::Point<int> offset, juce::Rectangle<int> clip)
{
    jassert (radius > 0);

    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset)
                          .expanded (radius + 1)
                          .getIntersection (clip.expanded (radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return {};

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (path, juce::AffineTransform::translation ((float) (offset.x - area.getX()),
                                                               (float) (offset.y - area.getY())));
    }

    blurShadowMask (mask, radius);
    return { area, mask };
}

/** Fills an ARGB image with a colour through a single-channel mask placed by `toImage`, a scaling transform,
    with the very steps JUCE's software renderer takes for `drawImageAt (mask, x, y, true)` on a context over
    the whole image: clip to the mask's transformed rectangle, clip each line to the resampled mask, fill the
    clip's bounds. JUCE runs each step over the whole clip at once, in one edge table that regrows (and is
    copied whole) every time a line of the blurred mask needs more edges, which is most of the time a plate's
    shadows take; here each row has an edge table of its own, so nothing is copied but the row. Rows are
    independent in every step, so the pixels are the same. */
void fillThroughMask (juce::Image& image, const juce::Image& mask, const juce::AffineTransform& toImage,
                      const juce::RenderingHelpers::TranslationOrTransform& context, juce::Colour colour)
{
    using namespace juce::RenderingHelpers;

    const auto imageBounds = image.getBounds();
    juce::Path maskOutline;
    maskOutline.addRectangle (0.0f, 0.0f, (float) mask.getWidth(), (float) mask.getHeight());
    const juce::EdgeTable maskClip (imageBounds, maskOutline, toImage);

    // The clip's bounds after the mask's rectangle has clipped it, and the area the fill then covers.
    const auto clipBounds =
        imageBounds.withRight (std::min (imageBounds.getRight(), maskClip.getMaximumBounds().getRight()))
            .withBottom (std::min (imageBounds.getBottom(), maskClip.getMaximumBounds().getBottom()));
    const auto filled = clipBounds.getIntersection (context.transformed (context.deviceSpaceToUserSpace (clipBounds)));
    if (clipBounds.isEmpty() || filled.isEmpty())
        return;

    const juce::Image::BitmapData source (mask, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData destination (image, juce::Image::BitmapData::readWrite);
    EdgeTableFillers::TransformedImageFill<juce::PixelAlpha, juce::PixelAlpha, false> resampled (
        source, source, toImage, 255, juce::Graphics::mediumResamplingQuality);
    const auto fill = colour.getPixelARGB();

    for (int y = filled.getY(); y < filled.getBottom(); ++y)
    {
        juce::EdgeTable clipRow (juce::RectangleList<int> (imageBounds.withY (y).withHeight (1)));
        clipRow.clipToEdgeTable (maskClip);
        if (clipRow.getMaximumBounds().isEmpty())
            continue;
        resampled.clipEdgeTableLine (clipRow, clipRow.getMaximumBounds().getX(), y,
                                     clipRow.getMaximumBounds().getWidth());

        juce::EdgeTable fillRow (filled.withY (y).withHeight (1));
        fillRow.clipToEdgeTable (clipRow);
        EdgeTableFillers::renderSolidFill (fillRow, destination, fill, false, (juce::PixelARGB*) nullptr);
    }
}
} // namespace

void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                     juce::Point<int> offset)
{
    const auto shadow = blurredMaskFor (path, radius, offset, g.getClipBounds());
    if (! shadow.mask.isValid())
        return;

    g.setColour (colour);
    g.drawImageAt (shadow.mask, shadow.area.getX(), shadow.area.getY(), true);
}

void drawPathShadow (juce::Image& image, const juce::AffineTransform& transform, const juce::Path& path,
                     juce::Colour colour, int radius, juce::Point<int> offset)
{
    juce::RenderingHelpers::TranslationOrTransform context;
    context.addTransform (transform);

    // Anything but a scaled ARGB image goes the usual way.
    if (context.isOnlyTranslated || context.isRotated || image.getFormat() != juce::Image::ARGB
        || transform.isSingularity())
    {
        juce::Graphics g (image);
        g.addTransform (transform);
        drawPathShadow (g, path, colour, radius, offset);
        return;
    }

    const auto shadow = blurredMaskFor (path, radius, offset, context.deviceSpaceToUserSpace (image.getBounds()));
    if (! shadow.mask.isValid())
        return;

    const auto toImage = context.getTransformWith (
        juce::AffineTransform::translation ((float) shadow.area.getX(), (float) shadow.area.getY()));
    if (! toImage.isOnlyTranslation() && ! toImage.isSingularity())
        fillThroughMask (image, shadow.mask, toImage, context, colour);
}

} // namespace vorn::teska
