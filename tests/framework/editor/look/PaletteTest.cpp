/*
 * Checks how palettes are built and the global skin state. It covers the Studio base, Teska's slot
 * overrides and applySkin filling currentPalette for each skin while possibly replacing the
 * caller's accent. It also checks the fixed Teska constants and the derived highlight, gradient
 * and menu colours. Finally it covers how skinToApply picks a skin from a stored string and the
 * global override. Tests that change the global skin hold a ScopedSkinState while they run.
 */
#include "framework/editor/look/Palette.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

namespace
{
using vorn::Palette;
using vorn::Skin;

// Colours are compared as text so that a failure prints the ARGB value.
juce::String hex (juce::Colour c)
{
    return "0x" + c.toString();
}

// An accent unlike both Studio's default and Teska's, so each test can tell which one reached the
// palette.
vorn::Accent productAccent()
{
    return { juce::Colour (0xff3c9aff), juce::Colour (0xff6e3dff), juce::Colour (0xff1a88ff),
             juce::Colour (0xff9ab0e4) };
}

// The accent that applySkin leaves in the caller's accent when the skin is Teska.
const vorn::Accent teskaAccent{ juce::Colour (0xffd8ccff), juce::Colour (0xff9ec0ff), juce::Colour (0xffd8ccff),
                                juce::Colour (0xff1b1834) };

//==============================================================================
TEST (Palette, BaseStudioPalette)
{
    Palette base;
    vorn::makeStudioPalette (base);

    // The skin field holds the numeric skin: 1 for Studio, matching ApplySkinBuildsTheSkinsColumn.
    EXPECT_EQ (base.skin, 1);
    EXPECT_EQ (hex (base[Palette::inset]), "0xff07090d");
    EXPECT_EQ (hex (base[Palette::textDim]), "0xff8e98a8");
    EXPECT_EQ (hex (base[Palette::textFaint]), "0xff566070");
    EXPECT_EQ (hex (base[Palette::line]), "0x14ffffff");
    EXPECT_EQ (hex (base[Palette::bright]), "0xffffffff");
    EXPECT_EQ (base.accent, (vorn::Accent{ juce::Colour (0xffff9a3c), juce::Colour (0xffff3d6e),
                                           juce::Colour (0xffffbf1a), juce::Colour (0xffe4b09a) }));
}

TEST (Palette, TeskaPaletteReplacesTheSlotsOnly)
{
    Palette teska;
    vorn::makeTeskaPalette (teska);
    Palette base;
    vorn::makeStudioPalette (base);

    EXPECT_EQ (hex (teska[Palette::inset]), "0xff050506");
    EXPECT_EQ (hex (teska[Palette::border]), "0x2cedeaf2");
    EXPECT_EQ (hex (teska[Palette::ok]), "0xff8db8ff");
    EXPECT_EQ (hex (teska[Palette::frame]), "0xff000000");
    EXPECT_EQ (hex (teska[Palette::bright]), "0xfff2effa");
    // makeTeskaPalette changes colour slots only. The Teska accent and skin number come from
    // applySkin instead.
    EXPECT_EQ (teska.accent, base.accent);
    EXPECT_EQ (teska.skin, base.skin);
}

// One row per skin: the slots that tell the columns apart, the skin stored and the accent that results.
struct SkinCase
{
    Skin skin;
    // The int that applySkin stores. An unknown value such as 7 is stored unchanged, although its
    // colours are Studio's.
    int storedSkin;
    juce::uint32 inset, textDim, textFaint, lineFaint, frame;
    // Only Teska overwrites the caller's accent; the other skins leave productAccent in place.
    bool teskaAccentWins;
};

TEST (Palette, ApplySkinBuildsTheSkinsColumn)
{
    const SkinCase cases[] = {
        { Skin::instrument, 0, 0xffc6c6bf, 0xff4a4c49, 0xff585a55, 0x14141514, 0xffbfc1bd, false },
        { Skin::studio, 1, 0xff07090d, 0xff9aa4b3, 0xff808a9a, 0x0dffffff, 0xff07090d, false },
        { Skin::teska, 2, 0xff050506, 0xffaaa7b5, 0xff8a8796, 0x10edeaf2, 0xff000000, true },
        { (Skin) 7, 7, 0xff07090d, 0xff9aa4b3, 0xff808a9a, 0x0dffffff, 0xff07090d, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.skin);
        // Declared inside the loop so each case gets its own, around the global skin that
        // applySkin changes.
        const testsupport::ScopedSkinState keep;
        auto accent = productAccent();
        vorn::applySkin (c.skin, accent);
        const auto& p = vorn::currentPalette();

        EXPECT_EQ (p.skin, c.storedSkin);
        EXPECT_EQ (hex (p[Palette::inset]), hex (juce::Colour (c.inset)));
        EXPECT_EQ (hex (p[Palette::textDim]), hex (juce::Colour (c.textDim)));
        EXPECT_EQ (hex (p[Palette::textFaint]), hex (juce::Colour (c.textFaint)));
        EXPECT_EQ (hex (p[Palette::lineFaint]), hex (juce::Colour (c.lineFaint)));
        EXPECT_EQ (hex (p[Palette::frame]), hex (juce::Colour (c.frame)));
        EXPECT_EQ (accent, c.teskaAccentWins ? teskaAccent : productAccent());
        // The palette carries the accent as it stands after applySkin, whether or not it was
        // replaced.
        EXPECT_EQ (p.accent, accent);
    }
}

TEST (Palette, WholeInstrumentAndTeskaColumnsArrive)
{
    // Listed in slot order and read by index up to numSlots, so each array needs at least that
    // many entries.
    const juce::uint32 instrument[] = { 0xffc6c6bf, 0xffd4d4ce, 0xffe2e2dc, 0xffdcdcd6, 0xffecece7,
                                        0xffecece7, 0xfff6f6f2, 0x26141514, 0x55141514, 0x14141514,
                                        0x33141514, 0xff141514, 0xff4a4c49, 0xff585a55, 0xffa3a59f,
                                        0xffd93b2b, 0xffe0a106, 0xff2f9e5b, 0xffbfc1bd, 0xffdcdcd6 };
    const juce::uint32 teska[] = { 0xff050506, 0xff0a0a0c, 0xff101013, 0xff0d0d10, 0xff15151a, 0xff17171c, 0xff222229,
                                   0x18edeaf2, 0x2cedeaf2, 0x10edeaf2, 0x22edeaf2, 0xffedeaf2, 0xffaaa7b5, 0xff8a8796,
                                   0xff3a3942, 0xffff6b7a, 0xffffc46b, 0xff8db8ff, 0xff000000, 0xfff2effa };

    const testsupport::ScopedSkinState keep;
    auto accent = productAccent();

    vorn::applySkin (Skin::instrument, accent);
    for (int i = 0; i < Palette::numSlots; ++i)
        EXPECT_EQ (hex (vorn::currentPalette()[(Palette::Slot) i]), hex (juce::Colour (instrument[i]))) << i;

    // Applied straight after Instrument, Teska must replace every slot.
    vorn::applySkin (Skin::teska, accent);
    for (int i = 0; i < Palette::numSlots; ++i)
        EXPECT_EQ (hex (vorn::currentPalette()[(Palette::Slot) i]), hex (juce::Colour (teska[i]))) << i;
}

TEST (Palette, TeskaConstants)
{
    EXPECT_EQ (hex (vorn::teska::ink), "0xff050506");
    EXPECT_EQ (hex (vorn::teska::ringLight), "0xffeeeef1");
    EXPECT_EQ (hex (vorn::teska::light), "0xfff4f4f7");
    EXPECT_EQ (hex (vorn::teska::signalRed), "0xffff3b30");
}

//==============================================================================
TEST (Palette, HighlightAccent)
{
    const auto primary = juce::Colour (0xff3c9aff);
    // What skin 0 falls back to when onLight is fully transparent.
    const auto derived = primary.withMultipliedSaturation (0.85f).withMultipliedBrightness (0.82f);

    struct Case
    {
        int skin;
        juce::Colour onLight;
        juce::Colour expected;
    };

    // Skin 0 uses onLight whenever its alpha is above zero, and derived otherwise. Skins 1 and 2
    // always use primary.
    const Case cases[] = {
        { 0, juce::Colour (0x00ff0000), derived }, // transparent, whatever its colour
        { 0, juce::Colour (0x00000000), derived },
        { 0, juce::Colour (0x01ff0000), juce::Colour (0x01ff0000) }, // any alpha at all is used as it is
        { 0, juce::Colour (0xff1a88ff), juce::Colour (0xff1a88ff) },
        { 1, juce::Colour (0x00000000), primary },
        { 2, juce::Colour (0xff1a88ff), primary },
    };

    for (const auto& c : cases)
    {
        // A fresh Studio palette for each case, so only skin and accent vary.
        Palette p;
        vorn::makeStudioPalette (p);
        p.skin = c.skin;
        p.accent.primary = primary;
        p.accent.onLight = c.onLight;
        EXPECT_EQ (hex (p.highlightAccent()), hex (c.expected)) << c.skin << " " << hex (c.onLight);
    }

    // The derived colour really is darker and less saturated than the primary.
    EXPECT_LT (derived.getSaturation(), primary.getSaturation());
    EXPECT_LT (derived.getBrightness(), primary.getBrightness());
}

TEST (Palette, AccentGradientRunsFromPrimaryToSecondary)
{
    Palette p;
    vorn::makeStudioPalette (p);
    const auto gradient = p.accentGradient ({ 1.0f, 2.0f }, { 7.0f, 8.0f }, 0.5f);

    EXPECT_FALSE (gradient.isRadial);
    EXPECT_EQ (gradient.point1, juce::Point<float> (1.0f, 2.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (7.0f, 8.0f));
    ASSERT_EQ (gradient.getNumColours(), 2);
    EXPECT_EQ (hex (gradient.getColour (0)), hex (p.accent.primary.withMultipliedAlpha (0.5f)));
    EXPECT_EQ (hex (gradient.getColour (1)), hex (p.accent.secondary.withMultipliedAlpha (0.5f)));
    // An alpha of half of 255 is 127.5, which comes out as 128.
    EXPECT_EQ (gradient.getColour (0).getAlpha(), 128);
}

TEST (Palette, MenuHighlightColour)
{
    const testsupport::ScopedSkinState keep;
    auto accent = productAccent();

    vorn::applySkin (Skin::teska, accent);
    // Teska's highlight is the Teska accent that applySkin put in, at alpha 0.16.
    EXPECT_EQ (hex (vorn::menuHighlightColour (vorn::currentPalette())), hex (teskaAccent.primary.withAlpha (0.16f)));

    // Reset because the Teska call overwrote accent.
    accent = productAccent();
    vorn::applySkin (Skin::studio, accent);
    EXPECT_EQ (hex (vorn::menuHighlightColour (vorn::currentPalette())), hex (accent.primary.withAlpha (0.16f)));

    // Instrument lays a faint dark tint over onLight at alpha 0.2, instead of using primary.
    vorn::applySkin (Skin::instrument, accent);
    const auto& p = vorn::currentPalette();
    const auto expected = accent.onLight.withAlpha (0.2f).overlaidWith (juce::Colour (0xff141514).withAlpha (0.04f));
    EXPECT_EQ (hex (vorn::menuHighlightColour (p)), hex (expected));
}

//==============================================================================
TEST (Palette, SkinToApply)
{
    struct Case
    {
        vorn::SkinOverride override;
        const char* stored;
        Skin expected;
    };

    // Only the exact string "dark" picks Studio; anything else, including empty, gives Instrument.
    // A forced override names the skin regardless of the string.
    const Case cases[] = {
        { { 0, false }, "", Skin::instrument },
        { { 0, false }, "dark", Skin::studio },
        { { 0, false }, "Dark", Skin::instrument }, // the comparison is exact
        { { 0, false }, "DARK", Skin::instrument },
        { { 0, false }, " dark", Skin::instrument },
        { { 0, false }, "instrument", Skin::instrument },
        { { 0, false }, "studio", Skin::instrument },
        { { 2, false }, "dark", Skin::studio }, // an override that is not forced has no say
        { { 2, true }, "dark", Skin::teska },
        { { 2, true }, "instrument", Skin::teska },
        { { 1, true }, "", Skin::studio },
    };

    for (const auto& c : cases)
    {
        const testsupport::ScopedSkinState keep;
        // skinOverride returns the global override by reference, so this sets what skinToApply
        // reads.
        vorn::skinOverride() = c.override;
        EXPECT_EQ (vorn::skinToApply (c.stored), c.expected)
            << c.override.skin << (c.override.forced ? " forced, " : ", ") << c.stored;
    }
}

TEST (Palette, SkinOverrideStartsUnforcedInstrument)
{
    // Default-constructed: skin 0 and not forced, so the stored string decides.
    const vorn::SkinOverride fresh;
    EXPECT_EQ (fresh.skin, 0);
    EXPECT_FALSE (fresh.forced);
}

} // namespace
