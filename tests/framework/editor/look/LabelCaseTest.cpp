/*
 * Checks toLabelCase against a table. Ordinary words become lower case. Unit names, short all-caps
 * marks such as OFF or AUTO, and tokens with digits or slashes stay as written. Spacing and empty
 * text pass through unchanged, while AUTOS and Db are lowered.
 */
#include "framework/editor/look/LabelCase.h"

#include <gtest/gtest.h>

namespace
{

TEST (LabelCase, LowerCasesWordsButKeepsUnitsAndShortMarks)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        { "Tape Speed", "tape speed" },
        { "OUTPUT dB", "output dB" },
        { "A/B", "A/B" },
        { "OFF", "OFF" },
        { "Hiss LEVEL", "hiss level" },
        { "16x", "16x" },
        { "Head  Bump", "head  bump" },
        { " Wow ", " wow " },
        { "", "" },
        { "Gain Hz kHz dBTP LUFS LU", "gain Hz kHz dBTP LUFS LU" },
        { "DB HZ", "DB HZ" },
        { "Db", "db" },
        { "AUTO", "AUTO" },
        { "AUTOS", "autos" },
        { "2.5", "2.5" },
        { "IPS15", "IPS15" },
        { "Mix%", "mix%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vorn::toLabelCase (c.text), juce::String (c.expected)) << "\"" << c.text << "\"";
}

} // namespace
