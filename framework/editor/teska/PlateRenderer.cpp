#include "framework/editor/teska/PlateRenderer.h"

#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/FinishTexture.h"
#include "framework/editor/teska/PathShadow.h"
#include "framework/editor/teska/RenderScale.h"

#include <cmath>
#include <cstring>

namespace vorn::teska
{

namespace
{
// A plate is modelled in design units of 0.8 logical pixel, on a bitmap with a 40-unit (32-pixel) margin.
constexpr float designUnit = 0.8f;
constexpr float margin = 40.0f;

/** A float as text that tells every value apart (its bits). */
juce::String exactText (float v)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return juce::String::toHexString ((int) bits);
}

juce::Path quad (float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.startNewSubPath (x0, y0);
    p.lineTo (x1, y1);
    p.lineTo (x2, y2);
    p.lineTo (x3, y3);
    p.closeSubPath();
    return p;
}

void drawChamferFaces (juce::Graphics& g, float w, float h, float c, const FinishPalette& p)
{
    g.setColour (p.highlight.withAlpha (0.55f));
    g.fillPath (quad (0.0f, c, c, 0.0f, c + 2.5f, 2.5f, 2.5f, c + 2.5f));
    g.setColour (p.highlight.withAlpha (0.22f));
    g.fillPath (quad (w - c, 0.0f, w, c, w - 2.5f, c + 2.5f, w - c - 2.5f, 2.5f));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (quad (0.0f, h - c, c, h, c + 2.5f, h - 2.5f, 2.5f, h - c - 2.5f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (quad (w, h - c, w - c, h, w - c - 2.5f, h - 2.5f, w - 2.5f, h - c - 2.5f));
}

/** The finish texture over the face, and again, offset, under the margin's bevel. */
void drawFaceTexture (juce::Graphics& g, juce::Rectangle<float> face, float s, int finish, int style)
{
    const float iw = face.getWidth(), ih = face.getHeight();
    juce::Image texture (juce::Image::RGB, std::max (1, juce::roundToInt (iw * s)),
                         std::max (1, juce::roundToInt (ih * s)), false);
    uint32_t state = 1234567u - static_cast<uint32_t> (style) * 1640531535u;
    paintFinishTexture (texture, iw, ih, s, static_cast<Finish> (finish), state);

    g.drawImage (texture, face);
    const float t = std::round (43.0f * s) / s - margin;
    g.drawImageTransformed (texture, juce::AffineTransform::scale (1.0f / s).translated (t, t));
}

/** The sheen, the top light, the black finish's glint and the shade towards the bottom. */
void drawFaceLighting (juce::Graphics& g, juce::Rectangle<float> face, int finish, const FinishPalette& p)
{
    const float iw = face.getWidth(), ih = face.getHeight();
    juce::ColourGradient sheen (p.highlight.withAlpha (0.1f), 3.0f, 3.0f, juce::Colours::transparentBlack,
                                3.0f + 0.55f * iw, 3.0f + ih, false);
    sheen.addColour (0.3, p.highlight.withAlpha (0.02f));
    g.setGradientFill (sheen);

    // Past their clear ends the sheen and the top light leave every pixel as they found it, so each is filled only
    // as far as it reaches, with a margin of whole pixels that its clear part leaves alone. The sheen ends on a
    // line across its direction, farthest right along the face's top edge.
    const float clearMargin = 4.0f;
    const float sheenX = 0.55f * iw, sheenY = ih;
    if (sheenX > 0.0f)
        g.fillRect (face.withRight (
            std::min (face.getRight(), 3.0f + (sheenX * sheenX + sheenY * sheenY) / sheenX + clearMargin)));
    else
        g.fillRect (face);

    const juce::Point<float> topLight (3.0f + 0.2f * iw, 3.0f - 0.4f * ih);
    g.setGradientFill (juce::ColourGradient (p.highlight.withAlpha (0.12f), topLight.x, topLight.y,
                                             juce::Colours::transparentBlack, 3.0f + 0.7f * iw, topLight.y, true));
    g.fillRect (face.getIntersection (
        juce::Rectangle<float> (topLight.x, topLight.y, 0.0f, 0.0f).expanded (0.5f * iw + clearMargin)));

    if (static_cast<int> (finish) != 1)
    {
        // A faint diagonal glint on the black finish.
        juce::ColourGradient glint (juce::Colours::white.withAlpha (0.0f), 3.0f, 3.0f,
                                    juce::Colours::white.withAlpha (0.0f), 3.0f + iw, 3.0f + ih, false);
        glint.addColour (0.18, juce::Colours::white.withAlpha (0.0f));
        glint.addColour (0.26, juce::Colours::white.withAlpha (0.045f));
        glint.addColour (0.3, juce::Colours::white.withAlpha (0.0f));
        g.setGradientFill (glint);
        g.fillRect (face);
    }

    juce::ColourGradient shade (juce::Colours::transparentBlack, 0.0f, 3.0f, juce::Colours::black.withAlpha (0.35f),
                                0.0f, 3.0f + ih, false);
    shade.addColour (0.6, juce::Colours::black.withAlpha (0.05f));
    g.setGradientFill (shade);
    g.fillRect (face);
}

/** The soft spot of the light, an ellipse flattened around it. */
void drawLightSpot (juce::Graphics& g, juce::Point<float> light)
{
    const float lx = light.x / designUnit, ly = light.y / designUnit;
    juce::Graphics::ScopedSaveState spotState (g);
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.6f, lx, ly));
    juce::ColourGradient spot (juce::Colours::white.withAlpha (0.17f), lx, ly, juce::Colours::white.withAlpha (0.0f),
                               lx + 250.0f, ly, true);
    spot.addColour (0.35, juce::Colours::white.withAlpha (0.085f));
    spot.addColour (0.7, juce::Colours::white.withAlpha (0.015f));
    g.setGradientFill (spot);
    g.fillEllipse (lx - 250.0f, ly - 250.0f, 500.0f, 500.0f);
}

void drawFace (juce::Graphics& g, float w, float h, float s, float c, int finish, int style, juce::Point<float> light,
               const FinishPalette& p)
{
    const float iw = std::max (w - 6.0f, 0.0f), ih = std::max (h - 6.0f, 0.0f);
    const juce::Rectangle<float> face (3.0f, 3.0f, iw, ih);

    juce::Graphics::ScopedSaveState faceState (g);
    g.reduceClipRegion (chamferedRect (face, c - 1.0f));

    drawFaceTexture (g, face, s, finish, style);
    drawFaceLighting (g, face, finish, p);
    drawLightSpot (g, light);

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (chamferedRect ({ 3.5f, 3.5f, std::max (iw - 1.0f, 0.0f), std::max (ih - 1.0f, 0.0f) }, c - 1.0f),
                  juce::PathStrokeType (1.0f));

    g.setColour (p.highlight.withAlpha (0.22f));
    g.drawLine (c + 3.0f, 4.5f, iw + 3.0f - c, 4.5f, 1.0f);
}
} // namespace

juce::Path chamferedRect (juce::Rectangle<float> area, float c)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path p;
    p.startNewSubPath (x + c, y);
    p.lineTo (x + w - c, y);
    p.lineTo (x + w, y + c);
    p.lineTo (x + w, y + h - c);
    p.lineTo (x + w - c, y + h);
    p.lineTo (x + c, y + h);
    p.lineTo (x, y + h - c);
    p.lineTo (x, y + c);
    p.closeSubPath();
    return p;
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishPalette& p)
{
    const float x = centre.x, y = centre.y;

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (x + 0.8f - 5.4f, y + 1.4f - 5.4f, 10.8f, 10.8f);

    juce::ColourGradient head (p.screwLight, x - 1.8f, y - 2.0f, p.screwDark, x + 3.2f, y + 3.0f, true);
    head.addColour (0.45, p.screwMid);
    g.setGradientFill (head);
    g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);

    g.setColour (p.highlight.withAlpha (0.25f));
    g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 0.7f);

    juce::Path socket;
    for (int j = 0; j < 6; ++j)
    {
        const float angle = (float) j * juce::MathConstants<float>::pi / 3.0f + 0.6f * (float) index + 0.2f;
        const juce::Point<float> vertex (x + 2.2f * std::cos (angle), y + 2.2f * std::sin (angle));
        if (j == 0)
            socket.startNewSubPath (vertex);
        else
            socket.lineTo (vertex);
    }
    socket.closeSubPath();
    g.setColour (juce::Colour (0xff050407));
    g.fillPath (socket);
}

juce::Image renderPlateImage (int width, int height, float scale, int finish, int style, juce::Point<float> light,
                              float chamfer)
{
    const float s = designUnit * scale;
    const float w = (float) width / designUnit, h = (float) height / designUnit;
    const float c = chamfer;
    const auto& p = finishColours (static_cast<Finish> (finish));

    const int imageWidth = std::max (1, juce::roundToInt ((float) (width + 64) * scale));
    const int imageHeight = std::max (1, juce::roundToInt ((float) (height + 64) * scale));
    const auto transform = juce::AffineTransform::translation (margin, margin).scaled (s);
    const auto outline = chamferedRect ({ 0.0f, 0.0f, w, h }, c);

    // The two deep shadows are a third of the work and the same under every plate of one size and scale (the
    // tape editor's two plates, any number of editors): the bitmap starts from a copy of the stored ones.
    const auto shadowKey = "plateShadows:" + juce::String (imageWidth) + "x" + juce::String (imageHeight) + ":"
                           + exactText (w) + "," + exactText (h) + "," + exactText (c) + "," + exactText (s);
    const auto shadows = EditorImageStores::getInstance()->renderedSets().get (
        shadowKey,
        [&]
        {
            juce::Image layer (juce::Image::ARGB, imageWidth, imageHeight, true);
            drawPathShadow (layer, transform, outline, juce::Colours::black.withAlpha (0.55f), 30, {});
            drawPathShadow (layer, transform,
                            chamferedRect ({ 4.0f, 8.0f, std::max (w - 8.0f, 0.0f), std::max (h - 8.0f, 0.0f) }, c),
                            juce::Colours::black.withAlpha (0.95f), 22, { 0, 14 });
            return std::vector<juce::Image>{ layer };
        });

    juce::Image image = shadows.front().createCopy();
    juce::Graphics g (image);
    g.addTransform (transform);

    juce::ColourGradient body (p.bevelLight, 0.0f, 0.0f, p.bevelDeep, 0.35f * w, 1.4f * h, false);
    body.addColour (0.22, p.bevelMid);
    body.addColour (0.7, p.bevelDark);
    g.setGradientFill (body);
    g.fillPath (outline);

    drawChamferFaces (g, w, h, c, p);
    drawFace (g, w, h, s, c, finish, style, light, p);

    drawScrew (g, { 14.0f, 14.0f }, 0, p);
    drawScrew (g, { w - 14.0f, 14.0f }, 1, p);
    drawScrew (g, { 14.0f, h - 14.0f }, 2, p);
    drawScrew (g, { w - 14.0f, h - 14.0f }, 3, p);
    return image;
}

void drawPlate (PlateCache& cache, juce::Graphics& g, juce::Component& component, juce::Rectangle<int> bounds,
                int finish, int style)
{
    // A plate squeezed below nothing by a tiny layout is drawn as a plate of no size, never a negative one.
    const int width = std::max (bounds.getWidth(), 0);
    const int height = std::max (bounds.getHeight(), 0);
    const float scale = renderScaleFor (g, component, 2.0f, 4.0f);

    const bool valid = cache.image.isValid() && cache.width == width && cache.height == height
                       && std::abs (scale - cache.scale) <= 0.01f && cache.finish == finish && cache.style == style;
    if (! valid)
    {
        cache.width = width;
        cache.height = height;
        cache.scale = scale;
        cache.finish = finish;
        cache.style = style;

        // Every editor of the process draws its plates from the one store, so only the first renders them.
        PlateKey key;
        key.width = width;
        key.height = height;
        key.scale = scale;
        key.finish = finish == 1 ? 1 : 0; // any finish but purple paints black
        key.style = style;
        key.light = { 0.3f * (float) width, 6.4f };
        key.chamfer = width >= 120 ? 18.0f : 12.0f;
        const auto render = [&key]
        {
            return renderPlateImage (key.width, key.height, key.scale, key.finish, key.style, key.light, key.chamfer);
        };
        cache.image = EditorImageStores::getInstance()->plates().get (key, render);
        cache.device = {};
    }

    // The copy of the plate at the device's pixels is shared as well, where the store still holds the plate.
    const juce::Point<float> topLeft ((float) bounds.getX() - 32.0f, (float) bounds.getY() - 32.0f);
    if (auto* shared = EditorImageStores::getInstance()->plates().deviceImagesOf (cache.image))
        drawImageSnapped (g, component, cache.image, topLeft, cache.scale, cache.device, *shared);
    else
        drawImageSnapped (g, component, cache.image, topLeft, cache.scale, cache.device);
}

} // namespace vorn::teska
