/*
 * Lazily loads the typefaces embedded in the binary, one per font slot, through a single
 * process-wide cache. Two parallel tables map each slot to its font data: one for the regular
 * faces and one for the tabular twins. getTypeface picks the tabular table only when a twin exists
 * for that slot, and falls back to the regular face otherwise. Each typeface is created from
 * memory on its first request and kept for every later call.
 */
#include "FontCache.h"

#include <BinaryData.h>

namespace vorn
{

namespace
{
// A view of compiled-in font bytes; the default null pointer and size 0 mark a slot that has no
// font.
struct EmbeddedFont
{
    const char* data = nullptr;
    int size = 0;
};

const std::array<EmbeddedFont, FontCache::numSlots>& embeddedFonts()
{
    // A function-local static, so the table is built once, on the first call.
    static const std::array<EmbeddedFont, FontCache::numSlots> fonts{
        EmbeddedFont{ BinaryData::GeistRegular_ttf, BinaryData::GeistRegular_ttfSize },
        EmbeddedFont{ BinaryData::GeistMedium_ttf, BinaryData::GeistMedium_ttfSize },
        EmbeddedFont{ BinaryData::GeistSemiBold_ttf, BinaryData::GeistSemiBold_ttfSize },
        EmbeddedFont{ BinaryData::GeistBold_ttf, BinaryData::GeistBold_ttfSize },
        EmbeddedFont{ BinaryData::GeistExtraBold_ttf, BinaryData::GeistExtraBold_ttfSize },
        EmbeddedFont{ BinaryData::RobotoCondensedMedium_ttf, BinaryData::RobotoCondensedMedium_ttfSize },
        EmbeddedFont{ BinaryData::RobotoCondensedBold_ttf, BinaryData::RobotoCondensedBold_ttfSize },
        EmbeddedFont{ BinaryData::InterRegular_ttf, BinaryData::InterRegular_ttfSize },
        EmbeddedFont{ BinaryData::InterMedium_ttf, BinaryData::InterMedium_ttfSize },
        EmbeddedFont{ BinaryData::InterSemiBold_ttf, BinaryData::InterSemiBold_ttfSize },
        EmbeddedFont{ BinaryData::InterBold_ttf, BinaryData::InterBold_ttfSize },
        EmbeddedFont{ BinaryData::SedgwickAveRegular_ttf, BinaryData::SedgwickAveRegular_ttfSize },
        EmbeddedFont{ BinaryData::SedgwickAveDisplayRegular_ttf, BinaryData::SedgwickAveDisplayRegular_ttfSize },
    };
    return fonts;
}

// The tabular twins; slots without one stay empty.
const std::array<EmbeddedFont, FontCache::numSlots>& embeddedTabularFonts()
{
    static const std::array<EmbeddedFont, FontCache::numSlots> fonts{
        EmbeddedFont{ BinaryData::GeistRegularTabular_ttf, BinaryData::GeistRegularTabular_ttfSize },
        EmbeddedFont{ BinaryData::GeistMediumTabular_ttf, BinaryData::GeistMediumTabular_ttfSize },
        EmbeddedFont{ BinaryData::GeistSemiBoldTabular_ttf, BinaryData::GeistSemiBoldTabular_ttfSize },
        EmbeddedFont{ BinaryData::GeistBoldTabular_ttf, BinaryData::GeistBoldTabular_ttfSize },
        EmbeddedFont{ BinaryData::GeistExtraBoldTabular_ttf, BinaryData::GeistExtraBoldTabular_ttfSize },
        EmbeddedFont{ BinaryData::RobotoCondensedMediumTabular_ttf, BinaryData::RobotoCondensedMediumTabular_ttfSize },
        EmbeddedFont{ BinaryData::RobotoCondensedBoldTabular_ttf, BinaryData::RobotoCondensedBoldTabular_ttfSize },
    };
    return fonts;
}

// Creates the typeface only while the slot's cached pointer is still null, then stores it, so
// every later request for that slot gets the same typeface.
juce::Typeface::Ptr load (juce::Typeface::Ptr& cached, const EmbeddedFont& font)
{
    if (cached == nullptr)
        cached = juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);

    return cached;
}
} // namespace

FontCache* FontCache::instance = nullptr;

FontCache::~FontCache()
{
    // Cleared before the typefaces go, so nothing can reach a half-destroyed cache.
    instance = nullptr;
}

// Created on the first call; every later call returns that same cache.
FontCache& FontCache::getInstance()
{
    if (instance == nullptr)
        instance = new FontCache();

    return *instance;
}

bool FontCache::hasTabularTwin (Slot slot)
{
    // The range test comes first, so an out-of-range slot yields false without indexing the table.
    return slot >= 0 && slot < numSlots && embeddedTabularFonts()[(size_t) slot].data != nullptr;
}

juce::Typeface::Ptr FontCache::getTypeface (Slot slot, bool tabular)
{
    jassert (slot >= 0 && slot < numSlots);
    // With assertions off, a bad slot is clamped rather than read out of bounds: a negative one
    // maps to the first slot, one past the end to the last.
    const auto index = (size_t) juce::jlimit (0, numSlots - 1, (int) slot);

    // A tabular request on a slot whose twin entry is empty falls through to the regular face
    // below.
    if (tabular && hasTabularTwin ((Slot) index))
        return load (tabularTypefaces[index], embeddedTabularFonts()[index]);

    return load (typefaces[index], embeddedFonts()[index]);
}

} // namespace vorn
