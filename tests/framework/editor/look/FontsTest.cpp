/*
 * Checks the typeface cache singleton and the font getters built on it. The first tests load every
 * embedded slot, plain and tabular, and check names, real outlines, a minus glyph, caching and
 * which slots have a distinct tabular twin. Another test deletes the singleton to show that fonts
 * keep working and a new cache reloads the faces. A parameter table then ties each getter, under a
 * given skin, to a slot, a height and a kerning factor. The last tests cover typeface index
 * clamping and fonts keeping their face through copies and resizing.
 */
#include "framework/compat/TabularFigures.h"
#include "framework/editor/look/FontCache.h"
#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/Palette.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

namespace
{
using vorn::FontCache;
using vorn::Skin;

// The family and style names inside each embedded file: a typeface that failed to load, or any system
// fallback, has other names.
struct EmbeddedFace
{
    FontCache::Slot slot;
    const char* family;
    const char* style;
};

const EmbeddedFace embeddedFaces[] = {
    { FontCache::geistRegular, "Geist", "Regular" },
    { FontCache::geistMedium, "Geist", "Medium" },
    { FontCache::geistSemiBold, "Geist", "SemiBold" },
    { FontCache::geistBold, "Geist", "Bold" },
    { FontCache::geistExtraBold, "Geist", "ExtraBold" },
    { FontCache::robotoCondensedMedium, "Roboto Condensed", "Medium" },
    { FontCache::robotoCondensedBold, "Roboto Condensed", "Bold" },
    { FontCache::interRegular, "Inter", "Regular" },
    { FontCache::interMedium, "Inter", "Medium" },
    { FontCache::interSemiBold, "Inter", "Semi Bold" },
    { FontCache::interBold, "Inter", "Bold" },
    { FontCache::sedgwickAve, "Sedgwick Ave", "Regular" },
    { FontCache::sedgwickAveDisplay, "Sedgwick Ave Display", "Regular" },
};

TEST (FontCache, EverySlotHoldsItsEmbeddedFace)
{
    for (const auto& face : embeddedFaces)
    {
        // Each slot is asked for both its plain and its tabular face. A slot with no twin still
        // answers the tabular request; the next test shows that it then gives the plain pointer.
        for (const auto tabular : { false, true })
        {
            SCOPED_TRACE (juce::String (face.family) + " " + face.style + (tabular ? " tabular" : ""));
            const auto typeface = FontCache::getInstance().getTypeface (face.slot, tabular);
            ASSERT_NE (typeface, nullptr);
            EXPECT_EQ (typeface->getName(), face.family);
            EXPECT_EQ (typeface->getStyle(), face.style);
            // Getting the same pointer from a second call shows that the cache keeps the typeface
            // it loaded instead of loading it again.
            EXPECT_EQ (typeface, FontCache::getInstance().getTypeface (face.slot, tabular)) << "loaded once";

            // Real outlines, not an empty face: a capital has a shape.
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface->getGlyphPositions ("H", glyphs, offsets);
            // Asserted before glyphs[0] is read, so a missing glyph fails here rather than
            // indexing an empty array.
            ASSERT_EQ (glyphs.size(), 1);
            juce::Path outline;
            typeface->getOutlineForGlyph (glyphs[0], outline);
            EXPECT_FALSE (outline.isEmpty());

            // Value texts write the minus sign as U+2212: a flat bar, not the face's box for missing glyphs.
            juce::Path minus;
            typeface->getOutlineForGlyph (0x2212, minus); // JUCE 7 numbers these glyphs by character
            // A bar is more than twice as wide as it is tall, which a box for a missing glyph is
            // not.
            EXPECT_GT (minus.getBounds().getWidth(), 2.0f * minus.getBounds().getHeight()) << "no minus sign";
        }
    }
}

TEST (FontCache, TabularTwinsExistForGeistAndRobotoCondensedOnly)
{
    for (const auto& face : embeddedFaces)
    {
        // Relies on every Geist and Roboto Condensed slot being numbered no higher than
        // robotoCondensedBold, and every Inter and Sedgwick slot higher.
        const auto expected = face.slot <= FontCache::robotoCondensedBold;
        EXPECT_EQ (FontCache::hasTabularTwin (face.slot), expected) << face.family << " " << face.style;

        const auto plain = FontCache::getInstance().getTypeface (face.slot, false);
        const auto twin = FontCache::getInstance().getTypeface (face.slot, true);
        // Without a twin, the tabular request returns the very same typeface as the plain one.
        EXPECT_EQ (plain != twin, expected) << face.family << " " << face.style;
    }
}

TEST (FontCache, FontsOutliveTheCacheAndANewCacheLoadsAgain)
{
    // Weight index 2 is the SemiBold face, which the reload below checks by name.
    auto font = vorn::uiFont (20.0f, 2, false);
    const auto widthBefore = font.getStringWidthFloat ("Flutter");

    // What JUCE's shutdown does to it.
    delete &FontCache::getInstance();

    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("Flutter"), widthBefore) << "the font holds its typeface";
    const auto reloaded = FontCache::getInstance().getTypeface (FontCache::geistSemiBold);
    ASSERT_NE (reloaded, nullptr);
    EXPECT_EQ (reloaded->getName(), "Geist");
    EXPECT_EQ (reloaded->getStyle(), "SemiBold");
    // A font built from the new cache measures the same width, so the reloaded face matches the
    // first one.
    EXPECT_FLOAT_EQ (vorn::uiFont (20.0f, 2, false).getStringWidthFloat ("Flutter"), widthBefore);
}

struct FontCase
{
    const char* name;
    Skin skin;
    // Called only after applySkin, because the value, label and heading getters pick their face by
    // the current skin.
    std::function<juce::Font()> make;
    // Weights are clamped or bucketed. For teskaBodyFont, 9 gives interBold and −3 gives
    // interRegular. For headingFont, 449 gives Regular and 450 gives Medium. On Teska, headings at
    // 600 and 700 give the condensed Medium and 750 gives Bold.
    FontCache::Slot slot;
    bool tabular;
    // The height after the getter's scaling. Condensed fonts and Teska value, label and heading
    // fonts scale by 1.355 (20 → 27.1). Studio values scale by 1.08, and Studio labels and
    // headings by 1.12 (20 → 22.4). Small sizes are raised first: valueFont 9 becomes 11 × 1.08,
    // and teskaBodyFont 10 becomes 12.5.
    float height;
    // Expected extra kerning: 0.02 in every Roboto Condensed case and 0.01 for the Studio small
    // label. Studio headings get −0.005 up to weight 600 and −0.025 from 700.
    float kerning;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes, which include a
// std::function.
void PrintTo (const FontCase& c, std::ostream* os)
{
    *os << c.name;
}

class FontGetters : public ::testing::TestWithParam<FontCase>
{
};

TEST_P (FontGetters, BuildTheFaceAtTheHeight)
{
    const auto& c = GetParam();
    testsupport::ScopedSkinState keepSkin;
    vorn::Accent accent;
    // applySkin sets the skin that the getters read and may rewrite the accent it is given, which
    // is why it gets a local one.
    vorn::applySkin (c.skin, accent);

    const auto font = c.make();
    EXPECT_EQ (font.getTypefacePtr(), FontCache::getInstance().getTypeface (c.slot, c.tabular));
    EXPECT_FLOAT_EQ (font.getHeight(), c.height);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), c.kerning);
    // hasTabularFigures must hold for tabular twins, and for either Roboto Condensed face even
    // when tabular is not requested.
    EXPECT_EQ (vorn::compat::hasTabularFigures (font),
               c.tabular || c.slot == FontCache::robotoCondensedMedium || c.slot == FontCache::robotoCondensedBold)
        << "Roboto Condensed's own figures are tabular already";
}

// clang-format off
const FontCase fontCases[] = {
    { "teskaBodyClampsHeight", Skin::teska, [] { return vorn::teskaBodyFont (10.0f, 0); }, FontCache::interRegular, false, 12.5f, 0.0f },
    { "teskaBodyClampsWeight", Skin::teska, [] { return vorn::teskaBodyFont (13.0f, 9); }, FontCache::interBold, false, 13.0f, 0.0f },
    { "teskaBodyNegativeWeight", Skin::teska, [] { return vorn::teskaBodyFont (16.0f, -3); }, FontCache::interRegular, false, 16.0f, 0.0f },
    { "teskaBodySemiBold", Skin::studio, [] { return vorn::teskaBodyFont (14.0f, 2); }, FontCache::interSemiBold, false, 14.0f, 0.0f },
    { "uiFontMedium", Skin::studio, [] { return vorn::uiFont (15.68f, 1, false); }, FontCache::geistMedium, false, 15.68f, 0.0f },
    { "uiFontTabular", Skin::teska, [] { return vorn::uiFont (12.0f, 0, true); }, FontCache::geistRegular, true, 12.0f, 0.0f },
    { "uiFontClampsHigh", Skin::studio, [] { return vorn::uiFont (20.0f, 12, false); }, FontCache::geistExtraBold, false, 20.0f, 0.0f },
    { "uiFontClampsLow", Skin::studio, [] { return vorn::uiFont (20.0f, -1, true); }, FontCache::geistRegular, true, 20.0f, 0.0f },
    { "condensedMedium", Skin::teska, [] { return vorn::condensedFont (20.0f, 3, false); }, FontCache::robotoCondensedMedium, false, 27.1f, 0.02f },
    { "condensedBoldTabular", Skin::teska, [] { return vorn::condensedFont (10.0f, 4, true); }, FontCache::robotoCondensedBold, true, 13.55f, 0.02f },
    { "valueSmallStudio", Skin::studio, [] { return vorn::valueFont (9.0f, 1); }, FontCache::geistMedium, true, 11.0f * 1.08f, 0.0f },
    { "valueTwelveStudio", Skin::instrument, [] { return vorn::valueFont (12.0f, 1); }, FontCache::geistMedium, true, 13.0f * 1.08f, 0.0f },
    { "valueThirteenStudio", Skin::studio, [] { return vorn::valueFont (13.0f, 1); }, FontCache::geistMedium, true, 13.0f * 1.08f, 0.0f },
    { "valueTeska", Skin::teska, [] { return vorn::valueFont (9.0f, 1); }, FontCache::robotoCondensedMedium, true, 11.0f * 1.355f, 0.02f },
    { "valueTeskaBold", Skin::teska, [] { return vorn::valueFont (14.0f, 5); }, FontCache::robotoCondensedBold, true, 14.0f * 1.355f, 0.02f },
    { "smallLabelStudio", Skin::studio, [] { return vorn::smallLabelFont (9.5f); }, FontCache::geistMedium, false, 11.0f * 1.12f, 0.01f },
    { "smallLabelTeska", Skin::teska, [] { return vorn::smallLabelFont (12.5f); }, FontCache::robotoCondensedMedium, false, 13.5f * 1.355f, 0.02f },
    { "headingRegular", Skin::studio, [] { return vorn::headingFont (20.0f, 449.0f); }, FontCache::geistRegular, false, 22.4f, -0.005f },
    { "headingMedium", Skin::studio, [] { return vorn::headingFont (20.0f, 450.0f); }, FontCache::geistMedium, false, 22.4f, -0.005f },
    { "headingSemiBold", Skin::studio, [] { return vorn::headingFont (20.0f, 600.0f); }, FontCache::geistSemiBold, false, 22.4f, -0.005f },
    { "headingBold", Skin::studio, [] { return vorn::headingFont (20.0f, 700.0f); }, FontCache::geistBold, false, 22.4f, -0.025f },
    { "headingExtraBold", Skin::instrument, [] { return vorn::headingFont (26.0f, 800.0f); }, FontCache::geistExtraBold, false, 26.0f * 1.12f, -0.025f },
    { "headingTeskaSemiBold", Skin::teska, [] { return vorn::headingFont (20.0f, 600.0f); }, FontCache::robotoCondensedMedium, false, 27.1f, 0.02f },
    { "headingTeskaBold", Skin::teska, [] { return vorn::headingFont (20.0f, 700.0f); }, FontCache::robotoCondensedMedium, false, 27.1f, 0.02f },
    { "headingTeskaExtraBold", Skin::teska, [] { return vorn::headingFont (20.0f, 750.0f); }, FontCache::robotoCondensedBold, false, 27.1f, 0.02f },
    { "wordmarkDisplay", Skin::teska, [] { return vorn::wordmarkFont (31.0f, true); }, FontCache::sedgwickAveDisplay, false, 31.0f, 0.0f },
    { "wordmarkPlain", Skin::studio, [] { return vorn::wordmarkFont (18.0f, false); }, FontCache::sedgwickAve, false, 18.0f, 0.0f },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Cases, FontGetters, ::testing::ValuesIn (fontCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// uiTypeface clamps its index to the five Geist weights (−5 → Regular, 5 → ExtraBold).
// condensedTypeface clamps to the two Roboto Condensed faces (−1 → Medium, 3 → Bold).
TEST (FontGetters, TypefacesClampTheirIndex)
{
    const struct
    {
        juce::Typeface::Ptr typeface;
        FontCache::Slot slot;
    } cases[] = {
        { vorn::uiTypeface (-5), FontCache::geistRegular },
        { vorn::uiTypeface (2), FontCache::geistSemiBold },
        { vorn::uiTypeface (4), FontCache::geistExtraBold },
        { vorn::uiTypeface (5), FontCache::geistExtraBold },
        { vorn::condensedTypeface (-1), FontCache::robotoCondensedMedium },
        { vorn::condensedTypeface (1), FontCache::robotoCondensedBold },
        { vorn::condensedTypeface (3), FontCache::robotoCondensedBold },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.typeface, FontCache::getInstance().getTypeface (c.slot));
}

TEST (FontGetters, FontsKeepTheirTypefaceThroughCopiesAndResizing)
{
    auto font = vorn::uiFont (14.0f, 3, false);
    const auto typeface = font.getTypefacePtr();
    // Changing height and kerning keeps the typeface pointer, and a copy shares it.
    font.setHeight (30.0f);
    font.setExtraKerningFactor (0.0f);
    const auto copy = font;
    EXPECT_EQ (copy.getTypefacePtr(), typeface);
    EXPECT_EQ (copy.getTypefaceName(), "Geist");
}

} // namespace
