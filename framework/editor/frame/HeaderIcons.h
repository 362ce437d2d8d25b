#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn
{

// The header's icons: open (stroked, never filled) paths in a 24 x 24 unit box, drawn with drawIcon.

juce::Path makePreviousIcon();
juce::Path makeNextIcon();
/** A downward arrow into an open tray. */
juce::Path makeSaveIcon();
/** A hooked arrow pointing left. */
juce::Path makeUndoIcon();
/** The undo icon mirrored about the box's vertical centre line. */
juce::Path makeRedoIcon();
juce::Path makeCopyIcon();
/** Three sliders. */
juce::Path makeSettingsIcon();
/** The preset field's downward chevron. */
juce::Path makeChevronIcon();

} // namespace vorn
