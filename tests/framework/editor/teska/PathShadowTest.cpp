/*
 * Holds drawPathShadow and blurShadowMask to JUCE's own DropShadow pixel for pixel. One suite
 * draws through a Graphics context under translation and scale. Another draws straight onto an
 * image given a transform, over a half-painted background, in both ARGB and RGB. Each compares
 * every pixel and also demands that the shadow actually appears. The blur tests check small edge
 * cases against hand-worked numbers and compare larger masks with blurByDefinition, a slow version
 * that runs every pass in full.
 */
#include "framework/editor/teska/PathShadow.h"
#include "framework/editor/teska/PlateRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using namespace vorn::teska;

// One drawing-context case: the path in user units, the JUCE shadow radius and integer offset, and
// the scale applied to the translated context.
struct ShadowCase
{
    const char* name;
    juce::Path path;
    int radius;
    juce::Point<int> offset;
    float scale; // of the context the shadow is drawn into
};

// Wraps chamferedRect so the case tables can list plain coordinates.
juce::Path chamfered (float x, float y, float w, float h, float c)
{
    return vorn::teska::chamferedRect ({ x, y, w, h }, c);
}

juce::Path ellipse (float x, float y, float w, float h)
{
    juce::Path p;
    p.addEllipse (x, y, w, h);
    return p;
}

class PathShadowMatchesJuce : public ::testing::TestWithParam<ShadowCase>
{
};

TEST_P (PathShadowMatchesJuce, PixelForPixel)
{
    const auto& c = GetParam();
    // Paints one fresh transparent canvas with either implementation under the same transform and
    // colour, so any differing pixel comes from the shadow code alone.
    const auto paint = [&] (bool ours)
    {
        juce::Image canvas (juce::Image::ARGB, 260, 200, true);
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::translation (12.0f, 9.0f).scaled (c.scale));
        const auto colour = juce::Colours::black.withAlpha (0.8f);
        if (ours)
            drawPathShadow (g, c.path, colour, c.radius, c.offset);
        else
            juce::DropShadow (colour, c.radius, c.offset).drawForPath (g, c.path);
        return canvas;
    };

    const auto ours = paint (true), theirs = paint (false);
    int differing = 0;
    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
            differing += ours.getPixelAt (x, y).getARGB() != theirs.getPixelAt (x, y).getARGB() ? 1 : 0;
    EXPECT_EQ (differing, 0);
    // Samples a pixel near the path's centre to make sure a shadow is drawn at all; without this,
    // two empty canvases would also match.
    EXPECT_GT (ours.getPixelAt (12 + (int) (c.path.getBounds().getCentreX() * c.scale),
                                9 + (int) (c.path.getBounds().getCentreY() * c.scale))
                   .getAlpha(),
               0);
}

// The cases cover no offset, a downward cast, fractional positions, negative offsets at scale 2, a
// path 1 unit wide, and a path that runs past the canvas's top and left edges.
INSTANTIATE_TEST_SUITE_P (
    Cases, PathShadowMatchesJuce,
    ::testing::Values (ShadowCase{ "plate", chamfered (20, 20, 120, 60, 18), 30, {}, 1.0f },
                       ShadowCase{ "castDown", chamfered (24, 28, 112, 52, 18), 22, { 0, 14 }, 1.6f },
                       ShadowCase{ "dial", ellipse (40.3f, 30.7f, 50, 50), 6, { 0, 2 }, 1.0f },
                       ShadowCase{ "leftUp", ellipse (60, 50, 30, 20), 3, { -4, -3 }, 2.0f },
                       ShadowCase{ "thin", chamfered (10, 10, 1, 40, 0), 1, { 1, 0 }, 1.0f },
                       ShadowCase{ "clippedEdge", chamfered (-30, -20, 200, 90, 12), 12, { 2, 5 }, 1.0f }),
    [] (const ::testing::TestParamInfo<ShadowCase>& param) { return std::string (param.param.name); });

// One direct-to-image case. The transform maps path units to the image's pixels, and format lets
// the RGB case check an image with no alpha channel.
struct ImageShadowCase
{
    const char* name;
    juce::Path path;
    int radius;
    juce::Point<int> offset;
    juce::AffineTransform transform; // from the path's units to the image's pixels
    juce::Colour colour;
    juce::Image::PixelFormat format = juce::Image::ARGB;
};

class ImageShadowMatchesJuce : public ::testing::TestWithParam<ImageShadowCase>
{
};

// Drawn straight onto an image, the shadow comes out as JUCE's own drop shadow through a context with the same
// transform draws it, over a picture already there (the shadows land on each other and on the plate's body).
TEST_P (ImageShadowMatchesJuce, PixelForPixel)
{
    const auto& c = GetParam();
    enum class Shadow
    {
        none,
        ours,
        juces
    };
    // Each canvas starts with the same gradient over its top half only, so the shadow is
    // composited over painted pixels in one half and untouched ones in the other. The gradient's
    // Graphics is scoped so that it is finished with the image before the shadow is drawn.
    const auto paint = [&] (Shadow shadow)
    {
        juce::Image canvas (c.format, 330, 250, true);
        {
            juce::Graphics g (canvas);
            g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, 0.0f,
                                                     juce::Colour (0xff4b3f86), 330.0f, 250.0f, false));
            g.fillRect (0, 0, 330, 125);
        }
        if (shadow == Shadow::ours)
        {
            drawPathShadow (canvas, c.transform, c.path, c.colour, c.radius, c.offset);
        }
        else if (shadow == Shadow::juces)
        {
            juce::Graphics g (canvas);
            g.addTransform (c.transform);
            juce::DropShadow (c.colour, c.radius, c.offset).drawForPath (g, c.path);
        }
        return canvas;
    };

    // The shadow-free canvas, before, lets shadowed count the pixels the shadow changed. The
    // 1000-pixel floor stops a shadow that draws almost nothing from passing just because both
    // results match the background.
    const auto ours = paint (Shadow::ours), theirs = paint (Shadow::juces), before = paint (Shadow::none);
    int differing = 0, shadowed = 0;
    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
        {
            differing += ours.getPixelAt (x, y).getARGB() != theirs.getPixelAt (x, y).getARGB() ? 1 : 0;
            shadowed += ours.getPixelAt (x, y).getARGB() != before.getPixelAt (x, y).getARGB() ? 1 : 0;
        }
    EXPECT_EQ (differing, 0);
    EXPECT_GT (shadowed, 1000) << "hardly any shadow drawn";
}

// The translation is scaled too, so a path point (x, y) lands at ((x + 40) * 0.8 * renderScale, (y
// + 40) * 0.8 * renderScale). At render scale 2 the path origin lands at 64, 64, and each unit
// covers 1.6 pixels.
juce::AffineTransform plateTransform (float renderScale)
{
    return juce::AffineTransform::translation (40.0f, 40.0f).scaled (0.8f * renderScale);
}

// The cases span render scales 2 to 4, a fractional transform with a coloured translucent shadow,
// a path far larger than the image, a pure translation, a rotation and an RGB target.
INSTANTIATE_TEST_SUITE_P (
    Cases, ImageShadowMatchesJuce,
    ::testing::Values (ImageShadowCase{ "plateAtScale2",
                                        chamfered (0, 0, 120, 60, 18),
                                        30,
                                        {},
                                        plateTransform (2.0f),
                                        juce::Colours::black.withAlpha (0.55f) },
                       ImageShadowCase{ "castAtScale2",
                                        chamfered (4, 8, 112, 52, 18),
                                        22,
                                        { 0, 14 },
                                        plateTransform (2.0f),
                                        juce::Colours::black.withAlpha (0.95f) },
                       ImageShadowCase{ "plateAtScale2point5",
                                        chamfered (0, 0, 96, 48, 12),
                                        30,
                                        {},
                                        plateTransform (2.5f),
                                        juce::Colours::black.withAlpha (0.55f) },
                       ImageShadowCase{ "castAtScale3",
                                        chamfered (4, 8, 72, 40, 12),
                                        22,
                                        { 0, 14 },
                                        plateTransform (3.0f),
                                        juce::Colours::black.withAlpha (0.95f) },
                       ImageShadowCase{ "plateAtScale4",
                                        chamfered (0, 0, 50, 30, 12),
                                        30,
                                        {},
                                        plateTransform (4.0f),
                                        juce::Colours::black.withAlpha (0.55f) },
                       ImageShadowCase{ "colouredUpLeft",
                                        ellipse (30.3f, 20.7f, 60, 45),
                                        5,
                                        { -4, -3 },
                                        juce::AffineTransform::translation (7.5f, 3.25f).scaled (1.37f),
                                        juce::Colour (0x9930a0ff) },
                       ImageShadowCase{ "beyondTheImage",
                                        chamfered (-20, -10, 400, 300, 18),
                                        22,
                                        { 0, 14 },
                                        plateTransform (2.0f),
                                        juce::Colours::black.withAlpha (0.95f) },
                       ImageShadowCase{ "onlyMoved",
                                        chamfered (20, 20, 120, 60, 18),
                                        30,
                                        {},
                                        juce::AffineTransform::translation (40.0f, 40.0f),
                                        juce::Colours::black.withAlpha (0.55f) },
                       ImageShadowCase{ "rotated",
                                        chamfered (20, 20, 120, 60, 18),
                                        12,
                                        { 0, 4 },
                                        juce::AffineTransform::rotation (0.3f).translated (80.0f, 10.0f),
                                        juce::Colours::black.withAlpha (0.7f) },
                       ImageShadowCase{ "rgbImage",
                                        chamfered (0, 0, 120, 60, 18),
                                        30,
                                        {},
                                        plateTransform (2.0f),
                                        juce::Colours::black.withAlpha (0.55f),
                                        juce::Image::RGB }),
    [] (const ::testing::TestParamInfo<ImageShadowCase>& param) { return std::string (param.param.name); });

// Masks narrower or shorter than 3 pixels must come back untouched, lone white pixel at 1, 1
// included.
TEST (ShadowMask, ImagesBelowThreePixelsAcrossAreLeftAlone)
{
    for (const auto size : { juce::Point<int> (2, 10), juce::Point<int> (10, 2) })
    {
        juce::Image mask (juce::Image::SingleChannel, size.x, size.y, true);
        mask.setPixelAt (1, 1, juce::Colours::white);
        blurShadowMask (mask, 4);
        EXPECT_EQ (mask.getPixelAt (1, 1).getAlpha(), 255) << size.toString();
        EXPECT_EQ (mask.getPixelAt (0, 0).getAlpha(), 0) << size.toString();
    }
}

TEST (ShadowMask, EachPassIsARoundedMeanOfThreeWithTheOutsideCountedEmpty)
{
    // A radius of 1 makes two passes each way over one white pixel in the corner of a 3 x 3 mask. Along the
    // first row: (255, 0, 0) -> (85, 85, 0) -> (57, 57, 28); then down the first column (57, 0, 0) -> (19, 19, 0)
    // -> (13, 13, 6), and down the last one (28, 0, 0) -> (9, 9, 0) -> (6, 6, 3).
    juce::Image mask (juce::Image::SingleChannel, 3, 3, true);
    mask.setPixelAt (0, 0, juce::Colours::white);
    blurShadowMask (mask, 1);

    // Only columns 0 and 2 are checked: after the row passes, column 1 holds the same values as
    // column 0, so it matches column 0 after the column passes too.
    const struct
    {
        int x, y, alpha;
    } expected[] = { { 0, 0, 13 }, { 0, 1, 13 }, { 0, 2, 6 }, { 2, 0, 6 }, { 2, 1, 6 }, { 2, 2, 3 } };
    for (const auto& e : expected)
        EXPECT_EQ (mask.getPixelAt (e.x, e.y).getAlpha(), e.alpha) << e.x << ", " << e.y;
}

/** The blur as its definition reads: every pass over every row, then over every column, nothing skipped. */
void blurByDefinition (juce::Image& mask, int radius)
{
    // Works in place through one read-write BitmapData. Each row or column is copied to before
    // first, so every mean reads the previous pass's values and never ones this pass has already
    // overwritten.
    const juce::Image::BitmapData bitmap (mask, juce::Image::BitmapData::readWrite);
    const auto mean = [] (int a, int b, int c)
    {
        // Adding 1 before dividing by 3 rounds to nearest: 255 + 0 + 0 gives 256 / 3 = 85, and 85
        // + 85 + 0 gives 171 / 3 = 57.
        return (juce::uint8) ((a + b + c + 1) / 3);
    };
    std::vector<juce::uint8> before;
    // A radius gives 2 * radius passes, with all the row passes done before any column pass and
    // pixels beyond the edge counted as 0.
    for (int pass = 0; pass < 2 * radius; ++pass)
        for (int y = 0; y < bitmap.height; ++y)
        {
            auto* row = bitmap.getLinePointer (y);
            before.assign (row, row + bitmap.width);
            for (int x = 0; x < bitmap.width; ++x)
                row[x] = mean (x > 0 ? before[(size_t) x - 1] : 0, before[(size_t) x],
                               x + 1 < bitmap.width ? before[(size_t) x + 1] : 0);
        }
    for (int pass = 0; pass < 2 * radius; ++pass)
        for (int x = 0; x < bitmap.width; ++x)
        {
            before.clear();
            for (int y = 0; y < bitmap.height; ++y)
                before.push_back (*bitmap.getPixelPointer (x, y));
            for (int y = 0; y < bitmap.height; ++y)
                *bitmap.getPixelPointer (x, y) = mean (y > 0 ? before[(size_t) y - 1] : 0, before[(size_t) y],
                                                       y + 1 < bitmap.height ? before[(size_t) y + 1] : 0);
        }
}

// One blur case: the mask size, the radius, and a callback that paints on the mask in white before
// it is blurred.
struct MaskCase
{
    const char* name;
    int width, height, radius;
    std::function<void (juce::Graphics&)> draw;
};

class ShadowMaskBlur : public ::testing::TestWithParam<MaskCase>
{
};

// Masks with long runs of equal rows (empty margins, straight sides) and rows that differ from their neighbours
// only here and there, near the edges and deep inside.
TEST_P (ShadowMaskBlur, MatchesEveryPassWorkedOutInFull)
{
    const auto& c = GetParam();
    juce::Image mask (juce::Image::SingleChannel, c.width, c.height, true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        c.draw (g);
    }
    // The copy is blurred the slow way and the original by blurShadowMask, so wherever the two
    // disagree the differing count becomes nonzero.
    auto expected = mask.createCopy();
    blurByDefinition (expected, c.radius);
    blurShadowMask (mask, c.radius);

    int differing = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            differing += mask.getPixelAt (x, y).getAlpha() != expected.getPixelAt (x, y).getAlpha() ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

// The cases include a mask filled except for one black pixel, evenly spaced stripes, full and
// empty masks, and a mask only 3 rows high, the smallest height blurShadowMask does not leave
// alone.
INSTANTIATE_TEST_SUITE_P (Cases, ShadowMaskBlur,
                          ::testing::Values (MaskCase{ "plate", 190, 150, 30,
                                                       [] (juce::Graphics& g)
                                                       {
                                                           g.fillPath (chamfered (31, 31, 128, 88, 18));
                                                       } },
                                             MaskCase{ "tallBar", 40, 300, 8,
                                                       [] (juce::Graphics& g)
                                                       {
                                                           // The fractional rectangle gives anti-aliased,
                                                           // partly covered columns along its sides.
                                                           g.fillRect (15.3f, 10.0f, 9.4f, 280.0f);
                                                       } },
                                             MaskCase{ "lonePixelDeepInside", 60, 200, 5,
                                                       [] (juce::Graphics& g)
                                                       {
                                                           g.fillRect (0, 0, 60, 200);
                                                           g.setColour (juce::Colours::black);
                                                           g.fillRect (30, 100, 1, 1);
                                                       } },
                                             MaskCase{ "stripes", 50, 120, 3,
                                                       [] (juce::Graphics& g)
                                                       {
                                                           for (int y = 10; y < 110; y += 25)
                                                               g.fillRect (5, y, 40, 4);
                                                       } },
                                             MaskCase{ "full", 20, 30, 4,
                                                       [] (juce::Graphics& g)
                                                       {
                                                           g.fillAll();
                                                       } },
                                             MaskCase{ "empty", 20, 30, 4,
                                                       [] (juce::Graphics&) {
                                                       } },
                                             MaskCase{ "threeRows", 9, 3, 2,
                                                       [] (juce::Graphics& g)
                                                       {
                                                           g.fillRect (2, 1, 4, 1);
                                                       } }),
                          [] (const ::testing::TestParamInfo<MaskCase>& param)
                          { return std::string (param.param.name); });

} // namespace
