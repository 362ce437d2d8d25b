#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn::teska
{

/** The panel finish of the teska kit, stored as an integer under "teskaFinish" in the processor's state. */
enum class Finish : int
{
    black = 0,
    purple = 1
};

/** The fourteen colours a finish paints its plates, textures, screws and wells with. */
struct FinishPalette
{
    juce::Colour base0;      // texture ramp start
    juce::Colour base1;      // texture ramp middle (0.6)
    juce::Colour base2;      // texture ramp end
    juce::Colour highlight;  // highlights, texture lines and glows, well lip
    juce::Colour accentLine; // every third texture flow line
    juce::Colour bevelLight; // plate body gradient, stop 0
    juce::Colour bevelMid;   // plate body gradient, stop 0.22
    juce::Colour bevelDark;  // plate body gradient, stop 0.7
    juce::Colour bevelDeep;  // plate body gradient, stop 1
    juce::Colour screwLight; // screw head centre
    juce::Colour screwMid;   // screw head, stop 0.45
    juce::Colour screwDark;  // screw head edge
    juce::Colour wellTop;    // well gradient top
    juce::Colour wellBottom; // well gradient bottom
};

/** The process-wide palette of a finish: purple for 1, black for any other value. Built once, never changed. */
const FinishPalette& finishColours (Finish finish);

/** Appends the "Colour" submenu ("Purple", "Black") that stores the finish in the state without undo and then
    calls onChanged (when set). A stored value other than 1 ticks "Black". */
void addFinishMenu (juce::PopupMenu& menu, juce::ValueTree state, std::function<void()> onChanged);

} // namespace vorn::teska
