#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{

/** The display name of a product of the family, by its product word (compared case-sensitively): "Tape"
    reads "Tape Machine". A word the family does not know is returned as it is. Thread-safe. */
juce::String productDisplayName (const juce::String& productWord);

/** The product's glyph, a stroked path in a 24 x 24 unit box, looked up by the lower-cased product word;
    an unknown word gets the brand mark. */
juce::Path makeProductGlyph (const juce::String& productWord);

/** The maker's small brand mark, a stroked path in a 24 x 24 unit box: a closed outline with two short
    crossing strokes above its right end. */
juce::Path makeBrandMark();

} // namespace vorn
