#pragma once

#include "framework/processor/GraphemeBreakTable.h"

namespace vorn
{

/** What a reader counts as one character: a letter with its accents, an emoji sequence, a flag, a Hangul
    syllable, CR LF (Unicode's extended grapheme clusters). */
GraphemeBreak graphemeBreakOf (juce::juce_wchar c) noexcept;

/** Walks text one code point at a time and tells where a new grapheme begins. */
class GraphemeBoundaries
{
public:
    /** True when a grapheme begins at the next code point (always at the first). */
    bool startsGrapheme (juce::juce_wchar next) noexcept;

private:
    bool first = true;
    GraphemeBreak previous = GraphemeBreak::other;
    int regionalIndicatorsInARow = 0;
    bool pictographThenExtends = false; // the text so far ends in an emoji followed by nothing but Extend
    bool joinerAfterPictograph = false; // ... or in such a run followed by a zero-width joiner
};

/** The number of graphemes in the text. */
int countGraphemes (const juce::String& text);

/** The longest start of the text with at most maxCodePoints code points that ends between two graphemes. */
juce::String graphemePrefix (const juce::String& text, int maxCodePoints);

} // namespace vorn
