#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vorn
{

/** Parses XML that came from elsewhere (a shared preset file, a host's state block) from its text.

    JUCE's parser is not written for hostile input, so some documents are refused before it sees them:
    - one with a document type definition: an entity can name itself (the parser recurses until the stack
      runs out), and an external one can pull in another file's content;
    - one with more than maxMarkupOpenings '<' characters, which bounds how deeply its elements can nest,
      or longer than maxUntrustedXmlLength characters, which bounds the parser's work;
    - one with a processing instruction after the prolog: one followed by text inside an element sends the
      parser round the same characters for ever.
    And some are refused after it, because what they hold would mislead the code that reads them:
    - an element with the same attribute twice ("base64:" names included): readers take the first,
      ValueTree writes out the last;
    - an attribute whose text starts with a number JUCE cannot read safely: a mantissa longer than
      maxNumberLength, an exponent of more than maxExponentDigits digits (its int overflows), or the most
      negative int or int64 (negating it overflows).
    None of these is ever written by the framework. Null when the text is refused or does not parse. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Far more elements than any preset holds, and few enough that the nesting they allow is harmless. */
constexpr int maxMarkupOpenings = 1024;

/** Longer than any preset file may be (1 MB) and than any saved state grows. */
constexpr int maxUntrustedXmlLength = 4 * 1024 * 1024;

/** More digits than any double needs to round-trip, with room for leading zeros. */
constexpr int maxNumberLength = 64;

/** Every finite double's exponent fits in three digits. */
constexpr int maxExponentDigits = 4;

} // namespace vorn
