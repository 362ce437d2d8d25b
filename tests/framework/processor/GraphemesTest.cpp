/*
 * Tests grapheme counting, grapheme-bounded prefixes and the stateful boundary detector. The
 * inputs are fixed texts built from code points and, when the machine has it, Unicode's break test
 * file. Counting covers empty text, combining marks, joined emoji, flag pairs, Hangul, a spacing
 * mark and CR LF. A prefix is cut by a limit in code points and never splits a grapheme.
 */
#include "framework/processor/Graphemes.h"

#include "support/UnicodeText.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::fromCodePoints;

// Seven code points that form one grapheme, so ten copies count as ten.
const auto family = fromCodePoints ({ 0x1f468, 0x200d, 0x1f469, 0x200d, 0x1f467, 0x200d, 0x1f466 });
const auto accentedE = fromCodePoints ({ 'e', 0x301 });

struct GraphemeCase
{
    const char* name;
    juce::String text;
    int graphemes;
};

class GraphemeCount : public ::testing::TestWithParam<GraphemeCase>
{
};

TEST_P (GraphemeCount, CountsWhatAReaderSeesAsCharacters)
{
    EXPECT_EQ (vorn::countGraphemes (GetParam().text), GetParam().graphemes);
}

// Three regional indicators give 2 because the first two pair up and the odd third stands alone;
// LF CR is two graphemes although CR LF is one.
INSTANTIATE_TEST_SUITE_P (
    Texts, GraphemeCount,
    ::testing::Values (GraphemeCase{ "Empty", {}, 0 }, GraphemeCase{ "Ascii", "Warm bus", 8 },
                       GraphemeCase{ "LettersWithAccents", juce::String::repeatedString (accentedE, 65), 65 },
                       GraphemeCase{ "FamilyEmoji", juce::String::repeatedString (family, 10), 10 },
                       GraphemeCase{ "ThumbWithSkinTone", fromCodePoints ({ 0x1f44d, 0x1f3fd }), 1 },
                       GraphemeCase{ "TwoFlags", fromCodePoints ({ 0x1f1e9, 0x1f1ea, 0x1f1eb, 0x1f1f7 }), 2 },
                       GraphemeCase{ "ThreeRegionalIndicators", fromCodePoints ({ 0x1f1e9, 0x1f1ea, 0x1f1eb }), 2 },
                       GraphemeCase{ "HangulJamo", fromCodePoints ({ 0x1100, 0x1161, 0x11a8 }), 1 },
                       GraphemeCase{ "DevanagariWithSpacingMark", fromCodePoints ({ 0x915, 0x93f }), 1 },
                       GraphemeCase{ "CrLf", "\r\n", 1 }, GraphemeCase{ "LfCr", "\n\r", 2 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (GraphemePrefix, EndsBetweenGraphemesWithinTheLimit)
{
    // The limit counts code points. Three families are 21, so 13 fits one family of 7, 14 fits
    // exactly two, 6 fits none, and 21 or more returns all three.
    const auto families = juce::String::repeatedString (family, 3);
    EXPECT_EQ (vorn::graphemePrefix (families, 13), family);
    EXPECT_EQ (vorn::graphemePrefix (families, 14), family + family);
    EXPECT_EQ (vorn::graphemePrefix (families, 6), juce::String());
    EXPECT_EQ (vorn::graphemePrefix (families, 21), families);
    EXPECT_EQ (vorn::graphemePrefix (families, 100), families);

    const auto accents = juce::String::repeatedString (accentedE, 3);
    // Each accented e is two code points, so a limit of 5 keeps two and drops the third rather
    // than splitting it.
    EXPECT_EQ (vorn::graphemePrefix (accents, 5), accentedE + accentedE);
    EXPECT_EQ (vorn::graphemePrefix ("abc", 2), "ab");
    EXPECT_EQ (vorn::graphemePrefix ("abc", 0), "");
}

// Unicode's own cases, where the machine has the character database (Debian's unicode-data).
TEST (GraphemeBoundaries, AgreeWithUnicodesBreakTest)
{
    const juce::File cases ("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");

    if (! cases.existsAsFile())
        GTEST_SKIP() << "no " << cases.getFullPathName();

    juce::StringArray lines;
    cases.readLines (lines);
    int checked = 0;

    for (const auto& line : lines)
    {
        const auto body = line.upToFirstOccurrenceOf ("#", false, false).trim();

        if (body.isEmpty())
            continue;

        juce::StringArray tokens;
        tokens.addTokens (body, " \t", {});
        tokens.removeEmptyStrings();

        // "÷ 0020 × 0308 ÷": a mark before each code point tells whether a grapheme begins there.
        vorn::GraphemeBoundaries boundaries;
        juce::String found, expected;

        // Odd tokens are code points and the even token before each is its mark. A fresh detector
        // per line keeps state from leaking between cases, and the trailing mark is never
        // compared.
        for (int i = 1; i + 1 < tokens.size(); i += 2)
        {
            const auto c = (juce::juce_wchar) tokens[i].getHexValue32();
            expected << (tokens[i - 1] == juce::String::charToString (0xf7) ? "|" : "") << tokens[i] << " ";
            found << (boundaries.startsGrapheme (c) ? "|" : "") << tokens[i] << " ";
        }

        EXPECT_EQ (found, expected) << line;
        ++checked;
    }

    // Stops a file that parsed to almost nothing from passing vacuously.
    EXPECT_GT (checked, 500);
}

} // namespace
