#include "framework/processor/UntrustedXml.h"

#include <algorithm>
#include <vector>

namespace vorn
{

namespace
{
using CharPointer = juce::String::CharPointerType;

bool startsWith (CharPointer p, const char* prefix)
{
    return p.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

/** Where the document element may start: past white space, comments and processing instructions (the
    XML declaration among them). */
CharPointer skipProlog (CharPointer p)
{
    for (;;)
    {
        p = p.findEndOfWhitespace();

        const char* closing = startsWith (p, "<?") ? "?>" : startsWith (p, "<!--") ? "-->" : nullptr;

        if (closing == nullptr)
            return p;

        const auto end = p.indexOf (juce::CharPointer_ASCII (closing));

        if (end < 0)
            return p;

        p += end + (int) std::strlen (closing);
    }
}

bool isRefusedText (const juce::String& text)
{
    if (text.length() > maxUntrustedXmlLength || text.containsIgnoreCase ("<!DOCTYPE"))
        return true;

    int openings = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() == '<' && ++openings > maxMarkupOpenings)
            return true;

    return skipProlog (text.getCharPointer()).indexOf (juce::CharPointer_ASCII ("<?")) >= 0;
}

/** True when the digits from p, read as JUCE's integer parsers do, wrap to the most negative int or int64,
    whose negation overflows. */
bool wrapsToMostNegative (CharPointer p)
{
    juce::uint32 small = 0;
    juce::uint64 large = 0;

    while (p.isDigit())
    {
        const auto digit = (juce::uint32) (p.getAndAdvance() - '0');
        small = small * 10 + digit;
        large = large * 10 + digit;
    }

    return small == 0x80000000u || large == 0x8000000000000000ull;
}

/** Whether JUCE's number parsing (String::getDoubleValue, getIntValue, getLargeIntValue) reads this text
    safely. Text that does not start with a number reads as 0 and is safe. */
bool isSafeNumberText (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    if (negative && wrapsToMostNegative (p))
        return false;

    int mantissaLength = 0;
    bool anyDigit = false;

    for (; p.isDigit() || *p == '.'; ++p)
    {
        anyDigit = anyDigit || p.isDigit();

        if (++mantissaLength > maxNumberLength)
            return false;
    }

    if (! anyDigit || (*p != 'e' && *p != 'E'))
        return true;

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    for (int digits = 0; p.isDigit(); ++p)
        if (++digits > maxExponentDigits)
            return false;

    return true;
}

/** No attribute twice (as ValueTree names them, so "base64:x" is "x"), and only numbers JUCE reads safely. */
bool hasSafeAttributes (const juce::XmlElement& element, std::vector<const void*>& names)
{
    juce::NamedValueSet attributes;
    attributes.setFromXmlAttributes (element);

    names.clear();

    for (const auto& attribute : attributes)
    {
        if (attribute.value.isString() && ! isSafeNumberText (attribute.value.toString()))
            return false;

        names.push_back (attribute.name.getCharPointer().getAddress());
    }

    std::sort (names.begin(), names.end());
    return std::adjacent_find (names.begin(), names.end()) == names.end();
}

bool hasSafeAttributesThroughout (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> pending{ &root };
    std::vector<const void*> names;

    while (! pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();

        if (! hasSafeAttributes (*element, names))
            return false;

        for (const auto* child : element->getChildIterator())
            pending.push_back (child);
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (isRefusedText (text))
        return nullptr;

    auto document = juce::parseXML (text);

    if (document == nullptr || ! hasSafeAttributesThroughout (*document))
        return nullptr;

    return document;
}

} // namespace vorn
