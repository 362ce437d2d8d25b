/*
 * Tests vorn::isValidVersion and vorn::compareVersions from tables, then vorn::UpdateNotice, which
 * is built over a temporary app data folder and a running version. Announcements and dismissals
 * reach it through merge, dismiss hides the current announcement, and isAvailable reports what to
 * show. The tests expect it to keep only the highest valid announcement and to show it only when
 * it is above both the running version and the dismissed one. They also expect it to store the
 * dismissal and the announcement in an XML settings file that the next instance reads, to leave
 * other keys and damaged files untouched, and to notify change listeners when a dismissal takes
 * effect.
 */
#include "framework/processor/UpdateNotice.h"
#include "support/TemporaryAppDataFolder.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <thread>

namespace
{
using testsupport::TemporaryAppDataFolder;

// The default major of 1 equals the major part of the fixture's running version "1.0.12", so
// sameMajor stays true unless a test passes another value.
vorn::UpdateInfo announcement (const juce::String& version, const juce::String& notes = {}, int major = 1)
{
    vorn::UpdateInfo info;
    info.announcedVersion = version;
    info.notes = notes;
    info.major = major;
    return info;
}

// Carries only a dismissed version and leaves every other field at its default.
vorn::UpdateInfo dismissal (const juce::String& version)
{
    vorn::UpdateInfo info;
    info.dismissedVersion = version;
    return info;
}

// The tests collect its callbacks by calling dispatchPendingMessages on the notice, not by running
// a message loop.
struct CountingListener final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

// Opens the same file the notice uses. A negative delay turns off timed saving, so the tests call
// save() themselves and check its result.
juce::PropertiesFile openSettings (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    return juce::PropertiesFile (file, options);
}
} // namespace

//==============================================================================
TEST (UpdateNoticeVersionText, ValidAndInvalidTexts)
{
    // Taken together, a valid version has one to three dot-separated parts of ASCII digits, each
    // part one to six digits, with no sign, blank, letter or empty part.
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        { "1.0.12", true },
        { "1", true },
        { "1.0", true },
        { "0", true },
        { "00.000.0000", true },
        { "123456", true },
        { "123456.123456.123456", true }, // 20 characters
        { "", false },
        { ".", false },
        { ".1", false },
        { "1.", false },
        { "1..2", false },
        { "1.0.0.0", false },
        { "1234567", false },
        { "1.1234567", false },
        { "1.0.1234567", false },
        { "123456.123456.1234567", false },
        { "12345678901234567890.1", false }, // longer than 20 characters
        { "1.0.a", false },
        { "v1.0", false },
        { "1.0b", false },
        { "-1", false },
        { "+1", false },
        { "1.-0", false },
        { " 1.0", false },
        { "1.0 ", false },
        { "1,0", false },
        { "1_0", false },
        { "1e3", false },
        { "0x10", false },
        { "\xd9\xa3", false }, // an Arabic-Indic digit three
    };

    // The quoted text goes into the failure message so a failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ (vorn::isValidVersion (juce::String::fromUTF8 (c.text)), c.valid) << "\"" << c.text << "\"";
}

// compareVersions also takes texts that isValidVersion rejects, such as empty or over-long parts,
// and is expected to give -1, 0 or 1.
TEST (UpdateNoticeVersionText, ComparesPartsAsNumbers)
{
    const struct
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        { "1.0", "1.0.0", 0 },
        { "1", "1.0.0", 0 },
        { "1.0.12", "1.0.9", 1 },
        { "1.0.12", "1.0.12", 0 },
        { "1.0.12", "1.0.13", -1 },
        { "1.1", "1.0.12", 1 },
        { "2", "1.999999.999999", 1 },
        { "0.0.1", "0", 1 },
        { "01.000.012", "1.0.12", 0 },
        { "000000", "0", 0 },
        { "", "0", 0 },
        { "1.0.12.99", "1.0.12", 0 }, // only three parts count
        // Parts far beyond 32 and 64 bits compare exactly instead of wrapping.
        { "4294967297", "1", 1 },
        { "18446744073709551617", "1", 1 },
        { "99999999999999999999999999.0", "99999999999999999999999998.0", 1 },
        { "1.100000000000000000000000000000", "1.99999999999999999999999999999", 1 },
        { "0000000000000000000000000000001", "1", 0 },
    };

    // Missing parts count as zero ("1" equals "1.0.0"), leading zeros don't count, an empty text
    // equals "0", and any part after the third is ignored.
    for (const auto& c : cases)
    {
        EXPECT_EQ (vorn::compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Each row is checked both ways, so the order must be antisymmetric. For example, "1.0.12"
        // against "1.0.9" gives 1 and the swap gives -1, which shows that parts compare as
        // numbers, since as text "12" sorts before "9".
        EXPECT_EQ (vorn::compareVersions (c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

//==============================================================================
class UpdateNoticeTest : public ::testing::Test
{
protected:
    // gtest builds the fixture anew for each test, so each test gets its own folder object. The
    // no-dismissal test expects that folder to hold no settings file at first.
    TemporaryAppDataFolder folder;
    const juce::String runningVersion{ "1.0.12" };
};

TEST_F (UpdateNoticeTest, RunsTheVersionItIsGiven)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    EXPECT_EQ (notice.getRunningVersion(), "1.0.12");
    EXPECT_TRUE (vorn::isValidVersion (notice.getRunningVersion()));
}

// Before any merge nothing is available, and sameMajor still reports true.
TEST_F (UpdateNoticeTest, StartsWithNothingToShow)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    const auto shown = notice.isAvailable();
    EXPECT_FALSE (shown.available);
    EXPECT_TRUE (shown.version.isEmpty());
    EXPECT_TRUE (shown.notes.isEmpty());
    EXPECT_TRUE (shown.sameMajor);
}

// Each row builds a new notice in the same folder and expects no earlier row to show through,
// which relies on merging alone not storing the announcement.
TEST_F (UpdateNoticeTest, ShowsOnlyVersionsAboveTheRunningOne)
{
    const struct
    {
        const char* announced;
        bool available;
    } cases[] = {
        { "1.0.13", true },    { "1.1", true },    { "2", true },  { "1.0.12", false }, { "1.0.12.0", false },
        { "01.00.12", false }, { "1.0.9", false }, { "1", false }, { "", false },       { "1.0.x", false },
    };

    for (const auto& c : cases)
    {
        vorn::UpdateNotice notice (folder, runningVersion);
        notice.merge (announcement (c.announced, "notes"));
        const auto shown = notice.isAvailable();
        EXPECT_EQ (shown.available, c.available) << c.announced;
        EXPECT_EQ (shown.version, c.available ? juce::String (c.announced) : juce::String()) << c.announced;
        EXPECT_EQ (shown.notes, c.available ? juce::String ("notes") : juce::String()) << c.announced;
    }
}

// Neither an older dismissal nor an invalid four-part announcement after dismiss makes anything
// show.
TEST_F (UpdateNoticeTest, AnnouncementOfTheRunningVersionIsNeverShown)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    notice.merge (announcement ("1.0.12", "same"));
    EXPECT_FALSE (notice.isAvailable().available);

    notice.merge (dismissal ("1.0.9"));
    EXPECT_FALSE (notice.isAvailable().available);

    notice.dismiss();
    notice.merge (announcement ("1.0.12.0"));
    EXPECT_FALSE (notice.isAvailable().available);
}

// A lower version does not replace the kept one, and neither does an equal one ("1.2.0" compares
// equal to "1.2"). The notes and major stay with the kept announcement, so sameMajor stays true
// even though majors 2 and 3 were passed.
TEST_F (UpdateNoticeTest, MergingAnOlderAnnouncementKeepsTheNewer)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    notice.merge (announcement ("1.2", "newer notes", 1));
    notice.merge (announcement ("1.1", "older notes", 2));
    notice.merge (announcement ("1.2.0", "same version", 3));

    const auto shown = notice.isAvailable();
    EXPECT_TRUE (shown.available);
    EXPECT_EQ (shown.version, "1.2");
    EXPECT_EQ (shown.notes, "newer notes");
    EXPECT_TRUE (shown.sameMajor);
}

TEST_F (UpdateNoticeTest, TextThatIsNoVersionReplacesNothing)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    notice.merge (announcement ("1.1", "kept"));

    for (const char* text : { "", "9.9.9.9", "99999999", "2.0-beta", "v3" })
        notice.merge (announcement (text, "dropped"));

    EXPECT_EQ (notice.isAvailable().version, "1.1");
    EXPECT_EQ (notice.isAvailable().notes, "kept");

    // Invalid dismissal texts must not clear the dismissal already made.
    notice.dismiss();
    notice.merge (dismissal ("junk"));
    notice.merge (dismissal (""));
    EXPECT_FALSE (notice.isAvailable().available);
}

// Once "1.0.13" is dismissed, an equal, invalid or lower announcement stays hidden. Only the
// higher "1.1" shows, and it shows with its own notes.
TEST_F (UpdateNoticeTest, DismissedNoticeReturnsOnlyWithAHigherVersion)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    notice.merge (announcement ("1.0.13", "fixes"));
    ASSERT_TRUE (notice.isAvailable().available);

    notice.dismiss();
    EXPECT_FALSE (notice.isAvailable().available);

    notice.merge (announcement ("1.0.13", "again"));
    notice.merge (announcement ("1.0.13.0"));
    notice.merge (announcement ("1.0.10"));
    EXPECT_FALSE (notice.isAvailable().available);

    notice.merge (announcement ("1.1", "features"));
    const auto shown = notice.isAvailable();
    EXPECT_TRUE (shown.available);
    EXPECT_EQ (shown.version, "1.1");
    EXPECT_EQ (shown.notes, "features");
}

// The later "1.1" dismissal does not lower the stored "1.3", and a dismissal above the current
// announcement ("2.0" over "1.4") hides it at once.
TEST_F (UpdateNoticeTest, MergedDismissalMovesOnlyForwards)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    notice.merge (announcement ("1.3"));
    notice.merge (dismissal ("1.3"));
    notice.merge (dismissal ("1.1"));
    EXPECT_FALSE (notice.isAvailable().available);

    notice.merge (announcement ("1.4"));
    EXPECT_TRUE (notice.isAvailable().available);
    notice.merge (dismissal ("2.0"));
    EXPECT_FALSE (notice.isAvailable().available);
}

// The running major is 1. Majors 2 and 1000000 give false, while 1, 0 and -5 give true, so
// sameMajor is false only when the announced major is greater.
TEST_F (UpdateNoticeTest, SameMajorFlagComparesTheRunningMajor)
{
    const struct
    {
        int major;
        bool sameMajor;
    } cases[] = { { 2, false }, { 1, true }, { 0, true }, { -5, true }, { 1000000, false } };

    for (const auto& c : cases)
    {
        vorn::UpdateNotice notice (folder, runningVersion);
        notice.merge (announcement ("2.0", {}, c.major));
        ASSERT_TRUE (notice.isAvailable().available);
        EXPECT_EQ (notice.isAvailable().sameMajor, c.sameMajor) << c.major;
    }
}

// Dismissing with nothing announced is expected to send no change and to create no settings file.
TEST_F (UpdateNoticeTest, DismissWithNothingAnnouncedDoesNothing)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    CountingListener listener;
    notice.addChangeListener (&listener);

    notice.dismiss();
    notice.dispatchPendingMessages();

    EXPECT_EQ (listener.changes, 0);
    EXPECT_FALSE (folder.getSettingsFile().exists());
    notice.removeChangeListener (&listener);
}

// One callback in total is expected after the merge and the dismissal.
TEST_F (UpdateNoticeTest, DismissalIsPublished)
{
    vorn::UpdateNotice notice (folder, runningVersion);
    CountingListener listener;
    notice.addChangeListener (&listener);

    notice.merge (announcement ("1.0.13"));
    notice.dismiss();
    notice.dispatchPendingMessages();

    EXPECT_EQ (listener.changes, 1);
    notice.removeChangeListener (&listener);
}

// The inner scope destroys the first notice before the second is built, so only what was written
// to the file can carry the dismissal across.
TEST_F (UpdateNoticeTest, DismissalLastsIntoTheNextRun)
{
    {
        vorn::UpdateNotice notice (folder, runningVersion);
        notice.merge (announcement ("1.0.13", "fixes", 1));
        notice.dismiss();
    }

    ASSERT_TRUE (folder.getSettingsFile().existsAsFile());
    EXPECT_NE (juce::parseXML (folder.getSettingsFile().loadFileAsString()), nullptr);

    vorn::UpdateNotice nextRun (folder, runningVersion);
    EXPECT_FALSE (nextRun.isAvailable().available);

    nextRun.merge (announcement ("1.0.13"));
    EXPECT_FALSE (nextRun.isAvailable().available);

    nextRun.merge (announcement ("1.0.14", "more fixes"));
    EXPECT_TRUE (nextRun.isAvailable().available);
    EXPECT_EQ (nextRun.isAvailable().notes, "more fixes");
}

// The notes hold markup, entities, blanks around the text, line breaks, a whole properties
// document, non-ASCII text and 200000 unclosed tags, and each must come back from the settings
// file unchanged.
TEST_F (UpdateNoticeTest, NotesComeBackAsWrittenWhateverTheyHold)
{
    const juce::String deeplyNested = juce::String::repeatedString ("<a>", 200000) + "x";
    const juce::String notesCases[] = {
        "<p>Faster <b>Vintage</b> mode</p>",
        "a < b && c > d; \"quoted\" 'single' &amp;",
        "  leading and trailing blanks  ",
        "two\nlines\r\nand a tab\t",
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"skin\" val=\"dark\"/></PROPERTIES>",
        juce::CharPointer_UTF8 ("Bandsättigung \xe2\x80\x94 \xe7\xa3\x81\xe5\xb8\xa6"),
        deeplyNested,
    };

    // Starts one patch above the running 1.0.12 and rises each round, so each new announcement is
    // higher than the one stored in the previous round and replaces its notes.
    int minor = 13;

    for (const auto& notes : notesCases)
    {
        const auto version = "1.0." + juce::String (minor++);

        {
            vorn::UpdateNotice notice (folder, runningVersion);
            notice.merge (announcement (version, notes));
            notice.dismiss();
        }

        vorn::UpdateNotice nextRun (folder, runningVersion);
        // A dismissal below the stored one must not lower it.
        nextRun.merge (dismissal ("1.0.0"));
        // The dismissed notice is hidden; the stored notes come back with a merge of nothing newer.
        nextRun.merge (announcement ("1.0.1", "older"));
        EXPECT_FALSE (nextRun.isAvailable().available);

        // Undo the dismissal in the file so the stored announcement shows again.
        {
            auto settings = openSettings (folder.getSettingsFile());
            // Uses the same key that the stored-texts test writes. Without it, the next instance
            // sees the stored announcement and no dismissal.
            settings.removeValue ("updateDismissedVersion");
            ASSERT_TRUE (settings.save());
        }

        vorn::UpdateNotice thirdRun (folder, runningVersion);
        ASSERT_TRUE (thirdRun.isAvailable().available) << version;
        EXPECT_EQ (thirdRun.isAvailable().version, version);
        // Comparing with == keeps the failure message to the version; the nested notes are 600001
        // characters.
        EXPECT_TRUE (thirdRun.isAvailable().notes == notes) << version;
    }
}

// Storing the dismissal must rewrite the file without dropping keys the notice does not own, here
// "skin".
TEST_F (UpdateNoticeTest, StoringKeepsTheOtherSettings)
{
    {
        auto settings = openSettings (folder.getSettingsFile());
        settings.setValue ("skin", "dark");
        ASSERT_TRUE (settings.save());
    }

    vorn::UpdateNotice notice (folder, runningVersion);
    notice.merge (announcement ("1.0.13"));
    notice.dismiss();

    const auto settings = openSettings (folder.getSettingsFile());
    EXPECT_EQ (settings.getValue ("skin"), "dark");
}

// The XML is cut off inside an attribute. The notice reads nothing from it, still hides the
// dismissed announcement in memory, and leaves the file's text unchanged.
TEST_F (UpdateNoticeTest, DamagedSettingsFileIsLeftAlone)
{
    const juce::String damaged ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"skin\" val=");
    ASSERT_TRUE (folder.getFolder().createDirectory());
    ASSERT_TRUE (folder.getSettingsFile().replaceWithText (damaged));

    vorn::UpdateNotice notice (folder, runningVersion);
    EXPECT_FALSE (notice.isAvailable().available);

    notice.merge (announcement ("1.0.13"));
    notice.dismiss();
    EXPECT_FALSE (notice.isAvailable().available);
    EXPECT_EQ (folder.getSettingsFile().loadFileAsString(), damaged);
}

// The stored announcement has a non-digit part, the major overflows an int, and the dismissal has
// five parts. All three are ignored, so a valid later announcement shows with its own notes.
TEST_F (UpdateNoticeTest, StoredTextsThatAreNoVersionsAreIgnored)
{
    {
        auto settings = openSettings (folder.getSettingsFile());
        settings.setValue ("updateAnnouncedVersion", "1.0.99x");
        settings.setValue ("updateNotes", "bogus");
        settings.setValue ("updateMajor", "99999999999999999999");
        settings.setValue ("updateDismissedVersion", "1.0.13.1.1");
        ASSERT_TRUE (settings.save());
    }

    vorn::UpdateNotice notice (folder, runningVersion);
    EXPECT_FALSE (notice.isAvailable().available);

    notice.merge (announcement ("1.0.13", "real"));
    EXPECT_TRUE (notice.isAvailable().available);
    EXPECT_EQ (notice.isAvailable().notes, "real");
}

// One thread announces patches 13, 15 … 399 and the other 14, 16 … 400, with reads mixed in.
// Whatever the interleaving, the highest, 1.0.400, must be the one kept.
TEST_F (UpdateNoticeTest, ConcurrentMergesKeepTheHighest)
{
    vorn::UpdateNotice notice (folder, runningVersion);

    auto announceUpTo = [&notice] (int patchOffset)
    {
        for (int patch = 13; patch < 400; patch += 2)
        {
            notice.merge (announcement ("1.0." + juce::String (patch + patchOffset)));
            (void) notice.isAvailable();
        }
    };

    std::thread first (announceUpTo, 0);
    std::thread second (announceUpTo, 1);
    first.join();
    second.join();

    EXPECT_EQ (notice.isAvailable().version, "1.0.400");
}
