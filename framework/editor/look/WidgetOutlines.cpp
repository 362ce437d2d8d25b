/*
 * Paints the framework's focus rings and inset rims as single rounded-rectangle strokes. The ring
 * colour comes from currentPalette() at each call, so it follows the active skin.
 */
#include "WidgetOutlines.h"

#include "Palette.h"

namespace vorn
{

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    const auto& palette = currentPalette();
    g.setColour (palette.skin == (int) Skin::instrument ? palette[Palette::text] : palette.accent.primary);

    // Grows the area by 3 px on every side, so a 20 × 10 area gives a 26 × 16 ring; the jmax
    // guards keep a negative size from reaching the stroke.
    const auto ring =
        juce::Rectangle<float> (area.getX() - 3.0f, area.getY() - 3.0f, juce::jmax (area.getWidth() + 6.0f, 0.0f),
                                juce::jmax (area.getHeight() + 6.0f, 0.0f));
    g.drawRoundedRectangle (ring, cornerRadius + 3.0f, 2.0f);
}

void drawFocusRingOnOutline (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    // Shrinking by 3 px cancels drawFocusRing's 3 px growth, so the ring traces the original
    // outline; radii under 3 come back as 3 rather than the original.
    drawFocusRing (g, area.reduced (3.0f), juce::jmax (cornerRadius - 3.0f, 0.0f));
}

void drawInsetRim (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float amount)
{
    // Written negated so that a NaN amount also draws nothing.
    if (! (amount > 0.001f))
        return;

    // Alpha grows with the amount at 0.16 per unit: 2 gives 0.32, and 6.25 and above give full
    // black.
    g.setColour (juce::Colours::black.withAlpha (juce::jmin (amount * 0.16f, 1.0f)));
    // The half-pixel inset keeps the 1 px stroke centred inside the area's edge instead of
    // straddling it.
    const auto rim =
        juce::Rectangle<float> (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (area.getWidth() - 1.0f, 0.0f),
                                juce::jmax (area.getHeight() - 1.0f, 0.0f));
    g.drawRoundedRectangle (rim, cornerRadius, 1.0f);
}

} // namespace vorn
