/*
 * Checks vorn::fitWithDots against fitOneByOne. fitWithDots shortens a text and adds three dots
 * until the measured width fits. fitOneByOne is a slow reference that drops one character per
 * step. Both use blockWidth, whose widths simply add up, so every result can be worked out by
 * hand. The parameterised cases also require that no blank is left before the dots. The last test
 * counts calls to the measurer, which requires a search rather than a character-by-character drop.
 */
#include "framework/editor/look/FitWithDots.h"

#include <gtest/gtest.h>

namespace
{
/** Every character is 10 wide, a space 4: widths grow with the length of the text, as a font's do. */
float blockWidth (const juce::String& text)
{
    float width = 0.0f;

    // Sums the width of each character: "Warm Bus" is 7 × 10 + 4 = 74.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        width += p.getAndAdvance() == ' ' ? 4.0f : 10.0f;

    return width;
}

/** The fit done one character at a time, as the result must stand. */
juce::String fitOneByOne (const juce::String& text, float room)
{
    if (blockWidth (text) <= room)
        return text;

    auto name = text;

    // Stops at one character even when that still does not fit: "Warm" at 39 drops to "W" and
    // gives "W...", which is 40 wide.
    while (name.length() >= 2 && blockWidth (name + "...") > room)
        name = name.dropLastCharacters (1);

    // trimEnd keeps a blank off the dots: "Warm Bus Glue" at 74 stops at "Warm " (44 + 30 = 74)
    // and gives "Warm...".
    return name.trimEnd() + "...";
}

struct FitCase
{
    const char* label;
    const char* text;
    float room;
};

class FitWithDots : public ::testing::TestWithParam<FitCase>
{
};

TEST_P (FitWithDots, GivesWhatDroppingOneCharacterAtATimeGives)
{
    const auto& c = GetParam();
    const auto fitted = vorn::fitWithDots (c.text, c.room, blockWidth);

    EXPECT_EQ (fitted, fitOneByOne (c.text, c.room));
    EXPECT_FALSE (fitted.endsWith (" ...")) << fitted;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, FitWithDots,
    ::testing::Values (FitCase{ "FitsWhole", "Warm Bus", 200.0f }, FitCase{ "FitsExactly", "Warm", 40.0f },
                       FitCase{ "OneTooWide", "Warm", 39.0f }, FitCase{ "BlankBeforeTheDots", "Warm Bus Glue", 84.0f },
                       FitCase{ "NothingFits", "Warm Bus", 5.0f }, FitCase{ "NoRoomAtAll", "Warm Bus", -20.0f },
                       FitCase{ "OneCharacter", "W", 3.0f }, FitCase{ "Empty", "", -1.0f },
                       FitCase{ "Long", "A very long preset name with many words", 150.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST (FitWithDotsMeasurements, AHundredThousandCharactersTakeAboutTwentyMeasurements)
{
    const auto name = juce::String::repeatedString ("n", 100000);
    int measurements = 0;
    const auto fitted = vorn::fitWithDots (name, 238.0f,
                                           [&measurements] (const juce::String& text)
                                           {
                                               ++measurements;
                                               return blockWidth (text);
                                           });

    // With 238 of room, the name may take 238 − 30 = 208. Twenty characters (200 + 30 = 230) fit,
    // and 21 (240) do not.
    EXPECT_EQ (fitted, juce::String::repeatedString ("n", 20) + "...");
    // Halving 100000 candidate lengths takes about 17 steps, so 20 measurements allow a search but
    // not a drop of one character at a time.
    EXPECT_LE (measurements, 20);
}

} // namespace
