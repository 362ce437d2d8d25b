#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

/** A menu's top-level items as one line, "Text [header] | Text [submenu] | Text", for comparing a menu's
    order and kinds in one expectation. */
inline juce::String menuOutline (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text + (it.getItem().isSectionHeader ? " [header]" : "")
                   + (it.getItem().subMenu != nullptr ? " [submenu]" : ""));

    return items.joinIntoString (" | ");
}

} // namespace testsupport
