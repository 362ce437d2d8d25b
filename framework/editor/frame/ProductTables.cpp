/*
 * Maps a product word to its display name and its glyph. The name table is matched
 * case-sensitively, while the glyph table is keyed by lower-case words, so makeProductGlyph lowers
 * the word before its lookup and falls back to the brand mark on a miss. Both tables are
 * function-local statics, built once on first use.
 */
#include "framework/editor/frame/ProductTables.h"

#include <map>

namespace vorn
{

namespace
{
juce::Path makeTapeGlyph()
{
    juce::Path path;
    // The two reels with their hubs, and the tape running below them.
    path.addEllipse (2.5f, 4.5f, 8.5f, 8.5f);
    path.addEllipse (13.0f, 4.5f, 8.5f, 8.5f);
    path.addEllipse (5.7f, 7.7f, 2.1f, 2.1f);
    path.addEllipse (16.2f, 7.7f, 2.1f, 2.1f);
    path.startNewSubPath (6.8f, 13.0f);
    path.lineTo (8.8f, 19.0f);
    path.lineTo (15.2f, 19.0f);
    path.lineTo (17.2f, 13.0f);
    return path;
}

using GlyphMaker = juce::Path (*)();

// The table holds function pointers rather than paths, so each lookup builds a fresh Path that the
// caller may change freely.
const std::map<juce::String, GlyphMaker>& glyphTable()
{
    static const std::map<juce::String, GlyphMaker> table{ { "tape", &makeTapeGlyph } };
    return table;
}
} // namespace

juce::String productDisplayName (const juce::String& productWord)
{
    static const std::map<juce::String, juce::String> table{ { "Tape", "Tape Machine" } };

    const auto found = table.find (productWord);
    // An unknown word comes back unchanged: "Reverb" gives "Reverb", and "tape" in lower case
    // misses too, since this table is case-sensitive.
    return found != table.end() ? found->second : productWord;
}

juce::Path makeProductGlyph (const juce::String& productWord)
{
    const auto& table = glyphTable();
    const auto found = table.find (productWord.toLowerCase());
    return found != table.end() ? found->second() : makeBrandMark();
}

juce::Path makeBrandMark()
{
    juce::Path path;
    // A leaning shield-like outline, wider at the top, ...
    path.startNewSubPath (4.0f, 8.0f);
    path.lineTo (8.0f, 6.5f);
    path.lineTo (12.0f, 7.0f);
    path.lineTo (16.5f, 6.0f);
    path.lineTo (19.5f, 8.5f);
    path.lineTo (19.0f, 12.5f);
    path.lineTo (17.0f, 16.5f);
    path.lineTo (13.5f, 19.5f);
    path.lineTo (10.0f, 20.0f);
    path.lineTo (6.5f, 18.0f);
    path.lineTo (4.5f, 14.5f);
    path.lineTo (3.5f, 11.0f);
    path.closeSubPath();
    // ... and two short strokes crossing above its right end.
    path.startNewSubPath (16.0f, 1.5f);
    path.lineTo (21.0f, 4.5f);
    path.startNewSubPath (21.0f, 1.5f);
    path.lineTo (16.0f, 4.5f);
    return path;
}

} // namespace vorn
