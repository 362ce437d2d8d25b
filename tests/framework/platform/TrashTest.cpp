/*
 * Tests vorn::FreedesktopTrash against a temporary folder. A trashed file moves into the trash's
 * files folder and gains an info record of three lines: a header, the escaped original path and
 * the deletion time. A second file with the same name gets a numbered name. A missing file counts
 * as trashed, and a trash folder that cannot be created makes the move fail and leaves the file
 * where it was. A parameterised suite checks escapePath case by case. A last test shows that a
 * file already in the files folder without an info record is left untouched.
 */
#include "framework/platform/Trash.h"

#include "support/TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

namespace
{
class FreedesktopTrashTest : public ::testing::Test
{
protected:
    testsupport::TemporaryPresetPlatform temporary;
    // The trash root lies under a folder that does not exist yet, so each test starts as a fresh
    // account with no trash made.
    vorn::FreedesktopTrash trash{ temporary.root.getChildFile ("fresh account/.local/share/Trash") };

    juce::File makeFile (const juce::String& relativePath, const juce::String& content)
    {
        auto file = temporary.root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }
};

TEST_F (FreedesktopTrashTest, MovesTheFileAndWritesItsInfoRecordOnAFreshAccount)
{
    const auto file = makeFile ("Presets/Warm Bus.vornpreset", "warm");
    // This is two seconds back, so a stamp with whole-second resolution written within the same
    // second still compares as not earlier.
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (2);

    ASSERT_FALSE (trash.getTrashFolder().exists());
    ASSERT_TRUE (trash.moveToTrash (file));

    EXPECT_FALSE (file.exists());
    const auto trashed = trash.getFilesFolder().getChildFile ("Warm Bus.vornpreset");
    EXPECT_EQ (trashed.loadFileAsString(), "warm");

    juce::StringArray lines;
    trash.getInfoFolder().getChildFile ("Warm Bus.vornpreset.trashinfo").readLines (lines);
    // Dropping blank lines lets a trailing newline pass, so the count sees only the three records.
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (lines[1], "Path=" + vorn::FreedesktopTrash::escapePath (file.getFullPathName()));
    EXPECT_TRUE (lines[1].contains ("Warm%20Bus.vornpreset"));
    ASSERT_TRUE (lines[2].startsWith ("DeletionDate="));

    const auto stamp = lines[2].fromFirstOccurrenceOf ("=", false, false);
    // The stamp is read by fixed offsets as year-month-day, then hours:minutes:seconds. juce::Time
    // counts months from zero, hence the minus one, and this constructor builds a local time by
    // default.
    const auto deleted = juce::Time (stamp.substring (0, 4).getIntValue(), stamp.substring (5, 7).getIntValue() - 1,
                                     stamp.substring (8, 10).getIntValue(), stamp.substring (11, 13).getIntValue(),
                                     stamp.substring (14, 16).getIntValue(), stamp.substring (17, 19).getIntValue());
    // Exactly nineteen characters means nothing, such as a fraction or a zone suffix, follows the
    // seconds.
    EXPECT_EQ (stamp.length(), 19);
    EXPECT_GE (deleted, before);
    EXPECT_LE (deleted, juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2));
}

TEST_F (FreedesktopTrashTest, GivesASecondFileOfTheSameNameANumber)
{
    ASSERT_TRUE (trash.moveToTrash (makeFile ("one/a.vornpreset", "first")));
    ASSERT_TRUE (trash.moveToTrash (makeFile ("two/a.vornpreset", "second")));

    EXPECT_EQ (trash.getFilesFolder().getChildFile ("a.vornpreset").loadFileAsString(), "first");
    // The number goes before the extension, so a.vornpreset becomes a.2.vornpreset. Its info
    // record is named after the numbered file.
    EXPECT_EQ (trash.getFilesFolder().getChildFile ("a.2.vornpreset").loadFileAsString(), "second");
    // The path in the record tells the two originals apart.
    EXPECT_TRUE (trash.getInfoFolder().getChildFile ("a.2.vornpreset.trashinfo").loadFileAsString().contains ("/two/"));
}

TEST_F (FreedesktopTrashTest, AMissingFileCountsAsTrashed)
{
    // A path with nothing at it still returns true.
    EXPECT_TRUE (trash.moveToTrash (temporary.root.getChildFile ("nothing here")));
}

TEST_F (FreedesktopTrashTest, FailsWhenTheTrashCannotBeMade)
{
    // A plain file stands where the trash's parent folder should be, so creating the trash folder
    // must fail.
    const auto blocker = makeFile ("blocked", "a file where the trash folder would go");
    vorn::FreedesktopTrash blocked (blocker.getChildFile ("Trash"));
    const auto file = makeFile ("keep.vornpreset", "kept");

    EXPECT_FALSE (blocked.moveToTrash (file));
    // A failed move leaves the original in place.
    EXPECT_TRUE (file.existsAsFile());
}

// Each field is one escapePath case: name labels the instantiated test, path is the UTF-8 input
// and escaped is the expected result.
struct EscapeCase
{
    const char* name;
    const char* path;
    const char* escaped;
};

class TrashPathEscape : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P (TrashPathEscape, EscapesAllButUnreservedCharactersAndSlashes)
{
    EXPECT_EQ (vorn::FreedesktopTrash::escapePath (juce::CharPointer_UTF8 (GetParam().path)),
               juce::String (GetParam().escaped));
}

// A space becomes %20 and the percent sign itself becomes %25. Each of the two UTF-8 bytes of ü is
// escaped in upper-case hex, and so are the shell characters and the newline. Hyphen, underscore,
// dot, tilde and slash are kept.
INSTANTIATE_TEST_SUITE_P (Paths, TrashPathEscape,
                          ::testing::Values (EscapeCase{ "PlainPath", "/home/a/b.txt", "/home/a/b.txt" },
                                             EscapeCase{ "Space", "/a b/c", "/a%20b/c" },
                                             EscapeCase{ "Percent", "/100%", "/100%25" },
                                             EscapeCase{ "NonAscii", "/M\xc3\xbcll", "/M%C3%BCll" },
                                             EscapeCase{ "ShellCharacters", "/x$`\"'\n", "/x%24%60%22%27%0A" },
                                             EscapeCase{ "UnreservedMarks", "/-_.~", "/-_.~" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace

namespace
{

// A name already taken in the files folder, even with no info record, is not overwritten.
TEST (FreedesktopTrashLeftovers, AFileWithoutARecordInTheTrashDoesNotBlockDeletion)
{
    testsupport::TemporaryPresetPlatform temporary;
    vorn::FreedesktopTrash trash (temporary.trashFolder);
    ASSERT_TRUE (trash.getFilesFolder().createDirectory());
    ASSERT_TRUE (trash.getInfoFolder().createDirectory());
    ASSERT_TRUE (trash.getFilesFolder().getChildFile ("X.vornpreset").replaceWithText ("left by another tool"));

    ASSERT_TRUE (temporary.presetsFolder().createDirectory());
    const auto file = temporary.presetsFolder().getChildFile ("X.vornpreset");
    ASSERT_TRUE (file.replaceWithText ("<SNAPSHOT/>"));

    EXPECT_TRUE (trash.moveToTrash (file));
    EXPECT_FALSE (file.exists());
    // The leftover keeps its content, so the trashed preset went somewhere else while still
    // leaving the presets folder.
    EXPECT_EQ (trash.getFilesFolder().getChildFile ("X.vornpreset").loadFileAsString(), "left by another tool");
}

} // namespace
