/*
 * Splits text into user-perceived characters. graphemeBreakOf finds a code point's break property
 * by binary search in the sorted range table. GraphemeBoundaries applies the break rules one code
 * point at a time, keeping the previous property plus counters for regional-indicator runs and
 * pictograph-extend-joiner sequences. countGraphemes and graphemePrefix each feed the text's code
 * points in order through one fresh instance.
 */
#include "framework/processor/Graphemes.h"

#include <algorithm>

namespace vorn
{

GraphemeBreak graphemeBreakOf (juce::juce_wchar c) noexcept
{
    const auto* end = graphemeBreakRanges + numGraphemeBreakRanges;
    // upper_bound finds the first range starting after c, so only the range before it can hold c.
    // If there is none, or c lies past that range's last, the property is other.
    const auto* range =
        std::upper_bound (graphemeBreakRanges, end, c,
                          [] (juce::juce_wchar value, const GraphemeBreakRange& r) { return value < r.first; });

    if (range == graphemeBreakRanges || c > (range - 1)->last)
        return GraphemeBreak::other;

    return (range - 1)->value;
}

bool GraphemeBoundaries::startsGrapheme (juce::juce_wchar nextCharacter) noexcept
{
    using B = GraphemeBreak;
    const auto next = graphemeBreakOf (nextCharacter);
    const auto before = previous;

    const auto breaks = [&]
    {
        if (first)
            return true;

        if (before == B::cr && next == B::lf)
            return false;

        if (before == B::control || before == B::cr || before == B::lf)
            return true;

        if (next == B::control || next == B::cr || next == B::lf)
            return true;

        // Hangul syllables from their jamo.
        if (before == B::l && (next == B::l || next == B::v || next == B::lv || next == B::lvt))
            return false;

        if ((before == B::lv || before == B::v) && (next == B::v || next == B::t))
            return false;

        if ((before == B::lvt || before == B::t) && next == B::t)
            return false;

        // Extend, ZWJ and spacing marks attach to what precedes them, and nothing breaks right
        // after a prepend character.
        if (next == B::extend || next == B::zwj || next == B::spacingMark || before == B::prepend)
            return false;

        // Emoji joined into one picture.
        if (before == B::zwj && next == B::extendedPictographic && joinerAfterPictograph)
            return false;

        // Flags: regional indicators pair up from the start of their run.
        if (before == B::regionalIndicator && next == B::regionalIndicator && regionalIndicatorsInARow % 2 == 1)
            return false;

        return true;
    }();

    first = false;
    previous = next;
    // The counters are updated after the decision. With four indicators in a row, the 1st starts a
    // grapheme, the 2nd joins it (count 1), the 3rd starts a new one (count 2) and the 4th joins
    // it.
    regionalIndicatorsInARow = next == B::regionalIndicator ? regionalIndicatorsInARow + 1 : 0;
    // A joiner counts only when it follows a pictograph and any extends after it.
    joinerAfterPictograph = next == B::zwj && pictographThenExtends;
    pictographThenExtends = next == B::extendedPictographic || (next == B::extend && pictographThenExtends);
    return breaks;
}

int countGraphemes (const juce::String& text)
{
    GraphemeBoundaries boundaries;
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (boundaries.startsGrapheme (p.getAndAdvance()))
            ++count;

    return count;
}

juce::String graphemePrefix (const juce::String& text, int maxCodePoints)
{
    GraphemeBoundaries boundaries;
    int codePoints = 0;
    int lastBoundary = 0;

    // The loop reads up to maxCodePoints + 1 code points, so it can tell whether the code point at
    // index maxCodePoints starts a grapheme. Example: "abcd" with limit 3 gives lastBoundary 3 and
    // codePoints 4, returning "abc"; "abc" is returned whole.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && codePoints <= maxCodePoints; ++codePoints)
        if (boundaries.startsGrapheme (p.getAndAdvance()))
            lastBoundary = codePoints;

    // The whole text when it fits; else up to the last grapheme that begins at or before the limit.
    return codePoints <= maxCodePoints ? text : text.substring (0, lastBoundary);
}

} // namespace vorn
