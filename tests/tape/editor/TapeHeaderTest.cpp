#include "tape/editor/TapeEditor.h"

#include "framework/editor/Palette.h"
#include "support/MenuOutline.h"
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
    EXPECT_EQ (testsupport::menuOutline (editor->getHeader().createSettingsMenu()),
               "Tape Machine  v1.0.12 [header] | Interface size [submenu] | Colour [submenu] | Load Default preset");
}

} // namespace
