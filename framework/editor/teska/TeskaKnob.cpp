/*
 * Draws the knob in layers from one KnobGeometry worked out per call: ticks, shadows, body and
 * face, the ridge, then rim and pointer, each later layer painting over the earlier ones. The
 * geometry snaps the centre and radius to device pixels and turns the value into the pointer
 * directions u and n. The ridge, its edges and the pointer all share those directions. The cached
 * variant renders the same drawing into a bitmap at the device scale, fetched from a shared store
 * by a key of every input. It maps that bitmap back so that each bitmap pixel falls on one device
 * pixel.
 */
#include "framework/editor/teska/TeskaKnob.h"

#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/ShadowCache.h"

#include <cmath>

namespace vorn::teska
{

namespace
{

juce::Colour rgba (int r, int g, int b, float alpha)
{
    return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b, alpha);
}

juce::Path ellipse (juce::Rectangle<float> area)
{
    juce::Path p;
    p.addEllipse (area);
    return p;
}

// Strokes one straight segment so that the joint and end-cap styles can be chosen.
void line (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width,
           juce::PathStrokeType::JointStyle joint, juce::PathStrokeType::EndCapStyle cap)
{
    juce::Path p;
    p.startNewSubPath (from);
    p.lineTo (to);
    g.strokePath (p, juce::PathStrokeType (width, joint, cap));
}

/** Where one knob stands, snapped to device pixels, and the directions of its pointer. */
struct KnobGeometry
{
    float cx, cy, r;
    juce::Point<float> c;
    juce::Point<float> u; // along the pointer
    juce::Point<float> n; // across it
    float a;              // half-width of the ridge
    float b;              // depth of the body below the cap
    juce::Rectangle<float> face;
    juce::Path faceEllipse;
};

KnobGeometry knobGeometry (juce::Graphics& g, juce::Point<float> centre, float radius, float value)
{
    // Snapped to device pixels so that the cap's edge and the pointer stay crisp.
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    // s is at least 0.5, so a zero scale cannot cause a division by zero here. The centre rounds
    // to device pixels: with s = 2, 10.3 becomes 10.5.
    const auto cx = std::round (s * centre.x) / s;
    const auto cy = std::round (s * centre.y) / s;
    // The radius is at least one device pixel: with s = 2, a radius of 0.2 becomes 0.5.
    const auto r = juce::jmax (std::round (s * radius), 1.0f) / s;

    // NaN draws as the minimum. Value 0 points at -135 degrees, 0.5 straight up and 1 at +135.
    const auto v = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
    const auto theta = juce::degreesToRadians (270.0f * v - 135.0f);
    const juce::Rectangle<float> face (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // u is (sin, -cos) of theta, which is (0, -1) at theta 0, up the screen since y grows
    // downwards. n is u turned a quarter clockwise, (1, 0) there. b is never under 3: r = 10 gives
    // 3 and r = 20 gives 3.2.
    return { cx,
             cy,
             r,
             { cx, cy },
             { std::sin (theta), -std::cos (theta) },
             { std::cos (theta), std::sin (theta) },
             0.36f * r,
             juce::jmax (0.16f * r, 3.0f),
             face,
             ellipse (face) };
}

/** The ticks, centred half the body depth below the cap so that they ring the whole knob. */
void drawTicks (juce::Graphics& g, const KnobGeometry& k)
{
    // Eleven dots 27 degrees apart, from -135 to +135, match the value sweep; the first, middle
    // and last dots are larger and brighter.
    for (int i = 0; i <= 10; ++i)
    {
        const auto angle = juce::degreesToRadians (27.0f * (float) i - 135.0f);
        const auto major = i == 0 || i == 5 || i == 10;
        const auto dot = major ? 1.8f : 1.1f;
        // Each dot sits 1.37 r from a centre moved down by b / 2: with r = 20 and b = 3.2, the
        // middle dot is 27.4 above cy + 1.6.
        const juce::Point<float> at (k.cx + 1.37f * k.r * std::sin (angle),
                                     k.cy + k.b * 0.5f - 1.37f * k.r * std::cos (angle));
        g.setColour (juce::Colour (0xffeeeef2).withAlpha (major ? 0.85f : 0.38f));
        g.fillEllipse (at.x - dot, at.y - dot, 2.0f * dot, 2.0f * dot);
    }
}

/** The drop shadow, blurred once per size and sub-pixel position, and the contact shading where the body
    meets the plate. */
void drawShadows (juce::Graphics& g, const KnobGeometry& k)
{
    // The shadow is an ellipse a little wider than tall, below and right of the cap under the
    // body's foot; with r = 20 its blur radius is 8.
    const auto shadowArea =
        juce::Rectangle<float> (2.1f * k.r, 1.9f * k.r).withCentre ({ k.cx + 0.22f * k.r, k.cy + k.b + 0.42f * k.r });
    ShadowCache::getInstance()->draw (g, ellipse (shadowArea), juce::Colours::black.withAlpha (0.7f),
                                      juce::jmax ((int) std::round (0.4f * k.r), 2), {}, "knob");

    // Three dark ellipses run from the widest and faintest to the tightest and darkest, drawn at
    // the body's bottom to darken where it meets the plate.
    const struct
    {
        float alpha, dx, dy, grow;
    } contacts[] = { { 0.22f, -1.4f, -0.6f, 3.6f }, { 0.32f, -0.6f, -0.1f, 2.0f }, { 0.55f, 0.0f, 0.3f, 0.6f } };

    for (const auto& contact : contacts)
    {
        const auto size = juce::jmax (2.0f * k.r + contact.grow, 0.0f);
        g.setColour (juce::Colours::black.withAlpha (contact.alpha));
        g.fillEllipse (k.cx - k.r + contact.dx, k.cy - k.r + k.b + contact.dy, size, size);
    }
}

/** The body's side below the cap, then the cap's face. */
void drawBodyAndFace (juce::Graphics& g, const KnobGeometry& k)
{
    using juce::Colour;
    using juce::ColourGradient;

    // The side is drawn as a cylinder: the face ellipse moved down by b, plus the rectangle from
    // the cap's centre line down to that ellipse, both shaded by one horizontal gradient.
    ColourGradient side (Colour (0xffd8d8dc), k.cx - k.r, 0.0f, Colour (0xff3e3e44), k.cx + k.r, 0.0f, false);
    side.addColour (0.3, Colour (0xffa4a4aa));
    side.addColour (0.75, Colour (0xff5e5e64));
    g.setGradientFill (side);
    g.fillEllipse (k.face.translated (0.0f, k.b));
    g.fillRect (juce::Rectangle<float> (k.cx - k.r, k.cy, 2.0f * k.r, k.b));

    // Darkens the lower ellipse further towards its bottom; the rectangle above it is not
    // refilled.
    g.setGradientFill (ColourGradient (juce::Colours::transparentBlack, 0.0f, k.cy, rgba (10, 10, 14, 0.45f), 0.0f,
                                       k.cy + k.b + k.r, false));
    g.fillEllipse (k.face.translated (0.0f, k.b));

    ColourGradient gradient (Colour (0xfffbfbfc), k.cx - 0.35f * k.r, k.cy - 0.4f * k.r, Colour (0xffc2c2c8),
                             k.cx + 0.7f * k.r, k.cy + 0.7f * k.r, true);
    gradient.addColour (0.6, Colour (0xffe4e4e8));
    g.setGradientFill (gradient);
    g.fillPath (k.faceEllipse);
}

/** The ridge: a band through the centre along the pointer, longer than the face. */
juce::Path ridgePath (const KnobGeometry& k)
{
    const auto c = k.c, n = k.n, u = k.u;

    juce::Path ridge;
    // The ridge is a rectangle 2a wide and 4r long centred on the knob, so both ends lie outside
    // the face at any angle and the face clip alone shapes them.
    ridge.startNewSubPath (c + n * k.a + u * (2.0f * k.r));
    ridge.lineTo (c + n * k.a - u * (2.0f * k.r));
    ridge.lineTo (c - n * k.a - u * (2.0f * k.r));
    ridge.lineTo (c - n * k.a + u * (2.0f * k.r));
    ridge.closeSubPath();
    return ridge;
}

/** The ridge's metal, its brushing and its highlight, clipped to the face; the caller's clip already is. */
void fillRidgeMetal (juce::Graphics& g, const KnobGeometry& k)
{
    using juce::Colour;
    using juce::ColourGradient;
    const auto cx = k.cx, cy = k.cy, r = k.r;

    // Three fills of the whole face, each confined by the clip to the ridge within the face: a
    // radial metal, a diagonal brushed band, then a radial highlight near the upper left.
    ColourGradient metal (juce::Colours::white, cx - 0.4f * r, cy - 0.45f * r, Colour (0xffc6c6cc), cx + 0.8f * r,
                          cy + 0.8f * r, true);
    metal.addColour (0.45, Colour (0xfff1f1f4));
    g.setGradientFill (metal);
    g.fillRect (k.face);

    ColourGradient brushed (juce::Colours::transparentWhite, cx - r, cy - r, juce::Colours::transparentWhite, cx + r,
                            cy + r, false);
    brushed.addColour (0.35, Colour (0xffd9d9df).withAlpha (0.3f));
    brushed.addColour (0.55, juce::Colours::transparentWhite);
    brushed.addColour (0.8, Colour (0xffd2d4da).withAlpha (0.26f));
    g.setGradientFill (brushed);
    g.fillRect (k.face);

    g.setGradientFill (ColourGradient (juce::Colours::white.withAlpha (0.95f), cx - 0.3f * r, cy - 0.4f * r,
                                       juce::Colours::transparentWhite, cx - 0.3f * r + 0.55f * r, cy - 0.4f * r,
                                       true));
    g.fillRect (k.face);
}

/** The ridge clipped to the face: the grooves beside it, its outline, its metal, then its edges along the
    chord of the face. */
void drawRidge (juce::Graphics& g, const KnobGeometry& k)
{
    const auto ridge = ridgePath (k);

    {
        // The clip is restored afterwards so that the edge lines drawn below are not cut by it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (k.faceEllipse);

        // One groove on each side of the ridge, fading from the ridge edge at a to nothing at 0.5
        // r.
        for (const auto sigma : { 1.0f, -1.0f })
        {
            g.setGradientFill (juce::ColourGradient (rgba (54, 54, 64, 0.28f), k.c + k.n * (sigma * k.a),
                                                     rgba (44, 44, 54, 0.0f), k.c + k.n * (sigma * 0.5f * k.r), false));
            g.fillRect (k.face);
        }

        g.setColour (rgba (36, 36, 44, 0.45f));
        g.strokePath (ridge, juce::PathStrokeType (1.2f, juce::PathStrokeType::beveled));

        // The clip is narrowed only after the outline is stroked, so the outline's outer half
        // stays visible while the metal covers its inner half.
        g.reduceClipRegion (ridge);
        fillRidgeMetal (g, k);
    }

    // h is half the chord that a ridge edge cuts through the face. With a = 0.36 r it is about
    // 0.93 r (18.66 at r = 20), so each line ends at the rim without any clip.
    const auto h = std::sqrt (juce::jmax (k.r * k.r - k.a * k.a, 0.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));

    for (const auto sigma : { 1.0f, -1.0f })
    {
        const auto through = k.c + k.n * (sigma * k.a);
        g.drawLine ({ through - k.u * h, through + k.u * h }, 1.0f);
    }
}

/** The rim, lifted by hover, and the pointer with its shadow and glint. */
void drawRimAndPointer (juce::Graphics& g, const KnobGeometry& k, float hover)
{
    const auto r = k.r;
    const auto c = k.c, u = k.u;

    // Hover from 0 to 1 raises the rim's alpha from 0.45 to 0.6.
    g.setColour (rgba (40, 40, 48, 0.45f + 0.15f * hover));
    // The rim is inset by 0.5 so that its 1-unit line stays inside the face's edge.
    g.drawEllipse (
        k.face.reduced (0.5f).withSize (juce::jmax (2.0f * r - 1.0f, 0.0f), juce::jmax (2.0f * r - 1.0f, 0.0f)), 1.0f);

    // The pointer is at least 2.4 wide: r = 20 gives 2.2, so 2.4 is used.
    const auto w = juce::jmax (0.11f * r, 2.4f);
    g.setColour (rgba (20, 20, 26, 0.25f));
    // A stroke 1.4 wider and faint goes first, giving the dark pointer a soft margin; the pointer
    // runs from near the centre to 2.6 short of the rim.
    line (g, c + u * (0.14f * r), c + u * (r - 2.6f), w + 1.4f, juce::PathStrokeType::curved,
          juce::PathStrokeType::rounded);
    g.setColour (juce::Colour (0xff0c0c0e));
    line (g, c + u * (0.14f * r), c + u * (r - 2.6f), w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // The glint moves along -n by half the pointer's width plus 0.9, so it lies just beyond one
    // edge of the pointer.
    const auto shift = k.n * -(w * 0.5f + 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawLine ({ c + shift + u * (0.16f * r), c + shift + u * (r - 3.6f) }, 0.7f);
}

} // namespace

void drawTeskaKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float value, bool showTicks,
                    float hover)
{
    const auto knob = knobGeometry (g, centre, radius, value);

    if (showTicks)
        drawTicks (g, knob);

    // Shadows come before the body so that the body covers their middle, and the ridge needs the
    // face beneath it.
    drawShadows (g, knob);
    drawBodyAndFace (g, knob);
    drawRidge (g, knob);
    drawRimAndPointer (g, knob, hover);
}

void drawTeskaKnobCached (juce::Graphics& g, TeskaKnobImage& cache, juce::Rectangle<int> area,
                          juce::Point<float> centre, float radius, float value, bool showTicks, float hover)
{
    const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Bitmaps are used only at whole scales from 1 to 4; a NaN scale fails the range test too.
    // Otherwise the held image is released and the knob is drawn as vectors on every call.
    if (area.isEmpty() || ! (s >= 1.0f && s <= 4.0f) || s != std::round (s))
    {
        cache.image = {};
        drawTeskaKnob (g, centre, radius, value, showTicks, hover);
        return;
    }

    // Every drawing input goes into the key, plus the area and scale, so a change to any of them
    // fetches another image.
    const KnobImageKey key{ area, centre, radius, value, hover, s, showTicks };
    if (! cache.image.isValid() || ! (cache.key == key))
    {
        // Stored pictures are shared with other knobs and editors: a change renders into a new bitmap, never
        // into the one drawn so far.
        cache.image = EditorImageStores::getInstance()->knobs().get (
            key,
            [&]
            {
                // The bitmap is device-sized: a 40 by 40 area at scale 2 gives 80 by 80 pixels.
                // The transform moves the area's corner to the origin, then scales by s.
                juce::Image image (juce::Image::ARGB, area.getWidth() * (int) s, area.getHeight() * (int) s, true);
                juce::Graphics ig (image);
                ig.addTransform (
                    juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (s));
                drawTeskaKnob (ig, centre, radius, value, showTicks, hover);
                return image;
            });
        cache.key = key;
    }

    // This is the inverse mapping: shrink by s, then move to the area's corner, so each bitmap
    // pixel covers exactly one device pixel.
    g.drawImageTransformed (
        cache.image, juce::AffineTransform::scale (1.0f / s).translated ((float) area.getX(), (float) area.getY()));
}

} // namespace vorn::teska
