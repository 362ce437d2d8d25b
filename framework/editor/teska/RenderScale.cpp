#include "framework/editor/teska/RenderScale.h"

#include "framework/editor/teska/LiveResizeState.h"

#include <algorithm>
#include <cmath>

namespace vorn::teska
{

namespace
{
float clampScale (float p, float lo, float hi)
{
    return p < lo ? lo : std::min (p, hi);
}

juce::Point<float> originInTopLevel (juce::Component& component)
{
    // The component's origin within its top-level component, in the units the component draws in.
    juce::Point<float> offset;
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        offset += c->getPosition().toFloat();
    return offset;
}

} // namespace

float renderScaleFor (juce::Graphics& g, juce::Component& component, float lo, float hi)
{
    const float v = clampScale (g.getInternalContext().getPhysicalPixelScaleFactor(), lo, hi);

    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (auto* editor = dynamic_cast<LiveResizeState*> (c))
        {
            if (! editor->resizing || ! (editor->cachedRenderScale > 0.0f))
                editor->cachedRenderScale = v;
            return clampScale (editor->cachedRenderScale, lo, hi);
        }
    }
    return v;
}

void drawImageSnapped (juce::Graphics& g, juce::Component& component, const juce::Image& image,
                       juce::Point<float> topLeft, float scale)
{
    if (! image.isValid() || ! (scale > 0.0f))
        return;

    const auto offset = originInTopLevel (component);

    const float x = std::round ((topLeft.x + offset.x) * scale) / scale - offset.x;
    const float y = std::round ((topLeft.y + offset.y) * scale) / scale - offset.y;
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (x, y));
}

namespace
{
/** The bitmap drawn at the device's pixels (`physical` per logical pixel), its origin `fraction` of a device pixel
    past a whole one. */
DeviceImageCache renderDeviceCopy (const juce::Image& image, float scale, float physical, juce::Point<float> fraction)
{
    DeviceImageCache copy;
    const int width = (int) std::ceil ((float) image.getWidth() * physical / scale + fraction.x) + 1;
    const int height = (int) std::ceil ((float) image.getHeight() * physical / scale + fraction.y) + 1;
    copy.image = juce::Image (juce::Image::ARGB, width, height, true);
    copy.source = image;
    copy.scale = scale;
    copy.physical = physical;
    copy.fraction = fraction;

    juce::Graphics dg (copy.image);
    dg.drawImageTransformed (image,
                             juce::AffineTransform::scale (physical / scale).translated (fraction.x, fraction.y));
    return copy;
}

/** Sets `device` to the device copy of the bitmap: the one it holds when that still matches, else one of the
    `shared` copies, else a new one (which joins the shared ones when it is smaller than the bitmap). */
void takeDeviceCopy (DeviceImageCache& device, std::vector<DeviceImageCache>* shared, const juce::Image& image,
                     float scale, float physical, juce::Point<float> fraction)
{
    const auto matches = [&] (const DeviceImageCache& d)
    {
        return d.image.isValid() && d.source == image && d.scale == scale && d.physical == physical
               && d.fraction == fraction;
    };

    if (matches (device))
        return;

    const auto found = shared != nullptr ? std::find_if (shared->begin(), shared->end(), matches)
                                         : std::vector<DeviceImageCache>::iterator();
    if (shared != nullptr && found != shared->end())
    {
        device = *found;
        return;
    }

    device = renderDeviceCopy (image, scale, physical, fraction);

    // Only copies smaller than the bitmap are shared, so the shared ones never outweigh it.
    if (shared != nullptr && physical < scale)
    {
        if (shared->size() >= maxSharedDeviceImages)
            shared->erase (shared->begin());
        shared->push_back (device);
    }
}

void drawSnappedFromDevice (juce::Graphics& g, juce::Component& component, const juce::Image& image,
                            juce::Point<float> topLeft, float scale, DeviceImageCache& device,
                            std::vector<DeviceImageCache>* shared)
{
    const float p = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Powers of two keep every step of the placement exact, so the copy lands on whole device pixels.
    if (! image.isValid() || ! (scale > 0.0f) || std::abs (p - scale) <= 0.01f || (p != 1.0f && p != 2.0f && p != 4.0f))
    {
        device = {};
        drawImageSnapped (g, component, image, topLeft, scale);
        return;
    }

    const auto offset = originInTopLevel (component);
    const float x = std::round ((topLeft.x + offset.x) * scale) / scale;
    const float y = std::round ((topLeft.y + offset.y) * scale) / scale;

    // Where the bitmap's origin lands on the device: a whole pixel and the fraction past it.
    const float dx = x * p, dy = y * p;
    const float ix = std::floor (dx), iy = std::floor (dy);
    const juce::Point<float> fraction (dx - ix, dy - iy);

    takeDeviceCopy (device, shared, image, scale, p, fraction);
    g.drawImageTransformed (device.image,
                            juce::AffineTransform::scale (1.0f / p).translated (ix / p - offset.x, iy / p - offset.y));
}
} // namespace

void drawImageSnapped (juce::Graphics& g, juce::Component& component, const juce::Image& image,
                       juce::Point<float> topLeft, float scale, DeviceImageCache& device)
{
    drawSnappedFromDevice (g, component, image, topLeft, scale, device, nullptr);
}

void drawImageSnapped (juce::Graphics& g, juce::Component& component, const juce::Image& image,
                       juce::Point<float> topLeft, float scale, DeviceImageCache& device,
                       std::vector<DeviceImageCache>& shared)
{
    drawSnappedFromDevice (g, component, image, topLeft, scale, device, &shared);
}

} // namespace vorn::teska
