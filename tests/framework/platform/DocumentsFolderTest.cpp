/*
 * Tests XdgDocumentsFolder. findUserDir reads user-dirs.dirs text for one key and resolves $HOME
 * against the home folder it is given. getFolder looks for that file in the config folder and
 * falls back to Documents in the home folder.
 */
#include "framework/platform/DocumentsFolder.h"

#include "support/TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

namespace
{
struct UserDirsCase
{
    const char* name;
    const char* text;
    const char* expected; // relative to the home folder when it does not start with '/'; empty: none
};

// A fixed home is passed straight to findUserDir, so these cases read nothing from disk.
const juce::File home ("/home/someone");

class FindUserDir : public ::testing::TestWithParam<UserDirsCase>
{
};

TEST_P (FindUserDir, ReadsTheDocumentsLineAsTheDesktopDoes)
{
    const auto& c = GetParam();
    const auto found = vorn::XdgDocumentsFolder::findUserDir (c.text, "XDG_DOCUMENTS_DIR", home);
    const juce::String expected (c.expected);

    // An empty expectation means no folder, a leading slash means an absolute path, and anything
    // else is relative to home. For example "." in the HomeItself case resolves to home itself.
    if (expected.isEmpty())
        EXPECT_EQ (found, juce::File());
    else if (expected.startsWithChar ('/'))
        EXPECT_EQ (found, juce::File (expected));
    else
        EXPECT_EQ (found, home.getChildFile (expected));
}

// Only quoted values that start with $HOME or / are accepted. Commented lines, relative or
// unquoted values and keys that merely begin the same way are refused. Escaped quotes are
// unescaped, CRLF line ends are handled, and when the key repeats the later line wins.
INSTANTIATE_TEST_SUITE_P (
    Lines, FindUserDir,
    ::testing::Values (UserDirsCase{ "UnderHome", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente" },
                       UserDirsCase{ "AbsoluteAfterAnotherLine",
                                     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/data/docs\"\n",
                                     "/data/docs" },
                       UserDirsCase{ "HomeItself", "XDG_DOCUMENTS_DIR=\"$HOME\"", "." },
                       UserDirsCase{ "CommentedOut", "# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n", "" },
                       UserDirsCase{ "RelativeRefused", "XDG_DOCUMENTS_DIR=\"Relative\"\n", "" },
                       UserDirsCase{ "UnquotedRefused", "XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", "" },
                       UserDirsCase{ "EscapedQuotes", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "My \"Docs\"" },
                       UserDirsCase{ "LastLineWins",
                                     "XDG_DOCUMENTS_DIR=\"$HOME/First\"\r\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\r\n",
                                     "Second" },
                       UserDirsCase{ "SimilarKeyIgnored", "XDG_DOCUMENTS_DIRS=\"$HOME/Other\"\n", "" },
                       UserDirsCase{ "EmptyFile", "", "" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The same folder object answers Documents before the file exists and Papers after it is written,
// so getFolder reads the config file at call time rather than at construction.
TEST (XdgDocumentsFolder, FallsBackToDocumentsInTheHomeFolder)
{
    testsupport::TemporaryPresetPlatform temporary;
    const auto homeFolder = temporary.root.getChildFile ("home");
    const auto configHome = homeFolder.getChildFile (".config");

    const vorn::XdgDocumentsFolder folder (homeFolder, configHome);
    EXPECT_EQ (folder.getFolder(), homeFolder.getChildFile ("Documents"));

    ASSERT_TRUE (configHome.createDirectory().wasOk());
    ASSERT_TRUE (configHome.getChildFile ("user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    EXPECT_EQ (folder.getFolder(), homeFolder.getChildFile ("Papers"));
}
} // namespace
