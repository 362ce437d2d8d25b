/*
 * Tests that the tabular flag of uiFont gives digits of equal width while leaving letters
 * unchanged, and that hasTabularFigures tells the two fonts apart. It also checks that
 * compat::FontOptions builds a font with the typeface, height and kerning it was given, and uses a
 * height of 14 when none is set.
 */
#include "framework/compat/FontOptions.h"
#include "framework/compat/TabularFigures.h"
#include "framework/editor/look/Fonts.h"

#include <gtest/gtest.h>

namespace
{

TEST (TabularFigures, OnesAndZerosTakeTheSameWidthOnlyInTheTabularFont)
{
    // Each weight from 0 to 4 is checked, so the tabular setting must hold for all five.
    for (auto weight = 0; weight <= 4; ++weight)
    {
        SCOPED_TRACE (weight);
        const auto tabular = vorn::uiFont (20.0f, weight, true);
        const auto proportional = vorn::uiFont (20.0f, weight, false);

        EXPECT_FLOAT_EQ (tabular.getStringWidthFloat ("1111"), tabular.getStringWidthFloat ("0000"));
        // At 20 px, "1111" in the proportional font must be more than 5 px narrower than "0000".
        EXPECT_LT (proportional.getStringWidthFloat ("1111"), proportional.getStringWidthFloat ("0000") - 5.0f);
        EXPECT_TRUE (vorn::compat::hasTabularFigures (tabular));
        EXPECT_FALSE (vorn::compat::hasTabularFigures (proportional));

        // Only the digits change: letters measure the same in both.
        EXPECT_FLOAT_EQ (tabular.getStringWidthFloat ("Hiss"), proportional.getStringWidthFloat ("Hiss"));
    }
}

TEST (FontOptions, BuildsAFontOnTheGivenTypeface)
{
    const auto typeface = vorn::uiTypeface (1);
    const auto font = vorn::compat::FontOptions (typeface).withHeight (17.5f).withKerningFactor (-0.02f).toFont();

    EXPECT_EQ (font.getTypefacePtr(), typeface);
    EXPECT_FLOAT_EQ (font.getHeight(), 17.5f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), -0.02f);

    const auto other = vorn::compat::FontOptions().withTypeface (vorn::uiTypeface (3)).toFont();
    EXPECT_EQ (other.getTypefacePtr(), vorn::uiTypeface (3));
    // No height was set, so 14 is what FontOptions uses by default.
    EXPECT_FLOAT_EQ (other.getHeight(), 14.0f);
}

} // namespace
