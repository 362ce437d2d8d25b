#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vorn
{

/** A character's Grapheme_Cluster_Break property, with Extended_Pictographic (which only characters of
    the property "Other" carry) as a value of its own. */
enum class GraphemeBreak : std::uint8_t
{
    other,
    cr,
    lf,
    control,
    extend,
    zwj,
    regionalIndicator,
    prepend,
    spacingMark,
    l,
    v,
    t,
    lv,
    lvt,
    extendedPictographic
};

struct GraphemeBreakRange
{
    juce::juce_wchar first, last;
    GraphemeBreak value;
};

/** Every character that is not "other", as sorted ranges that do not overlap (GraphemeBreakTable.cpp,
    made from the Unicode Character Database). */
extern const GraphemeBreakRange graphemeBreakRanges[];
extern const size_t numGraphemeBreakRanges;

} // namespace vorn
