/*
 * Tests where the UI settings live and how a stored skin choice becomes a skin. openUiSettings on
 * a temporary app-data folder points at settings.xml in the maker's subfolder without creating it,
 * and values saved there read back on a later open. skinToApply turns the stored "skin" string
 * into a Skin while the forced skin is cleared. The last test carries the studio choice through
 * applySkin into the current palette.
 */
#include "framework/editor/Palette.h"
#include "framework/editor/UiSettings.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryAppDataFolder.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::TemporaryAppDataFolder;

void writeSettings (const TemporaryAppDataFolder& folder, const juce::String& xml)
{
    // A fresh temporary folder has no directory yet, because opening settings creates nothing. An
    // ASSERT inside this void helper returns only from the helper, so the calling test keeps
    // running.
    ASSERT_TRUE (folder.getFolder().createDirectory());
    ASSERT_TRUE (folder.getSettingsFile().replaceWithText (xml));
}

juce::String settingsWithSkin (const juce::String& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"skin\" val=\"" + value
           + "\"/>\n</PROPERTIES>\n";
}

TEST (UiSettings, LiveInTheMakersSettingsFile)
{
    const TemporaryAppDataFolder folder;
    const auto settings = vorn::openUiSettings (folder);

    EXPECT_EQ (settings->getFile(), folder.getSettingsFile());
    EXPECT_EQ (settings->getFile().getFileName(), "settings.xml");
    EXPECT_EQ (settings->getFile().getParentDirectory().getFileName(), "Corvane Engineering");
    EXPECT_FALSE (folder.getFolder().exists()); // reading creates nothing
}

TEST (UiSettings, ProcessWideFileIsTheUsersOne)
{
    // Both calls return the same object, so uiSettings is one instance for the whole process.
    EXPECT_EQ (&vorn::uiSettings(), &vorn::uiSettings());
    EXPECT_EQ (vorn::uiSettings().getFile().getParentDirectory().getFileName(), "Corvane Engineering");
    EXPECT_EQ (vorn::uiSettings().getFile().getFileName(), "settings.xml");
}

// A chosen skin is stored as XML and read back by the next run.
TEST (UiSettings, StoredChoiceReadsBack)
{
    const TemporaryAppDataFolder folder;
    ASSERT_TRUE (folder.getFolder().createDirectory());
    {
        auto settings = vorn::openUiSettings (folder);
        settings->setValue ("skin", "dark");
        // The scope closes the first settings object before the file is parsed and reopened, so
        // the read-back comes from disk.
        EXPECT_TRUE (settings->saveIfNeeded());
    }

    ASSERT_NE (juce::parseXML (folder.getSettingsFile()), nullptr);
    EXPECT_EQ (vorn::openUiSettings (folder)->getValue ("skin"), "dark");
}

// What the editor would show for what lies in the settings file, without a forced skin.
TEST (UiSettings, SkinFromTheSettingsFile)
{
    struct Case
    {
        const char* name;
        const char* fileText; // nullptr: no file at all
        vorn::Skin expected;
    };

    // Only the exact lower-case "dark" gives the studio skin. "Dark", a missing key, a missing
    // file and text that is not XML all fall back to instrument.
    const Case cases[] = {
        { "no file", nullptr, vorn::Skin::instrument },
        { "no key", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"other\" val=\"dark\"/></PROPERTIES>",
          vorn::Skin::instrument },
        { "not XML", "skin=dark", vorn::Skin::instrument },
        { "dark", nullptr, vorn::Skin::studio },
        { "Dark", nullptr, vorn::Skin::instrument },
        { "instrument", nullptr, vorn::Skin::instrument },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const testsupport::ScopedSkinState keep;
        // The forced skin is cleared so that the result comes only from the file, and keep
        // restores the skin state when each case ends.
        vorn::skinOverride() = {};
        const TemporaryAppDataFolder folder;
        const juce::String name (c.name);

        // A case with its own text writes that text. Otherwise the case name becomes the stored
        // skin value, except "no file", which writes nothing.
        if (c.fileText != nullptr)
            writeSettings (folder, c.fileText);
        else if (name != "no file")
            writeSettings (folder, settingsWithSkin (name));

        EXPECT_EQ (vorn::skinToApply (vorn::openUiSettings (folder)->getValue ("skin")), c.expected);
    }
}

TEST (UiSettings, StudioChoiceGivesTheStudioSkinsOwnTextColours)
{
    const testsupport::ScopedSkinState keep;
    vorn::skinOverride() = {};
    const TemporaryAppDataFolder folder;
    writeSettings (folder, settingsWithSkin ("dark"));

    vorn::Accent accent;
    vorn::applySkin (vorn::skinToApply (vorn::openUiSettings (folder)->getValue ("skin")), accent);

    // The studio choice must leave the palette on skin index 1, with that skin's own dim and faint
    // text colours.
    EXPECT_EQ (vorn::currentPalette().skin, 1);
    EXPECT_EQ (vorn::currentPalette()[vorn::Palette::textDim], juce::Colour (0xff9aa4b3));
    EXPECT_EQ (vorn::currentPalette()[vorn::Palette::textFaint], juce::Colour (0xff808a9a));
}

} // namespace
