#include "framework/processor/UntrustedXml.h"

namespace vorn
{

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    int openings = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() == '<' && ++openings > maxMarkupOpenings)
            return nullptr;

    return juce::parseXML (text);
}

} // namespace vorn
