/*
 * Tests the accessibility handlers that controls get from vorn::pressHandler,
 * vorn::teska::PressHandler and vorn::valueHandler, built on a focusable Widget whose title,
 * description and help text the handlers are expected to read live. Each test builds a fresh
 * Widget and handler, drives it through getActions().invoke and compares states through flags().
 * flags() turns an AccessibleState into one space-separated text, so a failed comparison prints
 * every flag at once. The press tests expect a press action and no toggle, focus or showMenu
 * action. The value test expects showMenu in place of press, plus the text value interface it was
 * given.
 */
#include "framework/editor/controls/PressHandler.h"

#include <gtest/gtest.h>

namespace
{
using juce::AccessibilityActionType;
using juce::AccessibilityRole;
using juce::AccessibleState;

// The flags a screen reader reads from a state, in one text so that a mismatch shows them all.
juce::String flags (const AccessibleState& s)
{
    // The table's order fixes the order of the words, so expected texts such as "checkable
    // checked" must list their flags in this order.
    juce::StringArray set;
    const std::pair<bool, const char*> all[] = {
        { s.isCheckable(), "checkable" }, { s.isChecked(), "checked" },       { s.isFocusable(), "focusable" },
        { s.isFocused(), "focused" },     { s.isIgnored(), "ignored" },       { s.isSelectable(), "selectable" },
        { s.isSelected(), "selected" },   { s.isExpandable(), "expandable" },
    };

    for (const auto& [on, name] : all)
        if (on)
            set.add (name);

    // A state with no flag set gives the empty text.
    return set.joinIntoString (" ");
}

struct Widget : public juce::Component
{
    Widget()
    {
        setTitle ("Undo");
        setDescription ("Undo the last change");
        setHelpText ("Ctrl+Z");
        // Wanting keyboard focus is what makes JUCE's default state focusable, which the
        // default-state and value-handler tests expect.
        setWantsKeyboardFocus (true);
    }
};

TEST (PressHandler, PressActionCallsTheWidget)
{
    Widget widget;
    int presses = 0;
    // The lambda captures presses by reference, so the handler must not be invoked after this
    // scope ends.
    const auto handler = vorn::pressHandler (widget, AccessibilityRole::button, [&] { ++presses; });

    EXPECT_EQ (handler->getRole(), AccessibilityRole::button);
    EXPECT_EQ (&handler->getComponent(), &widget);

    const auto& actions = handler->getActions();
    EXPECT_TRUE (actions.contains (AccessibilityActionType::press));
    for (const auto other :
         { AccessibilityActionType::toggle, AccessibilityActionType::focus, AccessibilityActionType::showMenu })
        EXPECT_FALSE (actions.contains (other));

    // invoke returns true for a registered action; two presses must call the function twice.
    EXPECT_TRUE (actions.invoke (AccessibilityActionType::press));
    EXPECT_TRUE (actions.invoke (AccessibilityActionType::press));
    EXPECT_EQ (presses, 2);
    // showMenu is not registered, so invoke returns false and the press count stays at 2.
    EXPECT_FALSE (actions.invoke (AccessibilityActionType::showMenu));
    EXPECT_EQ (presses, 2);
}

TEST (PressHandler, HasNoInterfacesAndTheComponentsTexts)
{
    Widget widget;
    const auto handler = vorn::pressHandler (widget, AccessibilityRole::toggleButton, [] {});

    EXPECT_EQ (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getTextInterface(), nullptr);
    EXPECT_EQ (handler->getTableInterface(), nullptr);
    EXPECT_EQ (handler->getCellInterface(), nullptr);
    EXPECT_EQ (handler->getTitle(), "Undo");
    EXPECT_EQ (handler->getDescription(), "Undo the last change");
    EXPECT_EQ (handler->getHelp(), "Ctrl+Z");

    widget.setTitle ("Redo"); // read when asked, not copied
    EXPECT_EQ (handler->getTitle(), "Redo");
}

TEST (PressHandler, WithoutAStateFunctionReportsJucesDefault)
{
    Widget widget;
    const auto handler = vorn::pressHandler (widget, AccessibilityRole::button, [] {});
    // A plain JUCE handler on the same widget gives the reference default state to compare
    // against.
    const juce::AccessibilityHandler plain (widget, AccessibilityRole::button);

    EXPECT_EQ (flags (handler->getCurrentState()), flags (plain.getCurrentState()));
    EXPECT_TRUE (handler->getCurrentState().isFocusable());
}

// A toggle chip's state: exactly what its function says, flipping with it and without JUCE's focus flags.
TEST (PressHandler, StateFunctionIsReportedExactly)
{
    Widget widget;
    bool on = false;
    const auto handler = vorn::pressHandler (
        widget, AccessibilityRole::toggleButton, [&] { on = ! on; },
        [&]
        {
            // Only checkable is set, plus checked while on; no focus flag is added, so the handler
            // must report this state without merging JUCE's defaults into it.
            const auto state = AccessibleState().withCheckable();
            return on ? state.withChecked() : state;
        });

    EXPECT_EQ (flags (handler->getCurrentState()), "checkable");
    handler->getActions().invoke (AccessibilityActionType::press);
    EXPECT_EQ (flags (handler->getCurrentState()), "checkable checked");
    // Flipping on directly, not through a press, shows that the state function is called at each
    // query rather than cached.
    on = false;
    EXPECT_EQ (flags (handler->getCurrentState()), "checkable");
}

TEST (PressHandler, EmptyPressDoesNothing)
{
    Widget widget;
    // An empty press function still registers the press action, and invoking it succeeds without
    // calling anything.
    const auto handler = vorn::pressHandler (widget, AccessibilityRole::button, {});
    EXPECT_TRUE (handler->getActions().invoke (AccessibilityActionType::press));
}

//==============================================================================
struct FixedText final : public juce::AccessibilityTextValueInterface
{
    // A read-only value that ignores writes, so any reader always sees the same text.
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return "15 ips"; }
    void setValueAsString (const juce::String&) override {}
};

TEST (PressHandler, TeskaHandlerPassesItsInterfaces)
{
    Widget widget;
    // Arguments are the component, role, press function, an empty state function and the
    // interfaces whose value interface the handler must hand back.
    const vorn::teska::PressHandler handler (
        widget, AccessibilityRole::comboBox, [] {}, {},
        juce::AccessibilityHandler::Interfaces{ std::make_unique<FixedText>() });

    ASSERT_NE (handler.getValueInterface(), nullptr);
    EXPECT_EQ (handler.getValueInterface()->getCurrentValueAsString(), "15 ips");
    EXPECT_EQ (handler.getRole(), AccessibilityRole::comboBox);
    EXPECT_TRUE (handler.getActions().contains (AccessibilityActionType::press));
}

//==============================================================================
TEST (ValueHandler, ShowMenuActionAndTheValue)
{
    Widget widget;
    int menus = 0;
    // The showMenu function comes first; the value interface is handed over as a unique_ptr.
    const auto handler = vorn::valueHandler (
        widget, AccessibilityRole::slider, [&] { ++menus; }, std::make_unique<FixedText>());

    EXPECT_EQ (handler->getRole(), AccessibilityRole::slider);
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "15 ips");
    EXPECT_FALSE (handler->getActions().contains (AccessibilityActionType::press));
    EXPECT_TRUE (handler->getActions().invoke (AccessibilityActionType::showMenu));
    EXPECT_EQ (menus, 1);
    // With no state function, the slider reports only JUCE's focusable flag.
    EXPECT_EQ (flags (handler->getCurrentState()), "focusable");
}

} // namespace
