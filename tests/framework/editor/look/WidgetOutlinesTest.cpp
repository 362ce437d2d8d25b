/*
 * Checks the two outline helpers by painting onto a fresh transparent image and sampling single
 * pixels. The focus ring must land a fixed distance outside the rectangle, in the colour the
 * active skin calls for. The inset rim must stay a faint line on the rectangle's own edge, with an
 * alpha that scales with the amount passed in.
 */
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/WidgetOutlines.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

namespace
{
using vorn::Skin;

TEST (WidgetOutlines, FocusRingSitsThreePixelsOutsideInTheSkinsColour)
{
    testsupport::ScopedSkinState keepSkin;

    for (const auto skin : { Skin::instrument, Skin::studio, Skin::teska })
    {
        vorn::Accent accent{ juce::Colour (0xff3c9aff), juce::Colour (0xff6e3dff), {}, {} };
        vorn::applySkin (skin, accent);
        const auto& palette = vorn::currentPalette();
        // Only the instrument skin draws its ring in the text colour; the other skins use the
        // palette's primary accent.
        const auto expected = skin == Skin::instrument ? palette[vorn::Palette::text] : palette.accent.primary;

        juce::Image image (juce::Image::ARGB, 100, 60, true);
        juce::Graphics g (image);
        vorn::drawFocusRing (g, { 20.0f, 20.0f, 40.0f, 20.0f }, 0.0f);

        // The 2 px stroke runs along x = 17 and y = 17 (from 16 to 18).
        EXPECT_EQ (image.getPixelAt (16, 30), expected) << (int) skin;
        EXPECT_EQ (image.getPixelAt (17, 30), expected) << (int) skin;
        EXPECT_EQ (image.getPixelAt (40, 16), expected) << (int) skin;
        EXPECT_EQ (image.getPixelAt (62, 30), expected) << (int) skin;
        EXPECT_EQ (image.getPixelAt (19, 30).getAlpha(), 0) << "nothing between the ring and the widget";
        EXPECT_EQ (image.getPixelAt (40, 30).getAlpha(), 0) << "nothing inside";
    }
}

TEST (WidgetOutlines, InsetRimIsAFaintLineJustInside)
{
    const auto rimAlpha = [] (float amount)
    {
        juce::Image image (juce::Image::ARGB, 100, 60, true);
        juce::Graphics g (image);
        vorn::drawInsetRim (g, { 10.0f, 10.0f, 50.0f, 30.0f }, 0.0f, amount);
        EXPECT_EQ (image.getPixelAt (30, 25).getAlpha(), 0) << "the inside stays clear";
        EXPECT_EQ (image.getPixelAt (9, 25).getAlpha(), 0) << "nothing outside";
        return image.getPixelAt (10, 25).getFloatAlpha();
    };

    // Full amount gives about 0.16 alpha and half gives half that. At 0.001 the alpha would be
    // about 0.00016, which rounds to zero in an 8-bit pixel.
    EXPECT_NEAR (rimAlpha (1.0f), 0.16f, 0.01f);
    EXPECT_NEAR (rimAlpha (0.5f), 0.08f, 0.01f);
    EXPECT_EQ (rimAlpha (0.001f), 0.0f);
    EXPECT_EQ (rimAlpha (0.0f), 0.0f);
}

} // namespace
