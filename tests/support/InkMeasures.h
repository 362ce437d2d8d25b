#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

namespace testsupport
{

/** The smallest rectangle holding every point (x, y) of the area for which `marked (x, y)` is true; empty when
    none is. */
template <typename Marked>
juce::Rectangle<int> markedBounds (juce::Rectangle<int> area, Marked&& marked)
{
    int left = area.getRight(), right = area.getX() - 1, top = area.getBottom(), bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (marked (x, y))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    return right < left ? juce::Rectangle<int>()
                        : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** The smallest rectangle holding every pixel of the image whose alpha exceeds `threshold`; empty when none. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int threshold = 0, juce::Rectangle<int> within = {})
{
    if (within.isEmpty())
        within = image.getBounds();

    return markedBounds (within, [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > threshold; });
}

/** The smallest rectangle holding every pixel in which two images of one size differ by more than
    `tolerance` in red, green, blue or alpha (only inside `within`, when given); empty when none does. Painting a widget
   once with a text and once without it finds where the text's ink lies, whatever it is drawn over. */
inline juce::Rectangle<int> differenceBounds (const juce::Image& a, const juce::Image& b, int tolerance = 0,
                                              juce::Rectangle<int> within = {})
{
    return markedBounds (within.isEmpty() ? a.getBounds() : within.getIntersection (a.getBounds()),
                         [&] (int x, int y)
                         {
                             const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                             return std::abs (p.getRed() - q.getRed()) > tolerance
                                    || std::abs (p.getGreen() - q.getGreen()) > tolerance
                                    || std::abs (p.getBlue() - q.getBlue()) > tolerance
                                    || std::abs (p.getAlpha() - q.getAlpha()) > tolerance;
                         });
}

/** True when the ink lies inside the frame (in design pixels, painted at the scale) with at least `margin`
    design pixels clear on every side. */
inline bool inkInsideWithMargin (juce::Rectangle<int> ink, juce::Rectangle<float> frame, float scale, float margin)
{
    const auto inner = frame.reduced (margin) * scale;
    return ! ink.isEmpty() && (float) ink.getX() >= std::floor (inner.getX())
           && (float) ink.getRight() <= std::ceil (inner.getRight()) && (float) ink.getY() >= std::floor (inner.getY())
           && (float) ink.getBottom() <= std::ceil (inner.getBottom());
}

/** The most opaque pixel inside the area (its colour unpremultiplied). */
inline juce::Colour mostOpaquePixel (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

/** A transparent ARGB image of the size with the paint routine run on it. */
template <typename Paint>
juce::Image paintedImage (int width, int height, Paint&& paintRoutine)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paintRoutine (g);
    return image;
}

/** The component with its children painted at the scale into a transparent ARGB image of its scaled size,
    over `background` when that is not transparent. */
inline juce::Image componentImage (juce::Component& component, float scale = 1.0f,
                                   juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    if (! background.isTransparent())
        g.fillAll (background);

    component.paintEntireComponent (g, false);
    return image;
}

/** True when every pixel of the two images is the same. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** True when two colours differ by at most `tolerance` in each of red, green and blue. */
inline bool closeRgb (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The number of pixels of two images of one size whose red, green, blue or alpha differ by more than
    `tolerance`. */
inline int pixelsApart (const juce::Image& a, const juce::Image& b, int tolerance)
{
    int apart = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (! closeRgb (p, q, tolerance) || std::abs (p.getAlpha() - q.getAlpha()) > tolerance)
                ++apart;
        }
    return apart;
}

} // namespace testsupport
