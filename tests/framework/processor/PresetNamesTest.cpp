#include "framework/processor/PresetNames.h"

#include "support/UnicodeText.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::fromCodePoints;

struct CutCase
{
    const char* name;
    juce::String tail; // after 254 plain letters, so that the limit falls inside it
    juce::String kept; // what of it survives
};

class CleanPresetName : public ::testing::TestWithParam<CutCase>
{
};

// A name from outside is cut to the limit at the end of a character as the reader sees it: a letter keeps its
// accent, an emoji sequence stays whole or goes whole.
TEST_P (CleanPresetName, CutsALongNameBetweenTwoGraphemes)
{
    const auto start = juce::String::repeatedString ("a", vorn::maxPresetNameLength - 1);
    const auto cleaned = vorn::cleanPresetName (start + GetParam().tail);

    EXPECT_EQ (cleaned, start + GetParam().kept);
    EXPECT_LE (cleaned.length(), vorn::maxPresetNameLength);
}

INSTANTIATE_TEST_SUITE_P (
    Names, CleanPresetName,
    ::testing::Values (CutCase{ "PlainLetters", "bcd", "b" },
                       CutCase{ "LetterAndAccent", fromCodePoints ({ 'e', 0x301 }), {} },
                       CutCase{ "AccentFitsAfterALetter", fromCodePoints ({ 0x301, 'b' }), fromCodePoints ({ 0x301 }) },
                       CutCase{ "FamilyEmoji", fromCodePoints ({ 0x1f468, 0x200d, 0x1f469, 0x200d, 0x1f467 }), {} },
                       CutCase{ "Flag", fromCodePoints ({ 0x1f1e9, 0x1f1ea }), {} },
                       CutCase{ "ThumbWithSkinTone", fromCodePoints ({ 0x1f44d, 0x1f3fd }), {} }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (CleanPresetNameShort, KeepsAShortNameWholeLessItsControlCharacters)
{
    EXPECT_EQ (vorn::cleanPresetName ("Warm\tbus\n"), "Warmbus");
    const auto family = fromCodePoints ({ 0x1f468, 0x200d, 0x1f469 });
    EXPECT_EQ (vorn::cleanPresetName (family), family);
}

} // namespace
