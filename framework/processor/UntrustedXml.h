#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vorn
{

/** Parses XML that came from elsewhere (a shared preset file) from its text.

    Two kinds of document are refused before the parser sees them, because JUCE's parser recurses on
    them until the stack runs out: one with a document type definition (an entity can name itself; an
    external one can also pull in another file's content), and one with more than maxMarkupOpenings '<'
    characters, which bounds how deeply its elements can nest. Neither is ever written by the framework.
    Null when the text is refused or does not parse. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Far more elements than any preset holds, and few enough that the nesting they allow is harmless. */
constexpr int maxMarkupOpenings = 1024;

} // namespace vorn
