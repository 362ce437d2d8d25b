/*
 * Tests how the home folder is chosen and that every folder derived from it follows it.
 * chooseHomeFolder takes HOME when it is absolute, else the account's home, else none. The
 * documents, app data, settings and trash folders must all then lie under that home. Without a
 * home, none of them falls back to another place, and writes report failure.
 */
#include "framework/platform/HomeFolder.h"

#include "framework/editor/frame/UiSettings.h"
#include "framework/platform/AppDataFolder.h"
#include "framework/platform/DocumentsFolder.h"
#include "framework/platform/Trash.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace
{
using testsupport::ScopedEnvironment;

struct HomeCase
{
    const char* name;
    const char* home; // nullptr: unset
    const char* accountHome;
    const char* expected; // "" for none
};

class ChooseHomeFolder : public ::testing::TestWithParam<HomeCase>
{
};

// The first argument is the HOME value and the second the account's home; the result must be an
// empty File when the expected text is "".
TEST_P (ChooseHomeFolder, TakesAnAbsoluteHomeElseTheAccountsOwn)
{
    const auto& c = GetParam();
    const juce::String expected (c.expected);
    EXPECT_EQ (vorn::chooseHomeFolder (c.home, c.accountHome),
               expected.isEmpty() ? juce::File() : juce::File (expected));
}

// "/" counts as absolute. "~" is not expanded and counts as relative. When neither value is
// absolute, for example both empty, the result is no folder.
INSTANTIATE_TEST_SUITE_P (Cases, ChooseHomeFolder,
                          ::testing::Values (HomeCase{ "Good", "/home/user", "/home/account", "/home/user" },
                                             HomeCase{ "GoodWithoutAccount", "/home/user", "", "/home/user" },
                                             HomeCase{ "Root", "/", "/home/account", "/" },
                                             HomeCase{ "Unset", nullptr, "/home/account", "/home/account" },
                                             HomeCase{ "Empty", "", "/home/account", "/home/account" },
                                             HomeCase{ "Relative", "nonsense", "/home/account", "/home/account" },
                                             HomeCase{ "Tilde", "~", "/home/account", "/home/account" },
                                             HomeCase{ "EmptyWithoutAccount", "", "", "" },
                                             HomeCase{ "RelativeWithRelativeAccount", "nonsense", "elsewhere", "" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

/** The account's home as the password database has it, looked up here on its own. */
juce::File accountHome()
{
    // getpwuid can return null, and only an absolute pw_dir is accepted here, matching the rule
    // chooseHomeFolder is expected to apply.
    const auto* entry = ::getpwuid (::getuid());
    return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? juce::File (entry->pw_dir)
                                                                                   : juce::File();
}

// Every folder found under the home folder (documents, settings, trash) follows the same home: HOME when
// it is absolute, else the account's, never the root of the file system or the host's working folder.
TEST (HomeFolder, EveryFolderUnderTheHomeFollowsIt)
{
    const auto account = accountHome();

    // When the account has no absolute home, the unset, empty and relative cases would have
    // nothing to compare against.
    if (account == juce::File())
        GTEST_SKIP() << "this account has no home in the password database";

    const testsupport::TemporaryPresetPlatform temporary;
    const auto goodHome = temporary.root.getChildFile ("home");
    const auto goodHomePath = goodHome.getFullPathName();
    // With both XDG variables unset, the config and trash folders must come from the home alone,
    // as .config and .local/share.
    const ScopedEnvironment noConfigHome ("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment noDataHome ("XDG_DATA_HOME", nullptr);

    // goodHomePath is a named juce::String that outlives the loop, so the pointer from toRawUTF8
    // stays valid for the "good" case.
    const struct
    {
        const char* name;
        const char* home;
        juce::File expected;
    } cases[] = {
        { "unset", nullptr, account },
        { "empty", "", account },
        { "relative", "nonsense", account },
        { "good", goodHomePath.toRawUTF8(), goodHome },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedEnvironment home ("HOME", c.home);

        const auto path = [] (const juce::File& file)
        {
            return file.getFullPathName();
        };
        EXPECT_EQ (path (vorn::userHomeFolder()), path (c.expected));
        // A default-constructed documents folder must equal one built explicitly from the expected
        // home and its .config folder.
        EXPECT_EQ (path (vorn::XdgDocumentsFolder().getFolder()),
                   path (vorn::XdgDocumentsFolder (c.expected, c.expected.getChildFile (".config")).getFolder()));
        EXPECT_EQ (path (vorn::UserAppDataFolder().getFolder()),
                   path (c.expected.getChildFile (".config/Corvane Engineering")));
        EXPECT_EQ (path (vorn::openUiSettings (vorn::UserAppDataFolder())->getFile()),
                   path (c.expected.getChildFile (".config/Corvane Engineering/settings.xml")));
        EXPECT_EQ (path (vorn::FreedesktopTrash().getTrashFolder()),
                   path (c.expected.getChildFile (".local/share/Trash")));
    }
}

/** A maker's folder that the user does not have. */
class NoAppDataFolder final : public vorn::AppDataFolder
{
public:
    // An empty File stands for having no folder, which the settings test below relies on.
    juce::File getFolder() const override { return {}; }
};

// Without any home folder there is nowhere to put the user's files: they are not put at the root instead,
// and a write that is asked for says that it failed.
TEST (HomeFolder, WithoutOneNothingIsWritten)
{
    const testsupport::TemporaryPresetPlatform temporary;

    // Empty home and config folders give no documents folder. With an empty home, findUserDir
    // refuses any value built on $HOME, including $HOME alone.
    const vorn::XdgDocumentsFolder documents{ juce::File(), juce::File() };
    EXPECT_EQ (documents.getFolder(), juce::File());
    EXPECT_EQ (vorn::XdgDocumentsFolder::findUserDir ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "XDG_DOCUMENTS_DIR", {}),
               juce::File());
    EXPECT_EQ (vorn::XdgDocumentsFolder::findUserDir ("XDG_DOCUMENTS_DIR=\"$HOME\"\n", "XDG_DOCUMENTS_DIR", {}),
               juce::File());
    // An absolute folder named in the user's own configuration still counts.
    const auto config = temporary.root.getChildFile ("config");
    ASSERT_TRUE (config.createDirectory().wasOk());
    ASSERT_TRUE (config.getChildFile ("user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"/data/docs\"\n"));
    // An absolute value in the config file is used even without a home.
    EXPECT_EQ (vorn::XdgDocumentsFolder (juce::File(), config).getFolder(), juce::File ("/data/docs"));

    const NoAppDataFolder noAppData;
    // The settings file of an empty folder is itself empty, so saving a changed setting must
    // return false rather than write somewhere else.
    EXPECT_EQ (noAppData.getSettingsFile(), juce::File());
    const auto settings = vorn::openUiSettings (noAppData);
    settings->setValue ("skin", "dark");
    EXPECT_FALSE (settings->saveIfNeeded());

    const auto file = temporary.root.getChildFile ("deleted.vornpreset");
    ASSERT_TRUE (file.replaceWithText ("keep"));
    // A trash built on an empty folder must refuse to move the file and leave it where it was.
    vorn::FreedesktopTrash noTrash{ juce::File() };
    EXPECT_FALSE (noTrash.moveToTrash (file));
    EXPECT_TRUE (file.existsAsFile());
}

} // namespace
