/*
 * Builds the framework's accessibility handlers for button-like and value-showing widgets. Both
 * factory functions pass their callback through actionCalling, then hand the actions and any
 * interfaces to JUCE's AccessibilityHandler. pressHandler builds a PressHandler, whose state can
 * come from the widget's own function; valueHandler uses JUCE's handler as it is, with a showMenu
 * action and the given value interface.
 */
#include "framework/editor/controls/PressHandler.h"

namespace vorn
{

namespace
{
// JUCE calls an action's function unchecked; an action without one does nothing instead of throwing.
juce::AccessibilityActions actionCalling (juce::AccessibilityActionType type, std::function<void()> callback)
{
    // The callback is moved into the lambda's capture, so the returned actions own it and it lives
    // as long as the handler holding them.
    return juce::AccessibilityActions().addAction (type,
                                                   [callback = std::move (callback)]
                                                   {
                                                       if (callback)
                                                           callback();
                                                   });
}
} // namespace

PressHandler::PressHandler (juce::Component& componentIn, juce::AccessibilityRole roleIn, std::function<void()> onPress,
                            StateFunction stateFunctionIn, Interfaces interfacesIn)
    : juce::AccessibilityHandler (componentIn, roleIn,
                                  actionCalling (juce::AccessibilityActionType::press, std::move (onPress)),
                                  std::move (interfacesIn))
    , stateFunction (std::move (stateFunctionIn))
{
}

juce::AccessibleState PressHandler::getCurrentState() const
{
    // The function is called on each query, so the reported state is the widget's state at the
    // moment it is asked for.
    if (stateFunction)
        return stateFunction();

    return juce::AccessibilityHandler::getCurrentState();
}

std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> onPress,
                                                          PressHandler::StateFunction stateFunction)
{
    // No interfaces are passed here, so the handler gets the constructor's default empty
    // Interfaces.
    return std::make_unique<PressHandler> (component, role, std::move (onPress), std::move (stateFunction));
}

std::unique_ptr<juce::AccessibilityHandler> valueHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> onShowMenu,
                                                          std::unique_ptr<juce::AccessibilityValueInterface> value)
{
    // The value interface is moved into the Interfaces aggregate, so the returned handler owns it
    // from here on.
    return std::make_unique<juce::AccessibilityHandler> (
        component, role, actionCalling (juce::AccessibilityActionType::showMenu, std::move (onShowMenu)),
        juce::AccessibilityHandler::Interfaces{ std::move (value) });
}

} // namespace vorn
