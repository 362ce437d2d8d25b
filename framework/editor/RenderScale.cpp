/*
 * Picks the scale at which cached bitmaps are rendered and draws them aligned to physical pixels.
 * renderScaleFor keeps the clamped scale in the nearest enclosing LiveResizeState, and
 * drawImageSnapped shrinks a bitmap by that scale and rounds its position.
 */
#include "framework/editor/RenderScale.h"

#include "framework/editor/LiveResizeState.h"

#include <cmath>

namespace vorn::teska
{

namespace
{
float clampScale (float p, float lo, float hi)
{
    return p < lo ? lo : std::min (p, hi);
}
} // namespace

float renderScaleFor (juce::Graphics& g, juce::Component& component, float lo, float hi)
{
    const float v = clampScale (g.getInternalContext().getPhysicalPixelScaleFactor(), lo, hi);

    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (auto* editor = dynamic_cast<LiveResizeState*> (c))
        {
            // The stored value is refreshed unless a resize is under way and a positive value is
            // already held, so during a resize callers get the scale from before it began.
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

    // The component's origin within its top-level component, in the units the component draws in.
    juce::Point<float> offset;
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        offset += c->getPosition().toFloat();

    // Rounds in window physical pixels, then converts back: at scale 2, offset 10.3 and topLeft.x
    // 4, 28.6 rounds to 29, so x = 14.5 − 10.3 = 4.2.
    const float x = std::round ((topLeft.x + offset.x) * scale) / scale - offset.x;
    const float y = std::round ((topLeft.y + offset.y) * scale) / scale - offset.y;
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (x, y));
}

} // namespace vorn::teska
