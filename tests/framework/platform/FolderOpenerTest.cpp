/*
 * Tests XdgFolderOpener::openFolder. It must refuse plain files and missing paths, and it must
 * pass a folder's path to xdg-open as a single argument that no shell expands. The second test
 * puts a script named xdg-open first on PATH, and that script records the argument count and the
 * first argument.
 */
#include "framework/platform/FolderOpener.h"

#include "support/TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class XdgFolderOpenerTest : public ::testing::Test
{
protected:
    testsupport::TemporaryPresetPlatform temporary;
};

TEST_F (XdgFolderOpenerTest, StartsNothingForWhatIsNotAFolder)
{
    const auto file = temporary.root.getChildFile ("plain.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));

    vorn::XdgFolderOpener opener;
    EXPECT_FALSE (opener.openFolder (file));
    EXPECT_FALSE (opener.openFolder (temporary.root.getChildFile ("missing")));
}

TEST_F (XdgFolderOpenerTest, PassesThePathAsOneArgumentThatNoShellReads)
{
    // A stand-in xdg-open that writes down the arguments it got.
    const auto bin = temporary.root.getChildFile ("bin");
    const auto record = temporary.root.getChildFile ("arguments.txt");
    ASSERT_TRUE (bin.createDirectory().wasOk());
    const auto script = bin.getChildFile ("xdg-open");
    // The script writes to a .part file and then renames it, so the record appears only once both
    // lines are in it and the waiting loop below never reads half a file.
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record.getFullPathName()
                                             + ".part\"\nmv \"" + record.getFullPathName() + ".part\" \""
                                             + record.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (script.setExecutePermission (true));

    // The folder name holds $, backquotes and both kinds of quote. If a shell read it, the
    // backquoted command would create "pwned" in the working folder, and the last check looks for
    // that file.
    const auto folder = temporary.root.getChildFile ("a $HOME `touch pwned` \"q\" 'x'");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // PATH is put back only after the opener has been destroyed at the end of the inner block.
    const juce::String oldPath (std::getenv ("PATH"));
    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    {
        vorn::XdgFolderOpener opener;
        EXPECT_TRUE (opener.openFolder (folder));
    }

    ::setenv ("PATH", oldPath.toRawUTF8(), 1);

    // The script may run after openFolder returns, so the test waits up to 500 × 10 ms, that is 5
    // seconds, for the record.
    for (int i = 0; i < 500 && ! record.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    juce::StringArray lines;
    record.readLines (lines);
    lines.removeEmptyStrings();
    // The first line must be "1", one argument, and the second must be the folder's exact full
    // path.
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], folder.getFullPathName());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}
} // namespace
