/*
 * Paints the plate face in layers. paintNoisyBase first writes every pixel directly, from a
 * diagonal three-colour ramp shaded by two NoiseGrids and by per-pixel random noise. A Graphics
 * scaled to design units and a RowClippedPainter over the same image then add glows, strata, flow
 * lines, ring glows, a dot grid, scratches and a vertical fade on top. Every random draw comes
 * from the one state passed by reference, so the order of the layers, and of the draws within
 * each, is part of the output: reordering them changes the image.
 */
#include "framework/editor/teska/FinishTexture.h"

#include "framework/editor/teska/NoiseGrid.h"
#include "framework/editor/teska/RowClippedPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vorn
{

namespace
{
// A centre of the flow field in design units; spin is +1 or -1 and sets which way lines turn
// around it.
struct FlowCentre
{
    float x, y, spin;
};

// The centres sit at fixed fractions of the face, so the field scales with it: on a 200 x 100 face
// the first one is at (48, 50).
std::array<FlowCentre, 4> flowCentres (float w, float h)
{
    return { { { 0.24f * w, 0.5f * h, 1.0f },
               { 0.62f * w, 0.35f * h, -1.0f },
               { 0.88f * w, 0.75f * h, 1.0f },
               { 0.45f * w, 0.95f * h, -1.0f } } };
}

struct Rgb
{
    float r, g, b;
};

Rgb toRgb (juce::Colour c)
{
    return { (float) c.getRed(), (float) c.getGreen(), (float) c.getBlue() };
}

Rgb blend (Rgb a, Rgb b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

// Clamping before the cast makes a brightened or darkened channel saturate instead of wrapping;
// the cast truncates, so 254.9 gives 254.
juce::uint8 channel (float v)
{
    return (juce::uint8) juce::jlimit (0.0f, 255.0f, v);
}

void paintNoisyBase (juce::Image& image, float s, const teska::FinishPalette& p, uint32_t& state)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    // Both lattices draw their values from the state before any pixel noise, coarse first; their
    // cell sizes scale with s, so the noise keeps its size in design units.
    const NoiseGrid coarse (state, width, height, 34.0f * s);
    const NoiseGrid fine (state, width, height, 7.0f * s);

    const Rgb base0 = toRgb (p.base0), base1 = toRgb (p.base1), base2 = toRgb (p.base2);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // What depends on the column alone is worked out once per column, with the very same arithmetic.
    std::vector<float> rampX ((size_t) width);
    std::vector<NoiseGrid::Position> coarseX ((size_t) width), fineX ((size_t) width);
    for (int x = 0; x < width; ++x)
    {
        // The ramp runs from 0 to 0.55 across and from 0 to 0.45 down, so t = rampX + rampY stays
        // below 1.
        rampX[(size_t) x] = (float) x / (float) width * 0.55f;
        coarseX[(size_t) x] = coarse.positionOf ((float) x);
        fineX[(size_t) x] = fine.positionOf ((float) x);
    }

    const bool rgb = pixels.pixelFormat == juce::Image::RGB;
    for (int y = 0; y < height; ++y)
    {
        const float rampY = (float) y / (float) height * 0.45f;
        const auto coarseY = coarse.positionOf ((float) y), fineY = fine.positionOf ((float) y);
        auto* line = pixels.getLinePointer (y);

        for (int x = 0; x < width; ++x)
        {
            const float t = rampX[(size_t) x] + rampY;
            // Below 0.6 the ramp blends base0 into base1, above it base1 into base2; for example,
            // t = 0.8 gives blend (base1, base2, 0.5).
            const Rgb base = t < 0.6f ? blend (base0, base1, t / 0.6f) : blend (base1, base2, (t - 0.6f) / 0.4f);

            // n is centred on zero and reaches about ±0.175 (0.1 + 0.035 + 0.04); every pixel also
            // takes one draw from the state, in row-major order.
            const float n = (coarse.noiseAt (coarseX[(size_t) x], coarseY) - 0.5f) * 0.2f
                            + (fine.noiseAt (fineX[(size_t) x], fineY) - 0.5f) * 0.07f
                            + (nextTextureRandom (state) - 0.5f) * 0.08f;

            // Each channel is scaled by 1 + n, but blue only by 1 + 0.9 n, so the noise tints
            // slightly toward warm or cool.
            const auto red = channel (base.r * (1.0f + n)), green = channel (base.g * (1.0f + n)),
                       blue = channel (base.b * (1.0f + 0.9f * n));
            // An RGB image is written straight through the line pointer; any other format goes
            // through setPixelColour.
            if (rgb)
                reinterpret_cast<juce::PixelRGB*> (line + x * pixels.pixelStride)->setARGB (255, red, green, blue);
            else
                pixels.setPixelColour (x, y, juce::Colour (red, green, blue));
        }
    }
}

void paintGlows (juce::Graphics& g, float w, float h, const teska::FinishPalette& p, uint32_t& state)
{
    // Seven radial glows, each taking three draws: x, y, and a radius of 60 to 180 units.
    for (int i = 0; i < 7; ++i)
    {
        const float x = nextTextureRandom (state) * w;
        const float y = nextTextureRandom (state) * h;
        const float radius = 60.0f + nextTextureRandom (state) * 120.0f;
        g.setGradientFill (juce::ColourGradient (p.highlight.withAlpha (0.05f), x, y, p.highlight.withAlpha (0.0f),
                                                 x + radius, y, true));

        // Beyond its radius the glow is fully transparent and leaves every pixel as it was, so only the square
        // around it (with a margin of whole pixels that it leaves alone too) is filled.
        const auto reach = juce::Rectangle<float> (x, y, 0.0f, 0.0f).expanded (radius + 2.0f);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h).getIntersection (reach));
    }
}

/** One band of the strata: its height and the two waves its edges follow. */
struct StrataBand
{
    // gap is the band's height, from 5 to 27 units; f1 and a1 shape a long wave, f2 and a2 a short
    // one.
    float gap, f1, f2, a1, a2, phase;

    // The six draws happen in this fixed order, and the band's image depends on it.
    static StrataBand next (uint32_t& state)
    {
        StrataBand band{};
        band.gap = 5.0f + nextTextureRandom (state) * 22.0f;
        band.f1 = 0.003f + nextTextureRandom (state) * 0.003f;
        band.f2 = 0.011f + nextTextureRandom (state) * 0.008f;
        band.a1 = 10.0f + nextTextureRandom (state) * 16.0f;
        band.a2 = 2.0f + nextTextureRandom (state) * 3.0f;
        band.phase = nextTextureRandom (state) * 6.0f;
        return band;
    }

    float curve (float x, float offset) const
    {
        // The 0.22 x term tilts every edge downward to the right; the two sines ride on that
        // slope.
        return offset + 0.22f * x + a1 * std::sin (f1 * x + phase) + a2 * std::sin (f2 * x + 2.0f * phase);
    }
};

// The sample points run on a fixed 6-unit lattice, counted rather than accumulated so that wide faces keep it.
struct StrataLattice
{
    float w;
    int forwardSteps;  // x = -4 + 6 k while x <= w + 10
    int backwardSteps; // x = w + 10 - 6 k while x >= -10

    explicit StrataLattice (float width)
        : w (width)
        , forwardSteps ((int) std::floor ((width + 14.0f) / 6.0f))
        , backwardSteps ((int) std::floor ((width + 20.0f) / 6.0f))
    {
    }

    /** The band's upper edge at offset, left to right, from the path's start. */
    void addForward (juce::Path& path, const StrataBand& band, float offset) const
    {
        // The edge starts 10 units left of the face, so the strip covers the left border before
        // the first lattice point at -4.
        path.startNewSubPath (-10.0f, band.curve (-10.0f, offset));

        for (int k = 0; k <= forwardSteps; ++k)
        {
            const float x = -4.0f + 6.0f * (float) k;
            path.lineTo (x, band.curve (x, offset));
        }
    }

    /** The band's lower edge at offset, right to left. */
    void addBackward (juce::Path& path, const StrataBand& band, float offset) const
    {
        for (int k = 0; k <= backwardSteps; ++k)
        {
            // The lower edge runs back to at least -10, so closing the subpath joins the two edges
            // outside the face.
            const float x = w + 10.0f - 6.0f * (float) k;
            path.lineTo (x, band.curve (x, offset));
        }
    }
};

juce::Colour strataColour (int band)
{
    // Bands cycle through four styles: index 0 is light grey, index 2 dark, and the odd indices
    // faint grey.
    switch (band % 4)
    {
    case 0:
        return juce::Colour (170, 170, 178).withAlpha (0.07f);
    case 2:
        return juce::Colours::black.withAlpha (0.28f);
    default:
        return juce::Colour (120, 120, 128).withAlpha (0.035f);
    }
}

void paintStrata (RowClippedPainter& g, float w, float h, uint32_t& state)
{
    const StrataLattice lattice (w);

    // Bands start half a face height above the top and go on until the offset passes 1.5 h.
    float y = -0.5f * h;
    for (int bandIndex = 0; y < 1.5f * h; ++bandIndex)
    {
        // Each band takes seven draws, or ten when it also gets a bright line (d, alpha and
        // width).
        const auto band = StrataBand::next (state);

        juce::Path strip;
        lattice.addForward (strip, band, y);
        // The lower edge is the same curve shifted down by gap, so the strip keeps that vertical
        // thickness all along.
        lattice.addBackward (strip, band, y + band.gap);
        strip.closeSubPath();
        g.fillPath (strip, strataColour (bandIndex));

        // Now and then a fine bright line inside the band.
        if (nextTextureRandom (state) < 0.22f)
        {
            const float d = nextTextureRandom (state) * band.gap;
            juce::Path line;
            lattice.addForward (line, band, y + d);
            const auto colour = juce::Colour (225, 225, 232).withAlpha (0.08f + nextTextureRandom (state) * 0.1f);
            g.strokePath (line, juce::PathStrokeType (0.5f + nextTextureRandom (state) * 0.8f), colour);
        }

        // The next band starts at this one's lower edge, so the bands stack without gaps.
        y += band.gap;
    }
}

void paintFlowLines (RowClippedPainter& g, float w, float h, const teska::FinishPalette& p, uint32_t& state)
{
    for (int i = 0; i < 170; ++i)
    {
        const auto line = flowLinePath ((float) i / 170.0f * h * 1.3f - 0.15f * h, w, h);
        const auto colour =
            (i % 3 == 0 ? p.accentLine : p.highlight).withAlpha (0.08f + nextTextureRandom (state) * 0.1f);
        // A wider stroke at 0.3 of the alpha under the thin one gives each line a soft halo.
        g.strokePath (line, juce::PathStrokeType (1.8f), colour.withMultipliedAlpha (0.3f));
        g.strokePath (line, juce::PathStrokeType (0.6f), colour);
    }
}

void paintCentreGlows (juce::Graphics& g, RowClippedPainter& solid, float w, float h, const teska::FinishPalette& p)
{
    for (const auto& c : flowCentres (w, h))
    {
        // Rings sit at r = 5, 11 … 77 and fade linearly; for example, r = 41 gets alpha (1 - 41 /
        // 80) * 0.13 ≈ 0.063.
        for (float r = 5.0f; r < 80.0f; r += 6.0f)
            solid.drawEllipse ({ c.x - r, c.y - r, 2.0f * r, 2.0f * r }, 1.0f,
                               p.highlight.withAlpha ((1.0f - r / 80.0f) * 0.13f));

        // The gradient core goes through g, not the row painter, and reaches transparency at 60
        // units, matching the ellipse's radius.
        g.setGradientFill (juce::ColourGradient (p.highlight.withAlpha (0.16f), c.x, c.y, p.highlight.withAlpha (0.0f),
                                                 c.x + 60.0f, c.y, true));
        g.fillEllipse (c.x - 60.0f, c.y - 60.0f, 120.0f, 120.0f);
    }
}

void paintDotGrid (RowClippedPainter& g, float w, float h, const teska::FinishPalette& p)
{
    const auto colour = p.highlight.withAlpha (0.07f);
    int row = 0;
    // Rows are 12 units apart from y = 6, each y computed from the row count rather than
    // accumulated; odd rows shift by 7, half the 14-unit spacing, so the dots stagger.
    for (float y = 6.0f; y < h; y = 6.0f + 12.0f * (float) ++row)
        for (float x = 4.0f + 7.0f * (float) (row % 2); x < w; x += 14.0f)
            g.fillEllipse ({ x - 0.55f, y - 0.55f, 1.1f, 1.1f }, colour);
}

void paintScratches (RowClippedPainter& g, float w, float h, const teska::FinishPalette& p, uint32_t& state)
{
    for (int i = 0; i < 28; ++i)
    {
        const float x0 = nextTextureRandom (state) * w;
        const float y0 = nextTextureRandom (state) * h;
        // Raising a uniform draw to the power 2.2 favours short scratches: lengths run from 4 to
        // 114, and a draw of 0.5 gives about 28.
        const float length = 4.0f + 110.0f * std::pow (nextTextureRandom (state), 2.2f);
        // About 60% of scratches run near -0.5 rad and the rest near 0.9, each spread by up to
        // ±0.6.
        const float baseAngle = nextTextureRandom (state) < 0.6f ? -0.5f : 0.9f;
        const float a = baseAngle + (nextTextureRandom (state) - 0.5f) * 1.2f;
        // The control point is the midpoint pushed sideways by bend, at most a quarter length
        // either way, so each scratch curves gently.
        const float bend = (nextTextureRandom (state) - 0.5f) * length * 0.25f;

        juce::Path scratch;
        scratch.startNewSubPath (x0, y0);
        scratch.quadraticTo (x0 + 0.5f * length * std::cos (a) - bend * std::sin (a),
                             y0 + 0.5f * length * std::sin (a) + bend * std::cos (a), x0 + length * std::cos (a),
                             y0 + length * std::sin (a));

        const auto colour = p.highlight.withAlpha (0.02f + nextTextureRandom (state) * 0.08f);
        g.strokePath (scratch,
                      juce::PathStrokeType (0.35f + nextTextureRandom (state) * 0.7f, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded),
                      colour);
    }
}

void paintVerticalFade (juce::Graphics& g, float w, float h, const teska::FinishPalette& p)
{
    // The fade goes from a faint highlight at the top to clear at 8%, stays clear until 92%, then
    // darkens to 25% black at the bottom.
    juce::ColourGradient fade (p.highlight.withAlpha (0.09f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.25f), 0.0f,
                               h, false);
    fade.addColour (0.08, juce::Colours::transparentBlack);
    fade.addColour (0.92, juce::Colours::transparentBlack);
    g.setGradientFill (fade);

    // Between its two clear stops the fade is fully transparent and leaves every pixel as it was, so only the
    // bands above and below them are filled (with a margin of whole pixels that the clear part leaves alone).
    const juce::Rectangle<float> all (0.0f, 0.0f, w, h);
    const float margin = 4.0f;
    const float topEnd = 0.08f * h + margin, bottomStart = 0.92f * h - margin;
    // The margins meet once 0.08 h + 4 ≥ 0.92 h - 4, that is when h ≤ about 9.5 units; the whole
    // face is then filled.
    if (topEnd >= bottomStart)
    {
        g.fillRect (all);
        return;
    }
    g.fillRect (all.withBottom (topEnd));
    g.fillRect (all.withTop (bottomStart));
}
} // namespace

juce::Path flowLinePath (float startY, float faceWidth, float faceHeight)
{
    const auto centres = flowCentres (faceWidth, faceHeight);
    float x = -20.0f;
    float y = startY;

    juce::Path line;
    line.startNewSubPath (x, y);
    // Each step moves at most 3 units right, so within 260 steps x can reach at most 760; on a
    // face wider than 740 a line stops short of faceWidth + 20.
    for (int step = 0; step < 260 && x < faceWidth + 20.0f; ++step)
    {
        // The base direction is rightward with a slight downward slope. Each centre adds a swirl
        // perpendicular to the offset from it, weighted by k = 2600 / (d² + 900): about 2.89 at
        // the centre, 1.44 at 30 units away.
        float dx = 1.0f, dy = 0.15f;
        for (const auto& c : centres)
        {
            const float ex = x - c.x, ey = y - c.y;
            const float k = 2600.0f / (ey * ey + ex * ex + 900.0f);
            dx -= k * ey * c.spin / 30.0f;
            dy += k * ex * c.spin / 30.0f;
        }
        // Normalising makes every step exactly 3 units long, however strong the field is there.
        const float length = std::hypot (dx, dy);
        x += 3.0f * dx / length;
        y += 3.0f * dy / length;
        line.lineTo (x, y);
    }
    return line;
}

void paintFinishTexture (juce::Image& image, float faceWidth, float faceHeight, float pixelsPerUnit,
                         teska::Finish finish, uint32_t& state)
{
    // An invalid image, or a scale that is zero, negative or NaN, leaves both the image and the
    // state untouched.
    if (! image.isValid() || ! (pixelsPerUnit > 0.0f))
        return;

    const auto& palette = teska::finishColours (finish);
    // The base overwrites every pixel, so the image's earlier contents never show through.
    paintNoisyBase (image, pixelsPerUnit, palette, state);

    const auto toImage = juce::AffineTransform::scale (pixelsPerUnit);
    juce::Graphics g (image);
    g.addTransform (toImage);
    // The row painter is handed the same image, context and transform as g.
    RowClippedPainter solid (image, g, toImage);

    // The order of the layers sets both their stacking and the sequence of random draws;
    // paintCentreGlows, paintDotGrid and paintVerticalFade draw none.
    paintGlows (g, faceWidth, faceHeight, palette, state);
    paintStrata (solid, faceWidth, faceHeight, state);
    paintFlowLines (solid, faceWidth, faceHeight, palette, state);
    paintCentreGlows (g, solid, faceWidth, faceHeight, palette);
    paintDotGrid (solid, faceWidth, faceHeight, palette);
    paintScratches (solid, faceWidth, faceHeight, palette, state);
    paintVerticalFade (g, faceWidth, faceHeight, palette);
}

} // namespace vorn
