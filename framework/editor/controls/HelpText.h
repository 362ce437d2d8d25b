#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{

/** The component property under which every control keeps its help text for the footer's help line. */
extern const juce::Identifier helpTextProperty;

/** Gives a control its help text: the "vornHelp" property, which the footer reads, and the accessible
    description, which screen readers read. */
void setControlHelp (juce::Component& component, const juce::String& help);

/** The help text of the first component, from `start` up its parent chain, that has one; empty when none
    has. */
juce::String findHelpText (const juce::Component* start);

} // namespace vorn
