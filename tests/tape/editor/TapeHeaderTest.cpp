#include "tape/editor/TapeEditor.h"

#include "framework/editor/Palette.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

namespace
{

/** The tape editor's header, on a processor of its own with its presets in a temporary folder. */
class TapeHeaderTest : public ::testing::Test
{
protected:
    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform presets;
    tape::TapeProcessor processor;
    std::unique_ptr<tape::TapeEditor> editor = std::make_unique<tape::TapeEditor> (processor);
};

TEST_F (TapeHeaderTest, TheSettingsMenuNamesTheMachineAndItsVersionAndOffersTheColoursInsteadOfSkins)
{
    ASSERT_TRUE (vorn::skinOverride().forced) << "the tape product keeps its own skin";
    const auto menu = editor->getHeader().createSettingsMenu();

    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text + (it.getItem().isSectionHeader ? " [header]" : "")
                   + (it.getItem().subMenu != nullptr ? " [submenu]" : ""));

    EXPECT_EQ (items.joinIntoString (" | "),
               "Tape Machine  v1.0.12 [header] | Interface size [submenu] | Colour [submenu] | Load Default preset");
}

} // namespace
