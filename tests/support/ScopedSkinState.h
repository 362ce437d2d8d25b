#pragma once

#include "framework/editor/look/Palette.h"

namespace testsupport
{

/** Keeps the process-wide palette and skin override as they were, so a test may change both. */
class ScopedSkinState
{
public:
    ScopedSkinState() = default;

    ~ScopedSkinState()
    {
        vorn::currentPalette() = palette;
        vorn::skinOverride() = skinOverride;
    }

private:
    const vorn::Palette palette = vorn::currentPalette();
    const vorn::SkinOverride skinOverride = vorn::skinOverride();

    JUCE_DECLARE_NON_COPYABLE (ScopedSkinState)
};

} // namespace testsupport
