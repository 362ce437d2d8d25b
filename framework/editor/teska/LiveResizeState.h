#pragma once

namespace vorn
{

/** The part of an editor's resize state that the teska image caches share: while `resizing` is set, every cache
    keeps rendering at `cachedRenderScale` (0 until a cache first asks for a render scale), so a live resize does
    not rebuild the cached bitmaps at every step. The editor frame derives from it. */
struct LiveResizeState
{
    virtual ~LiveResizeState() = default;

    bool resizing = false;
    float cachedRenderScale = 0.0f;
};

} // namespace vorn
