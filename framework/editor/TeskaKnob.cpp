/*
 * Draws the teska knob as vector layers, back to front: ticks, cached shadow, contact shading,
 * body side, face, ridge, rim, then pointer. drawTeskaKnobCached renders the knob once into the
 * caller's TeskaKnobImage and redraws that image while none of its inputs change. At a non-integer
 * or out-of-range device scale it drops the image and draws directly instead.
 */
#include "framework/editor/TeskaKnob.h"

#include "framework/editor/ShadowCache.h"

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

// Strokes one straight segment; used for the pointer and the wider, faint stroke beneath it.
void line (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width,
           juce::PathStrokeType::JointStyle joint, juce::PathStrokeType::EndCapStyle cap)
{
    juce::Path p;
    p.startNewSubPath (from);
    p.lineTo (to);
    g.strokePath (p, juce::PathStrokeType (width, joint, cap));
}

} // namespace

void drawTeskaKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float value, bool showTicks,
                    float hover)
{
    using juce::Colour;
    using juce::ColourGradient;
    using juce::Point;
    using juce::Rectangle;

    // Snapped to device pixels so that the cap's edge and the pointer stay crisp.
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    // Rounding happens in device pixels: at scale 2 a centre of 10.3 becomes round(20.6) / 2 =
    // 10.5, and the radius never drops below one device pixel.
    const auto cx = std::round (s * centre.x) / s;
    const auto cy = std::round (s * centre.y) / s;
    const auto r = juce::jmax (std::round (s * radius), 1.0f) / s;
    const Point<float> c (cx, cy);

    // NaN draws as the minimum. The value sweeps from −135 degrees at 0 through straight up at 0.5
    // to +135 degrees at 1.
    const auto v = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
    const auto theta = juce::degreesToRadians (270.0f * v - 135.0f);
    const Point<float> u (std::sin (theta), -std::cos (theta)); // along the pointer
    const Point<float> n (std::cos (theta), std::sin (theta));  // across it

    const auto a = 0.36f * r;                    // half-width of the ridge
    // Below a radius of about 18.75 the depth stays at 3 units.
    const auto b = juce::jmax (0.16f * r, 3.0f); // depth of the body below the cap
    const Rectangle<float> face (cx - r, cy - r, 2.0f * r, 2.0f * r);
    const auto faceEllipse = ellipse (face);

    // Ticks, centred half the body depth below the cap so that they ring the whole knob.
    if (showTicks)
    {
        // Eleven dots, 27 degrees apart, span the same 270 degrees as the pointer; the dots at
        // both ends and at the centre (i = 0, 5 and 10) are larger and brighter.
        for (int i = 0; i <= 10; ++i)
        {
            const auto angle = juce::degreesToRadians (27.0f * (float) i - 135.0f);
            const auto major = i == 0 || i == 5 || i == 10;
            const auto dot = major ? 1.8f : 1.1f;
            // The dots lie at 1.37 r from a centre moved down by half the body depth.
            const Point<float> at (cx + 1.37f * r * std::sin (angle), cy + b * 0.5f - 1.37f * r * std::cos (angle));
            g.setColour (Colour (0xffeeeef2).withAlpha (major ? 0.85f : 0.38f));
            g.fillEllipse (at.x - dot, at.y - dot, 2.0f * dot, 2.0f * dot);
        }
    }

    // Drop shadow, blurred once per size and sub-pixel position.
    const auto shadowArea = Rectangle<float> (2.1f * r, 1.9f * r).withCentre ({ cx + 0.22f * r, cy + b + 0.42f * r });
    ShadowCache::getInstance()->draw (g, ellipse (shadowArea), juce::Colours::black.withAlpha (0.7f),
                                      juce::jmax ((int) std::round (0.4f * r), 2), {}, "knob");

    // Contact shading where the body meets the plate.
    const struct
    {
        float alpha, dx, dy, grow;
    } contacts[] = { { 0.22f, -1.4f, -0.6f, 3.6f }, { 0.32f, -0.6f, -0.1f, 2.0f }, { 0.55f, 0.0f, 0.3f, 0.6f } };

    // Three ellipses, from wide and faint to tight and darker, stack into a soft edge. Each grows
    // by its own amount from a fixed top-left, so the growth extends right and down; at r = 20 the
    // sizes are 43.6, 42 and 40.6.
    for (const auto& contact : contacts)
    {
        const auto size = juce::jmax (2.0f * r + contact.grow, 0.0f);
        g.setColour (juce::Colours::black.withAlpha (contact.alpha));
        g.fillEllipse (cx - r + contact.dx, cy - r + b + contact.dy, size, size);
    }

    // Body side.
    {
        // The side is the face ellipse moved down by b plus the rectangle joining the two, which
        // reads as a short cylinder. The horizontal gradient lights its left.
        ColourGradient side (Colour (0xffd8d8dc), cx - r, 0.0f, Colour (0xff3e3e44), cx + r, 0.0f, false);
        side.addColour (0.3, Colour (0xffa4a4aa));
        side.addColour (0.75, Colour (0xff5e5e64));
        g.setGradientFill (side);
        g.fillEllipse (face.translated (0.0f, b));
        g.fillRect (Rectangle<float> (cx - r, cy, 2.0f * r, b));

        // Darkens the lower ellipse from clear at the centre line to 45% at its bottom edge, cy +
        // b + r.
        g.setGradientFill (ColourGradient (juce::Colours::transparentBlack, 0.0f, cy, rgba (10, 10, 14, 0.45f), 0.0f,
                                           cy + b + r, false));
        g.fillEllipse (face.translated (0.0f, b));
    }

    // Face.
    {
        // A radial gradient centred up and left of the middle, so the face reads as lit from the
        // upper left.
        ColourGradient gradient (Colour (0xfffbfbfc), cx - 0.35f * r, cy - 0.4f * r, Colour (0xffc2c2c8), cx + 0.7f * r,
                                 cy + 0.7f * r, true);
        gradient.addColour (0.6, Colour (0xffe4e4e8));
        g.setGradientFill (gradient);
        g.fillPath (faceEllipse);
    }

    // The ridge: a band through the centre along the pointer, longer than the face, clipped to it.
    juce::Path ridge;
    // The band extends 2 r each way along u, so clipping to the face leaves straight edges that
    // reach the rim at every angle.
    ridge.startNewSubPath (c + n * a + u * (2.0f * r));
    ridge.lineTo (c + n * a - u * (2.0f * r));
    ridge.lineTo (c - n * a - u * (2.0f * r));
    ridge.lineTo (c - n * a + u * (2.0f * r));
    ridge.closeSubPath();

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (faceEllipse);

        // Each side's gradient fades from the ridge edge at distance a to 0.5 r from the centre,
        // shading the face beside the ridge.
        for (const auto sigma : { 1.0f, -1.0f })
        {
            g.setGradientFill (ColourGradient (rgba (54, 54, 64, 0.28f), c + n * (sigma * a), rgba (44, 44, 54, 0.0f),
                                               c + n * (sigma * 0.5f * r), false));
            g.fillRect (face);
        }

        g.setColour (rgba (36, 36, 44, 0.45f));
        // The outline is stroked before the clip narrows to the ridge, so the half of the stroke
        // outside the ridge still shows on the face.
        g.strokePath (ridge, juce::PathStrokeType (1.2f, juce::PathStrokeType::beveled));

        // The clip is now the ridge within the face; the save state restores it when the block
        // ends.
        g.reduceClipRegion (ridge);

        ColourGradient metal (juce::Colours::white, cx - 0.4f * r, cy - 0.45f * r, Colour (0xffc6c6cc), cx + 0.8f * r,
                              cy + 0.8f * r, true);
        metal.addColour (0.45, Colour (0xfff1f1f4));
        g.setGradientFill (metal);
        g.fillRect (face);

        ColourGradient brushed (juce::Colours::transparentWhite, cx - r, cy - r, juce::Colours::transparentWhite,
                                cx + r, cy + r, false);
        brushed.addColour (0.35, Colour (0xffd9d9df).withAlpha (0.3f));
        brushed.addColour (0.55, juce::Colours::transparentWhite);
        brushed.addColour (0.8, Colour (0xffd2d4da).withAlpha (0.26f));
        g.setGradientFill (brushed);
        g.fillRect (face);

        // A radial highlight of radius 0.55 r placed up and left of the centre.
        g.setGradientFill (ColourGradient (juce::Colours::white.withAlpha (0.95f), cx - 0.3f * r, cy - 0.4f * r,
                                           juce::Colours::transparentWhite, cx - 0.3f * r + 0.55f * r, cy - 0.4f * r,
                                           true));
        g.fillRect (face);
    }

    // Ridge edges, along the chord of the face.
    const auto h = std::sqrt (juce::jmax (r * r - a * a, 0.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));

    for (const auto sigma : { 1.0f, -1.0f })
    {
        const auto through = c + n * (sigma * a);
        g.drawLine ({ through - u * h, through + u * h }, 1.0f);
    }

    // Rim.
    g.setColour (rgba (40, 40, 48, 0.45f + 0.15f * hover));
    // Inset by half the stroke so the line stays inside the face; the clamp keeps the size from
    // going negative at tiny radii.
    g.drawEllipse (
        face.reduced (0.5f).withSize (juce::jmax (2.0f * r - 1.0f, 0.0f), juce::jmax (2.0f * r - 1.0f, 0.0f)), 1.0f);

    // Pointer.
    const auto w = juce::jmax (0.11f * r, 2.4f);
    // Same path as the pointer, 1.4 units wider and faint, to give it a soft edge.
    g.setColour (rgba (20, 20, 26, 0.25f));
    line (g, c + u * (0.14f * r), c + u * (r - 2.6f), w + 1.4f, juce::PathStrokeType::curved,
          juce::PathStrokeType::rounded);
    g.setColour (Colour (0xff0c0c0e));
    line (g, c + u * (0.14f * r), c + u * (r - 2.6f), w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // The highlight runs on the −n side, half the pointer width plus 0.9 from its axis, and stops
    // one unit short of the pointer tip.
    const auto shift = n * -(w * 0.5f + 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawLine ({ c + shift + u * (0.16f * r), c + shift + u * (r - 3.6f) }, 0.7f);
}

void drawTeskaKnobCached (juce::Graphics& g, TeskaKnobImage& cache, juce::Rectangle<int> area,
                          juce::Point<float> centre, float radius, float value, bool showTicks, float hover)
{
    const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Only integer scales 1 to 4 are cached, because the image size is the area times s. NaN,
    // other scales and an empty area clear the cache and draw directly.
    if (area.isEmpty() || ! (s >= 1.0f && s <= 4.0f) || s != std::round (s))
    {
        cache.image = {};
        drawTeskaKnob (g, centre, radius, value, showTicks, hover);
        return;
    }

    // NaN never equals itself, so without this check a NaN value would re-render on every call.
    const auto same = [] (float x, float y)
    {
        return x == y || (std::isnan (x) && std::isnan (y));
    };
    // All inputs are compared exactly; any change, including a small hover step, re-renders the
    // image.
    const bool valid = cache.image.isValid() && cache.area == area && cache.centre == centre && cache.radius == radius
                       && same (cache.value, value) && cache.hover == hover && cache.scale == s
                       && cache.showTicks == showTicks;

    if (! valid)
    {
        const auto width = area.getWidth() * (int) s;
        const auto height = area.getHeight() * (int) s;

        // An image of matching size is cleared and reused; a new image is created already cleared.
        if (cache.image.isValid() && cache.image.getWidth() == width && cache.image.getHeight() == height)
            cache.image.clear (cache.image.getBounds());
        else
            cache.image = juce::Image (juce::Image::ARGB, width, height, true);

        cache.area = area;
        cache.centre = centre;
        cache.radius = radius;
        cache.value = value;
        cache.hover = hover;
        cache.scale = s;
        cache.showTicks = showTicks;

        juce::Graphics ig (cache.image);
        // Moves the area's top-left to the image origin and scales by s: with area x 40 and s 2, a
        // centre at 50 lands at image x 20.
        ig.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (s));
        drawTeskaKnob (ig, centre, radius, value, showTicks, hover);
    }

    // Scaling by 1 / s and moving to the area's origin puts each image pixel on one device pixel.
    g.drawImageTransformed (
        cache.image, juce::AffineTransform::scale (1.0f / s).translated ((float) area.getX(), (float) area.getY()));
}

} // namespace vorn::teska
