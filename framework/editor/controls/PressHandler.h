#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorn
{

/** The accessibility handler of the framework's button-like widgets: one press action, and a state of
    the widget's own choosing.

    Title, description and help are the component's. When a state function is given, the reported state
    is exactly what it returns (JUCE's default state, with its focus flags, is not consulted); without
    one it is JUCE's default. Any interfaces passed (a text value, say) go to the JUCE base. JUCE owns
    the handler and destroys it before its component; it is used on the message thread only.
*/
class PressHandler : public juce::AccessibilityHandler
{
public:
    using StateFunction = std::function<juce::AccessibleState()>;

    PressHandler (juce::Component& component, juce::AccessibilityRole role, std::function<void()> onPress,
                  StateFunction stateFunction, Interfaces interfaces = {});

    juce::AccessibleState getCurrentState() const override;

private:
    StateFunction stateFunction;
};

namespace teska
{
/** The teska kit's widgets use the same handler; some pass a value interface through it. */
using PressHandler = vorn::PressHandler;
} // namespace teska

/** A press handler for a button-like widget: the press action calls onPress. */
std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> onPress,
                                                          PressHandler::StateFunction stateFunction = {});

/** The handler of a widget that shows a value and a menu (the knob, the choice box): JUCE's own handler
    with the given role, a showMenu action that calls onShowMenu, and the widget's value interface. */
std::unique_ptr<juce::AccessibilityHandler> valueHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> onShowMenu,
                                                          std::unique_ptr<juce::AccessibilityValueInterface> value);

} // namespace vorn
