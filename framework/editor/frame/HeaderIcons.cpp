/*
 * Builds the header's icons as open paths in a 24-unit box: the helper adds straight polylines,
 * undo adds two cubic curves for its hook, and redo is undo mirrored.
 */
#include "framework/editor/frame/HeaderIcons.h"

namespace vorn
{

namespace
{
/** Adds one open sub-path through the points. */
void addPolyline (juce::Path& path, std::initializer_list<juce::Point<float>> points)
{
    // The first point starts the sub-path and each later one adds a line; the sub-path is never
    // closed, so a stroke leaves the ends open.
    auto point = points.begin();
    path.startNewSubPath (*point);

    for (++point; point != points.end(); ++point)
        path.lineTo (*point);
}
} // namespace

juce::Path makePreviousIcon()
{
    juce::Path path;
    addPolyline (path, { { 15.0f, 5.0f }, { 8.0f, 12.0f }, { 15.0f, 19.0f } });
    return path;
}

juce::Path makeNextIcon()
{
    juce::Path path;
    addPolyline (path, { { 9.0f, 5.0f }, { 16.0f, 12.0f }, { 9.0f, 19.0f } });
    return path;
}

juce::Path makeSaveIcon()
{
    juce::Path path;
    addPolyline (path, { { 12.0f, 4.0f }, { 12.0f, 15.0f } });
    addPolyline (path, { { 7.5f, 10.5f }, { 12.0f, 15.0f }, { 16.5f, 10.5f } });
    addPolyline (path, { { 4.5f, 15.5f }, { 4.5f, 19.5f }, { 19.5f, 19.5f }, { 19.5f, 15.5f } });
    return path;
}

juce::Path makeUndoIcon()
{
    juce::Path path;
    addPolyline (path, { { 9.0f, 5.0f }, { 4.0f, 10.0f }, { 9.0f, 15.0f } });
    addPolyline (path, { { 4.0f, 10.0f }, { 14.0f, 10.0f } });
    // The two curves round the hook's right side from (14, 10) through (20.5, 15) to (14, 20).
    path.cubicTo (18.0f, 10.0f, 20.5f, 12.5f, 20.5f, 15.0f);
    path.cubicTo (20.5f, 17.5f, 18.0f, 20.0f, 14.0f, 20.0f);
    path.lineTo (11.0f, 20.0f);
    return path;
}

juce::Path makeRedoIcon()
{
    auto path = makeUndoIcon();
    // Maps x to 24 - x, mirroring about x = 12.
    path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
    return path;
}

juce::Path makeCopyIcon()
{
    juce::Path path;
    addPolyline (path, { { 4.0f, 12.0f }, { 19.0f, 12.0f } });
    addPolyline (path, { { 14.0f, 7.0f }, { 19.0f, 12.0f }, { 14.0f, 17.0f } });
    return path;
}

juce::Path makeSettingsIcon()
{
    juce::Path path;
    addPolyline (path, { { 4.0f, 7.0f }, { 20.0f, 7.0f } });
    addPolyline (path, { { 4.0f, 12.0f }, { 20.0f, 12.0f } });
    addPolyline (path, { { 4.0f, 17.0f }, { 20.0f, 17.0f } });
    // Each knob is a closed circle of diameter 4, on its own slider line at a different x.
    path.addEllipse (13.0f, 5.0f, 4.0f, 4.0f);
    path.addEllipse (6.0f, 10.0f, 4.0f, 4.0f);
    path.addEllipse (11.0f, 15.0f, 4.0f, 4.0f);
    return path;
}

juce::Path makeChevronIcon()
{
    juce::Path path;
    addPolyline (path, { { 6.0f, 9.0f }, { 12.0f, 15.0f }, { 18.0f, 9.0f } });
    return path;
}

} // namespace vorn
