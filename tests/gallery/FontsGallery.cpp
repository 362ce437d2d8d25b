/*
 * Renders two pictures of the embedded fonts from FontCache. The first shows every slot's
 * typeface, labelled with the name and style it reports and drawn at two sizes over a sample that
 * includes the U+2212 minus. The second sets proportional and tabular digits side by side, with a
 * red guide at the width of "0000". Both are drawn straight into plain images at one pixel per
 * logical pixel and registered as static gallery pictures.
 */
#include "Gallery.h"

#include "framework/compat/TabularFigures.h"
#include "framework/editor/look/FontCache.h"
#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/TextDrawing.h"

namespace
{
using vorn::FontCache;

// Value texts write the minus sign as U+2212, so every face must have it.
const juce::String sample (juce::CharPointer_UTF8 ("Quarn Tape Machine: Wow 0.35% Hiss \xe2\x88\x92"
                                                   "62 dB 16x"));

// Each embedded typeface at two sizes, with its names as the file gives them.
juce::Image renderTypefaces()
{
    const auto rowHeight = 70;
    // One 70-pixel row per slot, plus 10 pixels above the first row and 10 below the last.
    juce::Image image (juce::Image::ARGB, 960, 20 + FontCache::numSlots * rowHeight, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    for (auto slot = 0; slot < FontCache::numSlots; ++slot)
    {
        const auto typeface = FontCache::getInstance().getTypeface ((FontCache::Slot) slot);
        const auto top = 10 + slot * rowHeight;

        g.setColour (juce::Colours::grey);
        g.setFont (vorn::uiFont (11.0f, 1, false));
        vorn::drawTextLine (g, typeface->getName() + " " + typeface->getStyle(), 10, top + 12,
                            juce::Justification::left);

        g.setColour (juce::Colours::black);
        // The small and large samples sit at baselines 30 and 62 within the row, below the grey
        // label at 12.
        for (const auto& [height, baseline] : { std::pair{ 14.0f, 30 }, std::pair{ 28.0f, 62 } })
        {
            g.setFont (juce::Font (typeface).withHeight (height));
            vorn::drawTextLine (g, sample, 10, top + baseline, juce::Justification::left);
        }
    }

    return image;
}

const gallery::Registrar typefaces ("fonts-typefaces", renderTypefaces);

// Proportional and tabular digits of the faces that have both: in the tabular column every number of four
// digits ends at the same guide.
juce::Image renderFigures()
{
    const juce::StringArray numbers{ "1111", "0000", "1.01", "98.6" };
    // Covers the slots in enum order up to and including robotoCondensedBold.
    const auto faces = (int) FontCache::robotoCondensedBold + 1;
    const auto rowHeight = 140;
    juce::Image image (juce::Image::ARGB, 640, 20 + faces * rowHeight, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    for (auto slot = 0; slot < faces; ++slot)
    {
        const auto top = 10 + slot * rowHeight;

        for (const auto tabular : { false, true })
        {
            const auto typeface = FontCache::getInstance().getTypeface ((FontCache::Slot) slot, tabular);
            const auto font = juce::Font (typeface).withHeight (24.0f);
            // The proportional column starts at x 10 and the tabular column at x 330.
            const auto left = tabular ? 330 : 10;

            g.setColour (juce::Colours::grey);
            g.setFont (vorn::uiFont (11.0f, 1, false));
            vorn::drawTextLine (g,
                                typeface->getName() + " " + typeface->getStyle()
                                    + (tabular ? ", tabular" : ", proportional")
                                    + (vorn::compat::hasTabularFigures (font) ? ": even digits" : ""),
                                left, top + 12, juce::Justification::left);

            g.setColour (juce::Colours::red.withAlpha (0.6f));
            // The guide sits at the measured width of "0000" from the column's left edge. It runs
            // from just under the label to near the bottom of the 140-pixel row.
            g.drawVerticalLine (left + (int) std::round (font.getStringWidthFloat ("0000")), (float) top + 16,
                                (float) top + 130);

            g.setColour (juce::Colours::black);
            g.setFont (font);
            for (auto i = 0; i < numbers.size(); ++i)
                vorn::drawTextLine (g, numbers[i], left, top + 42 + i * 28, juce::Justification::left);
        }
    }

    return image;
}

const gallery::Registrar figures ("fonts-tabular-figures", renderFigures);

} // namespace
