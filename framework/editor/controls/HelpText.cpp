/*
 * Stores help text on a component as a property and as its accessible description. The lookup
 * walks up the parent chain.
 */
#include "framework/editor/controls/HelpText.h"

namespace vorn
{

const juce::Identifier helpTextProperty ("vornHelp");

void setControlHelp (juce::Component& component, const juce::String& help)
{
    component.getProperties().set (helpTextProperty, help);
    component.setDescription (help);
}

juce::String findHelpText (const juce::Component* start)
{
    // The nearest component that holds the property wins, even if its text is empty.
    for (auto* c = start; c != nullptr; c = c->getParentComponent())
        if (const auto* help = c->getProperties().getVarPointer (helpTextProperty))
            return help->toString();

    return {};
}

} // namespace vorn
