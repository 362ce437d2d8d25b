#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{

/** Draws solid-colour shapes onto an image, pixel for pixel as a context over the whole image with a given
    transform draws them, in less time where the shapes are small against the image.

    A context fills a path through an edge table as tall as its clip: over a whole image, that is every row of
    it for each dot, ring and line, most of them empty, and a table regrown (and copied whole) whenever one row
    needs more edges. Clipped to the rows a shape can reach, across the image's full width, the table holds only
    those rows. Every row is worked out on its own, and no row outside the shape's bounds has anything in it,
    so the pixels are the same. The shapes go through a context of device pixels (so that the rows are whole
    pixel rows), with the transform given to each fill. Only for images without another clip; one thread. */
class RowClippedPainter
{
public:
    /** Paints onto `image` as `context`, a context over the whole of it with the transform `toImage`, would. */
    RowClippedPainter (juce::Image& image, const juce::Graphics& context, const juce::AffineTransform& toImage);

    void fillPath (const juce::Path& path, juce::Colour colour);
    void strokePath (const juce::Path& path, const juce::PathStrokeType& type, juce::Colour colour);
    void fillEllipse (juce::Rectangle<float> area, juce::Colour colour);
    void drawEllipse (juce::Rectangle<float> area, float lineThickness, juce::Colour colour);

private:
    juce::Graphics device;
    const juce::Rectangle<int> imageBounds;
    const juce::AffineTransform transform;
    const float pixelScale; // the context's, which sets how finely strokes are flattened
};

} // namespace vorn
