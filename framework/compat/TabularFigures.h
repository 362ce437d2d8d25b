#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn::compat
{

/** Tabular figures without OpenType features.

    JUCE 7 applies no OpenType features, so the tnum setting of newer JUCE versions cannot be asked for.
    Instead the build prepares a tabular twin of each face that needs one (its character map sends the
    digits to the face's tabular glyphs), and the font cache hands out the twin when tabular figures are
    asked for. With JUCE 8 the twins go and the font getters set the tnum feature on the plain face.
*/

/** True when every digit 0 to 9 has the same advance in the font. */
bool hasTabularFigures (const juce::Font& font);

} // namespace vorn::compat
