#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vorn
{

/** The process-wide cache of the typefaces embedded in the module.

    Each slot is loaded from its embedded data on its first request and keeps its typeface until JUCE's
    shutdown deletes the cache; every request returns a new reference to the cached typeface. The Geist and
    Roboto Condensed slots also hold a tabular twin, the same face with tabular digits (see
    compat/TabularFigures.h). Message thread only; there is no lock.
*/
class FontCache : public juce::DeletedAtShutdown
{
public:
    enum Slot
    {
        geistRegular = 0,
        geistMedium,
        geistSemiBold,
        geistBold,
        geistExtraBold,
        robotoCondensedMedium,
        robotoCondensedBold,
        interRegular,
        interMedium,
        interSemiBold,
        interBold,
        sedgwickAve,
        sedgwickAveDisplay,
        numSlots
    };

    ~FontCache() override;

    /** The cache, created on the first call. */
    static FontCache& getInstance();

    /** The typeface of the slot; with `tabular`, its tabular twin where the slot has one. */
    juce::Typeface::Ptr getTypeface (Slot slot, bool tabular = false);

    /** True when the slot has a tabular twin. */
    static bool hasTabularTwin (Slot slot);

private:
    FontCache() = default;

    std::array<juce::Typeface::Ptr, numSlots> typefaces;
    std::array<juce::Typeface::Ptr, numSlots> tabularTypefaces;

    static FontCache* instance;

    JUCE_DECLARE_NON_COPYABLE (FontCache)
};

} // namespace vorn
