#include "tape/editor/TapeEditor.h"

#include "framework/editor/look/Palette.h"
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

// In the window's own header the maker line ends clear of the preset group: the four columns left of the
// group's frame hold only the header's ink, and the line is still drawn beside the wordmark.
TEST_F (TapeHeaderTest, TheMakerLineEndsClearOfThePresetGroup)
{
    auto& header = editor->getHeader();
    ASSERT_EQ (header.getWidth(), 820);
    const auto image = header.createComponentSnapshot (header.getLocalBounds(), true, 1.0f);
    const auto groupLeft = header.getPreviousButton().getX();

    for (int x = groupLeft - 4; x < groupLeft; ++x)
        for (int y = 1; y < image.getHeight() - 2; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), vorn::teska::ink) << "at " << x << ", " << y;

    // The maker line, in the lower half of the text column, comes within a few pixels of its room's end.
    int lastMakerColumn = -1;
    for (int x = 0; x < groupLeft; ++x)
        for (int y = 27; y < 42; ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.25f)
                lastMakerColumn = x;
    EXPECT_GT (lastMakerColumn, groupLeft - 20);
}

} // namespace
