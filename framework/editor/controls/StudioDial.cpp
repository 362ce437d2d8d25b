/*
 * Paints the studio skin's dial from a DialState, back to front: shadow, track and value arc, cap
 * and pointer, value dot, then the focus ring. Every size scales with the dial's half-size e, and
 * the stroke widths have pixel floors; a half-size of zero or less draws nothing. The state's
 * hover and drag amounts raise the opacity of the track, the glow and the dot.
 */
#include "framework/editor/controls/StudioDial.h"

#include <cmath>

namespace vorn
{

namespace
{

// The cap, as a share of the dial's half-size.
constexpr float capRadius = 0.64f;

void drawShadow (juce::Graphics& g, const DialState& dial, float e)
{
    // The shadow is a square 2.2e wide, shifted down by 0.1e and filled as an ellipse with a
    // radial gradient that fades to clear at its rim.
    const auto shadow =
        juce::Rectangle<float> (2.2f * e, 2.2f * e).withCentre (dial.centre().translated (0.0f, 0.1f * e));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), shadow.getCentre(),
                                             juce::Colours::transparentBlack,
                                             shadow.getCentre().translated (shadow.getWidth() * 0.5f, 0.0f), true));
    g.fillEllipse (shadow);
}

void drawArcs (juce::Graphics& g, const DialState& dial, const Accent& accent, float trackRadius, float trackWidth)
{
    const auto angle = dial.valueAngle();
    // The start is -3π/4 and the track is stroked to +3π/4, which gives a symmetric 270-degree
    // track.
    const auto startAngle = -2.3561945f;
    const juce::PathStrokeType round (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colours::white.withAlpha (0.06f + 0.03f * dial.hover));
    g.strokePath (dial.arc (trackRadius, startAngle, -startAngle), round);

    // A bipolar dial fills from angle 0, the middle of the track, toward the value; any other dial
    // fills from the track's start.
    const auto origin = dial.bipolar ? 0.0f : startAngle;

    // When the value lies within 0.001 radians of the origin, no value arc or glow is drawn.
    if (std::abs (angle - origin) <= 0.001f)
        return;

    // jmin and jmax put the two ends in order, so a bipolar value left of the middle still gives
    // an increasing arc.
    const auto valueArc = dial.arc (trackRadius, juce::jmin (origin, angle), juce::jmax (origin, angle));
    juce::ColourGradient gradient (accent.secondary, dial.area.getBottomLeft(), accent.primary, dial.area.getTopRight(),
                                   false);
    const auto glow = dial.drag * 0.15f + dial.hover * 0.1f + 0.1f;

    // The glow is drawn widest first. k = 3 strokes 3.7 track widths at a third of the glow, and k
    // = 1 strokes 1.9 widths at the full glow. With no hover or drag the glow is 0.1.
    for (int k = 3; k >= 1; --k)
    {
        g.setGradientFill (gradient);
        g.setOpacity (glow / (float) k);
        g.strokePath (valueArc, juce::PathStrokeType ((0.9f * (float) k + 1.0f) * trackWidth,
                                                      juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setGradientFill (gradient);
    // The opacity is reset so the sharp arc drawn on top is fully opaque.
    g.setOpacity (1.0f);
    g.strokePath (valueArc, round);
}

void drawCap (juce::Graphics& g, const Palette& palette, const DialState& dial, float e)
{
    const auto angle = dial.valueAngle();
    const auto radius = capRadius * e;
    const auto cap = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (dial.centre());
    g.setGradientFill (juce::ColourGradient (palette[Palette::hover].brighter (dial.hover * 0.1f + 0.05f), 0.0f,
                                             cap.getY(), palette[Palette::window], 0.0f, cap.getBottom(), false));
    g.fillEllipse (cap);
    // The rim highlight fades from the cap's top to its centre, so only the upper edge catches
    // light.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, cap.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, cap.getCentreY(), false));
    g.drawEllipse (cap.reduced (0.5f), 1.0f);

    g.setColour (palette[Palette::text].withAlpha (0.92f));
    // The pointer runs from 38 % to 82 % of the cap radius along the value angle, with a width of
    // at least 2.
    g.drawLine ({ dial.pointAt (0.38f * radius, angle), dial.pointAt (0.82f * radius, angle) },
                juce::jmax (0.07f * e, 2.0f));
}

} // namespace

void drawStudioDial (juce::Graphics& g, const Palette& palette, const DialState& dial)
{
    const auto e = dial.halfSize();

    if (e <= 0.0f)
        return;

    const auto& accent = dial.ownAccent != nullptr ? *dial.ownAccent : palette.accent;
    const auto trackRadius = 0.86f * e;
    // The track width is 9.5 % of e with a floor of 2.5; for e = 20 that would be 1.9, so 2.5 is
    // used.
    const auto trackWidth = juce::jmax (0.095f * e, 2.5f);

    drawShadow (g, dial, e);
    drawArcs (g, dial, accent, trackRadius, trackWidth);
    drawCap (g, palette, dial, e);

    // The value dot on the track.
    const auto dot = dial.pointAt (trackRadius, dial.valueAngle());
    g.setColour (accent.primary.withAlpha (0.25f + 0.25f * dial.drag));
    // The halo is twice the white core's diameter and grows more opaque while the dial is dragged.
    g.fillEllipse (juce::Rectangle<float> (2.48f * trackWidth, 2.48f * trackWidth).withCentre (dot));
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.fillEllipse (juce::Rectangle<float> (1.24f * trackWidth, 1.24f * trackWidth).withCentre (dot));

    if (dial.focused)
    {
        // The ring's diameter is the cap's 1.28e plus 8, so it sits 4 outside the cap.
        const auto d = 2.0f * (capRadius * e) + 8.0f;
        g.setColour (accent.primary.withAlpha (0.8f));
        g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (dial.centre()), 1.5f);
    }
}

} // namespace vorn
