/*
 * Checks vorn::parseUntrustedXml against a table of short documents, each saying whether a
 * non-null element is expected, and adds two tests for an attribute repeated through its base64
 * form and for the length bound. The table expects a processing instruction or comment in the
 * prolog to be accepted, a comment inside an element to be accepted, and an instruction inside an
 * element to be refused. It also expects refusal for duplicated attributes, a document type
 * declaration, values with huge exponents or a 67-digit mantissa, and the most negative int and
 * int64 texts.
 */
#include "framework/processor/UntrustedXml.h"

#include <gtest/gtest.h>

namespace
{
// One table row: name becomes the test's suffix, and parses is the expected outcome.
struct UntrustedTextCase
{
    const char* name;
    const char* text;
    bool parses;
};

class UntrustedXmlText : public ::testing::TestWithParam<UntrustedTextCase>
{
};

TEST_P (UntrustedXmlText, ParsesOnlyWhatTheParserAndItsReadersHandleSafely)
{
    // Success is judged only by whether the parser returns an element, not by what the element
    // holds.
    const auto document = vorn::parseUntrustedXml (juce::String::fromUTF8 (GetParam().text));
    EXPECT_EQ (document != nullptr, GetParam().parses);
}

// The lambda turns each case's name into the test name, so gtest needs the names to be unique
// identifiers. The exponent cases show the numeric checks also apply after entity expansion
// (HugeExponentFromEntities) and with leading blanks, that a four-digit exponent still passes, and
// that "e99999999999" starting free text is accepted.
INSTANTIATE_TEST_SUITE_P (
    Documents, UntrustedXmlText,
    ::testing::Values (
        UntrustedTextCase{
            "WrittenByTheFramework",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<SNAPSHOT plugin=\"Tape\" formatVersion=\"1\">"
            "<PARAM id=\"hiss\" value=\"-12.5\"/><PARAM id=\"wow\" value=\"1.0e-5\"/>"
            "<PARAM id=\"big\" value=\"1781234567890\"/></SNAPSHOT>",
            true },
        UntrustedTextCase{ "InstructionsAndCommentsInTheProlog",
                           "<?xml version=\"1.0\"?><!-- a --><?style x?> <SNAPSHOT a=\"1\"/>", true },
        UntrustedTextCase{ "InstructionThenTextInAnElement", "<SNAPSHOT><?x?>y</SNAPSHOT>", false },
        UntrustedTextCase{ "InstructionThenEntityInAnElement", "<SNAPSHOT> <?x?>&amp;</SNAPSHOT>", false },
        UntrustedTextCase{ "InstructionBetweenElements", "<SNAPSHOT><PARAM/><?x?><PARAM/></SNAPSHOT>", false },
        UntrustedTextCase{ "UnterminatedInstruction", "<SNAPSHOT><?x y</SNAPSHOT>", false },
        UntrustedTextCase{ "CommentThenTextInAnElement", "<SNAPSHOT><!--x-->y</SNAPSHOT>", true },
        UntrustedTextCase{ "DuplicatedAttribute", "<SNAPSHOT><PARAM id=\"hiss\" value=\"3\" value=\"7\"/></SNAPSHOT>",
                           false },
        UntrustedTextCase{ "HugeExponent", "<PARAM id=\"hiss\" value=\"1e99999999999\"/>", false },
        UntrustedTextCase{ "HugeNegativeExponent", "<PARAM value=\" -1.5E-99999999999\"/>", false },
        UntrustedTextCase{ "HugeExponentFromEntities", "<PARAM value=\"&#x31;e99999999999\"/>", false },
        UntrustedTextCase{ "FourDigitExponent", "<PARAM value=\"1e-0300\"/>", true },
        UntrustedTextCase{ "OverlongMantissa",
                           "<PARAM value=\"1234567890123456789012345678901234567890123456789012345678901234567\"/>",
                           false },
        UntrustedTextCase{ "MostNegativeInt", "<SNAPSHOT formatVersion=\"-2147483648\"/>", false },
        UntrustedTextCase{ "MostNegativeInt64", "<SNAPSHOT formatVersion=\"-9223372036854775808\"/>", false },
        UntrustedTextCase{ "WordsWithAnE", "<SNAPSHOT description=\"e99999999999 x\"/>", true },
        UntrustedTextCase{ "DocumentType", "<!DOCTYPE S><SNAPSHOT/>", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (UntrustedXml, RefusesAnAttributeDuplicatedThroughItsBase64Form)
{
    // One byte, "7", base64-encoded, so base64:value carries a real value.
    const auto encoded = juce::MemoryBlock ("7", 1).toBase64Encoding();

    // The base64 form alone is accepted, but together with a plain value it is refused, so the
    // parser counts both spellings as the same attribute.
    EXPECT_NE (vorn::parseUntrustedXml ("<PARAM id=\"hiss\" base64:value=\"" + encoded + "\"/>"), nullptr);
    EXPECT_EQ (vorn::parseUntrustedXml ("<PARAM id=\"hiss\" value=\"3\" base64:value=\"" + encoded + "\"/>"), nullptr);
}

TEST (UntrustedXml, RefusesTextLongerThanItsBound)
{
    juce::String padding;
    // The padding is exactly maxUntrustedXmlLength spaces, and it is appended to the 11 characters
    // of "<SNAPSHOT/>".
    padding = padding.paddedRight (' ', vorn::maxUntrustedXmlLength);

    // Dropping 16 spaces leaves a total of the bound minus 5, which is accepted, and so is
    // trailing whitespace after the root.
    EXPECT_NE (vorn::parseUntrustedXml ("<SNAPSHOT/>" + padding.dropLastCharacters (16)), nullptr);
    // The full padding makes the bound plus 11 characters, one over enough to be refused.
    EXPECT_EQ (vorn::parseUntrustedXml ("<SNAPSHOT/>" + padding), nullptr);
}

} // namespace
