/*
 * Draws text into in-memory ARGB images and scans the pixels to check the text helpers. The areas
 * checked are glyph snapping to device pixels and justification around a start point. The tests
 * also cover fitting a font by dropping kerning and then shrinking, and drawing in an area by
 * shrinking and then cutting. Helpers must draw nothing for empty or clipped input, and multi-line
 * fitted text must stay inside its rectangle. findInk is the shared measure, and blankImage and
 * glyphAt build the inputs.
 */
#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/TextDrawing.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

// The columns and rows that hold ink, found by scanning a drawn image.
struct InkBounds
{
    int left = 0, right = 0, top = 0, bottom = 0; // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Returns the bounds of pixels with alpha above 100, which ignores faint antialiased edges. An
// empty within means the whole image, and finding no such pixel gives nullopt.
std::optional<InkBounds> findInk (const juce::Image& image, juce::Rectangle<int> within = {})
{
    if (within.isEmpty())
        within = image.getBounds();

    std::optional<InkBounds> ink;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (auto y = within.getY(); y < within.getBottom(); ++y)
        for (auto x = within.getX(); x < within.getRight(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > 100)
            {
                if (! ink)
                    ink = InkBounds{ x, x + 1, y, y + 1 };
                ink->left = juce::jmin (ink->left, x);
                ink->right = juce::jmax (ink->right, x + 1);
                ink->top = juce::jmin (ink->top, y);
                ink->bottom = juce::jmax (ink->bottom, y + 1);
            }

    return ink;
}

juce::Image blankImage (int width = 400, int height = 120)
{
    // Cleared to transparent, so any alpha found came from the drawing.
    return juce::Image (juce::Image::ARGB, width, height, true);
}

juce::GlyphArrangement glyphAt (float x, float y)
{
    juce::GlyphArrangement glyphs;
    // One Geist Regular H at 14 px, with its origin at x and its baseline at y.
    glyphs.addLineOfText (vorn::uiFont (14.0f, 0, false), "H", x, y);
    return glyphs;
}

TEST (TextDrawing, GlyphsSnapToPhysicalPixels)
{
    const struct
    {
        float transformScale;
        float x, y;
        // snapScale is the graphics scale clamped to at least 0.25, and positions round to whole
        // device pixels. At scale 2, 10.3 × 2 = 20.6 → 21 → 10.5, and 20.2 → 40.4 → 40 → 20. At
        // 0.25, 10.3 → 2.575 → 3 → 12. Halves go away from zero: −10.25 × 2 = −20.5 → −21 → −10.5.
        float snapScale, expectedX, expectedY;
    } cases[] = {
        { 2.0f, 10.3f, 20.2f, 2.0f, 10.5f, 20.0f },
        { 2.0f, 10.25f, -10.25f, 2.0f, 10.5f, -10.5f }, // halves go away from zero
        { 1.0f, 10.3f, 20.7f, 1.0f, 10.0f, 21.0f },
        { 0.1f, 10.3f, 20.2f, 0.25f, 12.0f, 20.0f }, // the scale never goes below 0.25
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.transformScale);
        auto image = blankImage();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.transformScale));
        EXPECT_FLOAT_EQ (vorn::glyphSnapScale (g), c.snapScale);

        auto glyphs = glyphAt (c.x, c.y);
        // The scale read from the transform decides which grid the glyph lands on.
        vorn::snapGlyphs (glyphs, vorn::glyphSnapScale (g));
        EXPECT_FLOAT_EQ (glyphs.getGlyph (0).getLeft(), c.expectedX);
        EXPECT_FLOAT_EQ (glyphs.getGlyph (0).getBaselineY(), c.expectedY);
    }
}

TEST (TextDrawing, SnappedGlyphsDrawTheSameWhereverTheyStartWithinAPixel)
{
    // Snapped, an origin anywhere within half a pixel of 20 gives the image of an origin at 20.
    const auto draw = [] (float x)
    {
        auto image = blankImage (100, 50);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        vorn::drawSnappedGlyphs (g, glyphAt (x, 30.0f));
        return image;
    };

    // At scale 1, the origins 19.6, 20.3 and 20.49 all round to 20, so each image must match the
    // reference pixel for pixel.
    const auto reference = draw (20.0f);
    for (const auto x : { 19.6f, 20.3f, 20.49f })
    {
        const auto image = draw (x);
        const juce::Image::BitmapData a (reference, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (image, juce::Image::BitmapData::readOnly);
        auto differing = 0;
        for (auto y = 0; y < 50; ++y)
            for (auto px = 0; px < 100; ++px)
                differing += a.getPixelColour (px, y) != b.getPixelColour (px, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << x;
    }
}

TEST (TextDrawing, TextLineJustifiesAroundItsStartPoint)
{
    const auto font = vorn::uiFont (20.0f, 2, false);
    const juce::String text ("HHHH");
    const auto width = font.getStringWidthFloat (text);

    const struct
    {
        juce::Justification justification;
        float expectedLeft;
    } cases[] = {
        { juce::Justification::left, 200.0f },
        { juce::Justification::centredLeft, 200.0f },
        { juce::Justification::right, 200.0f - width },
        { juce::Justification::centredRight, 200.0f - width },
        { juce::Justification::centred, 200.0f - width / 2.0f },
        { juce::Justification::horizontallyCentred, 200.0f - width / 2.0f },
    };

    for (const auto& c : cases)
    {
        auto image = blankImage();
        juce::Graphics g (image);
        g.setFont (font);
        g.setColour (juce::Colours::black);
        // 200 is the anchor x and 60 the baseline. Left justification puts the text's start at the
        // anchor, right puts its end there and centred puts its middle there.
        vorn::drawTextLine (g, text, 200, 60, c.justification);

        const auto ink = findInk (image);
        ASSERT_TRUE (ink.has_value()) << c.justification.getFlags();
        // The H's side bearings keep the ink a couple of pixels inside the advance.
        EXPECT_NEAR ((float) ink->left, c.expectedLeft, 3.0f) << c.justification.getFlags();
        EXPECT_NEAR ((float) ink->right, c.expectedLeft + width, 3.0f) << c.justification.getFlags();
        // Bottom is exclusive and an H has no descender, so its last inked row is the one just
        // above the baseline.
        EXPECT_EQ (ink->bottom, 60) << "sits on the baseline";
    }
}

TEST (TextDrawing, FontFitsByDroppingPositiveKerningThenShrinkingAtMostToFourFifths)
{
    const juce::String text ("Saturation");
    const auto kerned = vorn::uiFont (30.0f, 1, false).withExtraKerningFactor (0.05f);
    const auto plain = kerned.withExtraKerningFactor (0.0f);
    const auto kernedWidth = kerned.getStringWidthFloat (text);
    const auto plainWidth = plain.getStringWidthFloat (text);
    // The kerning must add more than 10 px, or the cases below could not tell its removal apart
    // from shrinking.
    ASSERT_GT (kernedWidth, plainWidth + 10.0f);

    // Fits: unchanged.
    auto fitted = vorn::fitFontToWidth (kerned, text, std::ceil (kernedWidth));
    EXPECT_FLOAT_EQ (fitted.getExtraKerningFactor(), 0.05f);
    EXPECT_FLOAT_EQ (fitted.getHeight(), 30.0f);

    // Fits once the kerning goes.
    fitted = vorn::fitFontToWidth (kerned, text, std::ceil (plainWidth) + 2.0f);
    EXPECT_FLOAT_EQ (fitted.getExtraKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (fitted.getHeight(), 30.0f);
    EXPECT_EQ (fitted.getTypefacePtr(), kerned.getTypefacePtr());

    // Shrinks to the width.
    fitted = vorn::fitFontToWidth (kerned, text, plainWidth * 0.9f);
    EXPECT_NEAR (fitted.getHeight(), 30.0f * 0.9f, 1.0e-4f);
    EXPECT_LE (fitted.getStringWidthFloat (text), plainWidth * 0.9f + 0.5f);

    // Never below four fifths.
    fitted = vorn::fitFontToWidth (kerned, text, plainWidth * 0.5f);
    EXPECT_FLOAT_EQ (fitted.getHeight(), 24.0f);

    // A negative kerning stays.
    const auto tight = plain.withExtraKerningFactor (-0.03f);
    // Negative kerning only narrows the text, so it is kept and the height alone shrinks to 0.9 ×
    // 30 = 27.
    fitted = vorn::fitFontToWidth (tight, text, tight.getStringWidthFloat (text) * 0.9f);
    EXPECT_FLOAT_EQ (fitted.getExtraKerningFactor(), -0.03f);
    EXPECT_NEAR (fitted.getHeight(), 27.0f, 1.0e-4f);
}

TEST (TextDrawing, TextInAreaShrinksThenCurtails)
{
    // A text as wide as 100 px at this font, and areas narrower than that.
    const juce::String text ("HHHHHHHHHHHH");
    auto font = vorn::uiFont (40.0f, 3, false);
    // Widths scale with height, so this makes the twelve H's exactly 100 px wide.
    font.setHeight (40.0f * 100.0f / font.getStringWidthFloat (text));
    ASSERT_NEAR (font.getStringWidthFloat (text), 100.0f, 0.01f);

    const auto draw = [&] (float areaWidth, bool ellipsis)
    {
        auto image = blankImage (300, 100);
        juce::Graphics g (image);
        g.setFont (font);
        g.setColour (juce::Colours::black);
        // The area starts at x 20, so a 60 px area ends at 80.
        vorn::drawTextInArea (g, text, { 20.0f, 10.0f, areaWidth, 80.0f }, juce::Justification::centredLeft, ellipsis);
        return image;
    };

    const auto full = findInk (draw (200.0f, false));
    ASSERT_TRUE (full.has_value());

    // 90 px: shrunk to fit, nothing cut.
    const auto shrunk = findInk (draw (90.0f, false));
    ASSERT_TRUE (shrunk.has_value());
    EXPECT_NEAR ((float) shrunk->height(), (float) full->height() * 0.9f, 1.5f);
    EXPECT_NEAR ((float) shrunk->width(), (float) full->width() * 0.9f, 2.0f);

    // 60 px: four fifths of the height, and cut to the area.
    for (const auto ellipsis : { false, true })
    {
        SCOPED_TRACE (ellipsis);
        const auto image = draw (60.0f, ellipsis);
        const auto cut = findInk (image);
        ASSERT_TRUE (cut.has_value());
        EXPECT_NEAR ((float) cut->height(), (float) full->height() * 0.8f, 1.5f);
        EXPECT_LE (cut->right, 80);
        EXPECT_GE (cut->right, 60) << "uses most of the area";

        // The ellipsis' dots sit low: the last inked columns hold no ink in the upper half of the capitals.
        const auto upperHalf = juce::Rectangle<int> (cut->right - 2, cut->top, 2, cut->height() / 2);
        EXPECT_EQ (findInk (image, upperHalf).has_value(), ! ellipsis);
    }
}

TEST (TextDrawing, HelpersDrawNothingForEmptyTextsAreasOrClips)
{
    // The clip keeps x below 100, so areas starting at 110 or 120 lie wholly outside it.
    const auto draws = [] (const std::function<void (juce::Graphics&)>& paint)
    {
        auto image = blankImage (200, 60);
        juce::Graphics g (image);
        g.setFont (vorn::uiFont (16.0f, 1, false));
        g.setColour (juce::Colours::black);
        g.reduceClipRegion (0, 0, 100, 60);
        paint (g);
        return findInk (image).has_value();
    };

    EXPECT_TRUE (draws (
        [] (auto& g) {
            vorn::drawTextInArea (g, "Bias", { 10, 10, 80, 30 }, juce::Justification::centred, true);
        }));
    EXPECT_FALSE (draws (
        [] (auto& g) {
            vorn::drawTextInArea (g, "", { 10, 10, 80, 30 }, juce::Justification::centred, true);
        }));
    EXPECT_FALSE (draws (
        [] (auto& g) {
            // An area of zero width.
            vorn::drawTextInArea (g, "Bias", { 10, 10, 0, 30 }, juce::Justification::centred, true);
        }));
    EXPECT_FALSE (draws (
        [] (auto& g) {
            vorn::drawTextInArea (g, "Bias", { 110, 10, 80, 30 }, juce::Justification::centred, true);
        }));

    EXPECT_TRUE (draws (
        [] (auto& g) {
            vorn::drawFittedTextSnapped (g, "Bias", { 10, 10, 80, 30 }, juce::Justification::centred, 1, 1.0f);
        }));
    EXPECT_FALSE (draws (
        [] (auto& g) {
            vorn::drawFittedTextSnapped (g, "", { 10, 10, 80, 30 }, juce::Justification::centred, 1, 1.0f);
        }));
    EXPECT_FALSE (draws (
        [] (auto& g) {
            // An area of negative height.
            vorn::drawFittedTextSnapped (g, "Bias", { 10, 10, 80, -1 }, juce::Justification::centred, 1, 1.0f);
        }));
    EXPECT_FALSE (draws (
        [] (auto& g) {
            vorn::drawFittedTextSnapped (g, "Bias", { 120, 10, 80, 30 }, juce::Justification::centred, 1, 1.0f);
        }));

    EXPECT_TRUE (draws ([] (auto& g) { vorn::drawTextLine (g, "Bias", 10, 40, juce::Justification::left); }));
    EXPECT_FALSE (draws ([] (auto& g) { vorn::drawTextLine (g, "", 10, 40, juce::Justification::left); }));
}

TEST (TextDrawing, FittedTextStaysInsideItsRectangle)
{
    auto image = blankImage (300, 100);
    juce::Graphics g (image);
    g.setFont (vorn::uiFont (18.0f, 1, false));
    g.setColour (juce::Colours::black);
    // 120 px is too narrow for one line at 18 px, which the ink height check below relies on.
    vorn::drawFittedTextSnapped (g, "Wow and flutter depth", { 30, 20, 120, 60 }, juce::Justification::centred, 2,
                                 0.9f);

    const auto ink = findInk (image);
    ASSERT_TRUE (ink.has_value());
    EXPECT_GE (ink->left, 30);
    EXPECT_LE (ink->right, 150);
    EXPECT_GE (ink->top, 20);
    EXPECT_LE (ink->bottom, 80);
    // More than 26 inked rows is well over one 18 px line, so the text wrapped.
    EXPECT_GT (ink->height(), 26) << "two lines";
}

} // namespace
