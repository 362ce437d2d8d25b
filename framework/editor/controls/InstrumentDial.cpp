/*
 * Draws the instrument dial as a tick ring and then a cap, both sized from half the dial's width
 * (e) and driven by the state's hover, drag and value. The highlight accent comes from a copy of
 * the palette with the dial's own accent swapped in, so the caller's palette is left as it is.
 */
#include "framework/editor/controls/InstrumentDial.h"

namespace vorn
{

namespace
{

void drawTicks (juce::Graphics& g, const Palette& palette, const DialState& dial, juce::Colour accent, float e)
{
    // Eleven tick dots on the edge, lit between the origin and the value.
    const auto lift = juce::jmax (dial.hover, dial.drag);
    // A bipolar dial lights from the centre tick, so a value of 0.3 lights ticks 3 to 5.
    const auto origin = dial.bipolar ? 0.5f : 0.0f;
    const auto lo = juce::jmin (origin, dial.value);
    const auto hi = juce::jmax (origin, dial.value);
    // The stronger of hover and drag brightens the unlit dots from 18% up to 40% of the way
    // towards textDim.
    const auto unlit = palette[Palette::textMuted].interpolatedWith (palette[Palette::textDim], 0.18f + 0.22f * lift);
    // Large dials light their ticks in a darkened accent, the others in the text colour.
    const auto lit = dial.sizeClass == 0 ? accent.darker (0.2f) : palette[Palette::text];

    for (int i = 0; i <= 10; ++i)
    {
        const auto position = (float) i / 10.0f;
        const auto inside = juce::jmin (position - lo, hi - position);
        // Ticks fade in over 0.05 beyond the lit span. With a value of 0.78 from origin 0, tick 8
        // is 0.02 outside and gets 0.6. A zero-length span lights nothing.
        const auto amount = hi - lo > 0.0f ? juce::jlimit (0.0f, 1.0f, inside / 0.05f + 1.0f) : 0.0f;
        const auto major = i == 0 || i == 5 || i == 10;
        // The two ends and the middle tick are major: bigger dots, with a pixel floor for small
        // dials.
        const auto size = major ? juce::jmax (0.068f * e, 3.4f) : juce::jmax (0.05f * e, 2.6f);
        const auto at = dial.pointAt (e - size * 0.5f, DialState::angleOf (position));
        g.setColour (unlit.interpolatedWith (lit, amount));
        g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (at));
    }
}

juce::Colour capFace (const Palette& palette, const DialState& dial, juce::Colour accent)
{
    const auto sizeClass = dial.sizeClass;
    // Large caps take the accent, medium caps a near-text face and small caps the popup colour.
    // Hover blends up to 8% towards textDim or white.
    auto face =
        sizeClass == 0 ? accent : (sizeClass == 1 ? palette[Palette::text].brighter (0.03f) : palette[Palette::popup]);
    return face.interpolatedWith (sizeClass == 1 ? palette[Palette::textDim] : juce::Colours::white,
                                  dial.hover * 0.08f);
}

void drawCapBody (juce::Graphics& g, const DialState& dial, juce::Rectangle<float> cap, juce::Colour face)
{
    // Hover lengthens the shadow and a drag shortens it: the drop is 1 at rest, 3 when fully
    // hovered, and 2 when hovered and dragged.
    const auto shadowDrop = 1.0f + 2.0f * dial.hover - 1.0f * dial.drag;
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillEllipse (cap.translated (0.0f, 1.0f + shadowDrop).expanded (1.5f));
    g.setColour (juce::Colours::black.withAlpha (0.12f));
    g.fillEllipse (cap.translated (0.0f, 2.0f + 2.0f * shadowDrop).expanded (3.0f));

    g.setGradientFill (juce::ColourGradient (face.brighter (0.06f), 0.0f, cap.getY(), face.darker (0.08f), 0.0f,
                                             cap.getBottom(), false));
    g.fillEllipse (cap);
}

void drawCap (juce::Graphics& g, const Palette& palette, const DialState& dial, juce::Colour accent, float e)
{
    // The cap, lifted by hover and pressed by a drag.
    const auto sizeClass = dial.sizeClass;
    const auto angle = dial.valueAngle();
    const auto capRadius = (sizeClass == 2 ? 0.7f : 0.75f) * e;
    const auto cap = juce::Rectangle<float> (2.0f * capRadius, 2.0f * capRadius).withCentre (dial.centre());
    drawCapBody (g, dial, cap, capFace (palette, dial, accent));

    const auto edge = capRadius - 0.5f;
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    // A light arc on top and a dark one below give the cap its bevel. Angles run clockwise from 12
    // o'clock.
    g.strokePath (dial.arc (edge, -1.2f, 1.2f), juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.12f));
    g.strokePath (dial.arc (edge, juce::MathConstants<float>::pi - 1.2f, juce::MathConstants<float>::pi + 1.2f),
                  juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.06f));
    g.drawEllipse (cap.reduced (0.15f * capRadius), 1.0f);

    const auto width = juce::jmax (0.095f * capRadius, 2.5f);
    g.setColour (sizeClass == 1 ? palette[Palette::popup] : palette[Palette::text]);
    // The pointer runs from 30% of the cap radius to just inside the rim, stopping short by 0.85
    // of the line width.
    g.drawLine ({ dial.pointAt (0.3f * capRadius, angle), dial.pointAt (capRadius - 0.85f * width, angle) }, width);

    if (dial.focused)
    {
        g.setColour (palette[Palette::text]);
        g.drawEllipse (cap.expanded (4.5f), 2.0f);
    }
}

} // namespace

void drawInstrumentDial (juce::Graphics& g, const Palette& palette, const DialState& dial)
{
    const auto e = dial.halfSize();

    if (e <= 0.0f)
        return;

    auto accentPalette = palette;

    if (dial.ownAccent != nullptr)
        accentPalette.accent = *dial.ownAccent;

    const auto accent = accentPalette.highlightAccent();
    drawTicks (g, palette, dial, accent, e);
    drawCap (g, palette, dial, accent, e);
}

} // namespace vorn
