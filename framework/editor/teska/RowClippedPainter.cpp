/*
 * Fills paths into an image through its own context, each path mapped by the transform fixed at
 * construction and clipped to the band of image rows it reaches. Strokes and ellipses become paths
 * and take the same fill.
 */
#include "framework/editor/teska/RowClippedPainter.h"

namespace vorn
{

RowClippedPainter::RowClippedPainter (juce::Image& image, const juce::Graphics& context,
                                      const juce::AffineTransform& toImage)
    : device (image)
    , imageBounds (image.getBounds())
    , transform (toImage)
    , pixelScale (context.getInternalContext().getPhysicalPixelScaleFactor())
{
}

void RowClippedPainter::fillPath (const juce::Path& path, juce::Colour colour)
{
    if (path.isEmpty())
        return;

    // One pixel of slack keeps antialiased edges inside the clip: transformed bounds from y 10.3
    // to 20.6 give rows 9 to 22.
    const auto reach = path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1);
    const auto rows = imageBounds.withY (reach.getY()).withHeight (reach.getHeight()).getIntersection (imageBounds);
    if (rows.isEmpty())
        return;

    // Restoring the state drops this clip, so one fill's band never narrows the next fill.
    const juce::Graphics::ScopedSaveState saved (device);
    device.reduceClipRegion (rows);
    device.setColour (colour);
    device.fillPath (path, transform);
}

void RowClippedPainter::strokePath (const juce::Path& path, const juce::PathStrokeType& type, juce::Colour colour)
{
    juce::Path stroke;
    // The stroke is built untransformed because fillPath applies the transform, and the pixel
    // scale refines how finely curves are flattened.
    type.createStrokedPath (stroke, path, {}, pixelScale);
    fillPath (stroke, colour);
}

void RowClippedPainter::fillEllipse (juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path p;
    p.addEllipse (area);
    fillPath (p, colour);
}

void RowClippedPainter::drawEllipse (juce::Rectangle<float> area, float lineThickness, juce::Colour colour)
{
    // The very paths a context draws an ellipse's outline with: two circles for a circle, a stroke otherwise.
    juce::Path p;
    if (area.getWidth() == area.getHeight())
    {
        p.addEllipse (area.expanded (lineThickness * 0.5f));
        p.addEllipse (area.reduced (lineThickness * 0.5f));
        // Even-odd winding fills only the ring between the two circles.
        p.setUsingNonZeroWinding (false);
        fillPath (p, colour);
    }
    else
    {
        p.addEllipse (area);
        strokePath (p, juce::PathStrokeType (lineThickness), colour);
    }
}

} // namespace vorn
