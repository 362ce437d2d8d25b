#include "framework/editor/look/Palette.h"
#include "framework/editor/frame/UiSettings.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryAppDataFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using testsupport::TemporaryAppDataFolder;

void writeSettings (const TemporaryAppDataFolder& folder, const juce::String& xml)
{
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
        vorn::skinOverride() = {};
        const TemporaryAppDataFolder folder;
        const juce::String name (c.name);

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

    EXPECT_EQ (vorn::currentPalette().skin, 1);
    EXPECT_EQ (vorn::currentPalette()[vorn::Palette::textDim], juce::Colour (0xff9aa4b3));
    EXPECT_EQ (vorn::currentPalette()[vorn::Palette::textFaint], juce::Colour (0xff808a9a));
}

//==============================================================================
/** Runs a step on a thread of its own and fails the test when it has not come back within a bound far
    beyond what the step needs: a step that blocks (on a pipe nobody writes to, say) fails rather than
    hangs the suite. A blocked step is then let go with `release`, as often as it blocks again; one that
    cannot be let go ends the program, since its thread still uses the test's objects. */
class Watchdog
{
public:
    explicit Watchdog (std::function<void()> releaseBlockedStep) : release (std::move (releaseBlockedStep)) {}

    /** Whether the step came back within the bound. */
    bool run (const char* what, const std::function<void()>& step)
    {
        bool finished = false;
        std::mutex mutex;
        std::condition_variable done;

        std::thread thread (
            [&]
            {
                step();
                const std::lock_guard<std::mutex> lock (mutex);
                finished = true;
                done.notify_all();
            });

        std::unique_lock<std::mutex> lock (mutex);
        const auto cameBack = done.wait_for (lock, bound, [&] { return finished; });

        if (! cameBack)
        {
            ADD_FAILURE() << what << " blocked";

            // The step may block again on its way out (open the pipe once more): let it go each time.
            const auto giveUpAt = std::chrono::steady_clock::now() + bound;

            while (! finished && std::chrono::steady_clock::now() < giveUpAt)
            {
                if (release != nullptr)
                    release();

                done.wait_for (lock, std::chrono::milliseconds (100), [&] { return finished; });
            }

            if (! finished)
            {
                std::cerr << what << " blocked and could not be let go\n";
                std::abort();
            }
        }

        lock.unlock();
        thread.join();
        return cameBack;
    }

private:
    static constexpr auto bound = std::chrono::seconds (30);
    std::function<void()> release;
};

/** What lies at a path, as far as a test needs to tell that it stayed as it was. */
juce::String describePath (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info
    {
    };

    if (::lstat (path.toRawUTF8(), &info) != 0)
        return "nothing";

    if (S_ISLNK (info.st_mode))
        return "link to " + file.getLinkedTarget().getFullPathName();

    if (S_ISFIFO (info.st_mode))
        return "pipe";

    if (S_ISDIR (info.st_mode))
        return "folder";

    if (S_ISREG (info.st_mode))
        return "file of " + juce::String ((juce::int64) info.st_size)
               + " bytes: " + juce::String::toHexString (file.loadFileAsString().hashCode64());

    return "something else";
}

void makePipe (const juce::File& file)
{
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
}

/** Opening a pipe for reading and writing never waits, and lets a reader that waits in its open go; when
    it is closed again the reader meets the end of the file. */
void releasePipeReader (const juce::File& file)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);

    if (fd >= 0)
        ::close (fd);
}

struct StoredFileCase
{
    const char* name;
    std::function<void (const TemporaryAppDataFolder&)> make; // puts something at the settings path
    bool madeAfterReading;    // put there once the settings were read, before they are saved
    const char* expectedSkin; // read at first ("" for none)
    bool saves;               // whether a chosen skin may be written there
};

class UiSettingsStoredFile : public ::testing::TestWithParam<StoredFileCase>
{
};

// Whatever lies at the settings path, reading and saving come back at once: the editor's window and a
// host's plug-in scan wait on them. What must not be replaced is left as it was.
TEST_P (UiSettingsStoredFile, NeitherReadingNorSavingWaits)
{
    const auto& c = GetParam();
    const TemporaryAppDataFolder folder;
    const auto settingsFile = folder.getSettingsFile();
    ASSERT_TRUE (folder.getFolder().createDirectory());

    // A blocked step may wait on either pipe a case makes.
    Watchdog watchdog (
        [&]
        {
            releasePipeReader (settingsFile);
            releasePipeReader (folder.getFolder());
        });

    if (! c.madeAfterReading)
        c.make (folder);

    std::unique_ptr<vorn::UiSettings> settings;
    const auto read = watchdog.run ("reading the settings", [&] { settings = vorn::openUiSettings (folder); });

    ASSERT_TRUE (read);
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getValue ("skin"), c.expectedSkin);

    if (c.madeAfterReading)
        c.make (folder);

    const auto before = describePath (settingsFile);
    settings->setValue ("skin", "dark");
    bool saved = false;
    ASSERT_TRUE (watchdog.run ("saving the settings", [&] { saved = settings->saveIfNeeded(); }));
    EXPECT_EQ (saved, c.saves);

    if (c.saves)
        EXPECT_EQ (vorn::openUiSettings (folder)->getValue ("skin"), "dark");
    else
        EXPECT_EQ (describePath (settingsFile), before);
}

const juce::String settingsWithDarkSkin = settingsWithSkin ("dark");

void writeDarkSkin (const TemporaryAppDataFolder& folder)
{
    ASSERT_TRUE (folder.getSettingsFile().replaceWithText (settingsWithDarkSkin));
}

INSTANTIATE_TEST_SUITE_P (
    AtTheSettingsPath, UiSettingsStoredFile,
    ::testing::Values (
        StoredFileCase{ "Nothing", [] (const auto&) {}, false, "", true },
        StoredFileCase{ "SettingsFile", writeDarkSkin, false, "dark", true },
        StoredFileCase{ "EmptyFile",
                        [] (const auto& folder) { ASSERT_TRUE (folder.getSettingsFile().create().wasOk()); }, false, "",
                        true },
        StoredFileCase{ "LinkToASettingsFile",
                        [] (const auto& folder)
                        {
                            const auto target = folder.getFolder().getChildFile ("elsewhere.xml");
                            ASSERT_TRUE (target.replaceWithText (settingsWithDarkSkin));
                            ASSERT_TRUE (target.createSymbolicLink (folder.getSettingsFile(), false));
                        },
                        false, "dark", true },
        StoredFileCase{ "Pipe", [] (const auto& folder) { makePipe (folder.getSettingsFile()); }, false, "", false },
        StoredFileCase{ "PipeAfterReading", [] (const auto& folder) { makePipe (folder.getSettingsFile()); }, true, "",
                        false },
        StoredFileCase{ "Folder",
                        [] (const auto& folder)
                        { ASSERT_TRUE (folder.getSettingsFile().getChildFile ("inside").createDirectory().wasOk()); },
                        false, "", false },
        StoredFileCase{ "LinkToDevZero",
                        [] (const auto& folder) {
                            ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getSettingsFile(), false));
                        },
                        false, "", false },
        StoredFileCase{ "HugeFile",
                        [] (const auto& folder)
                        {
                            // A settings file, but padded far beyond what any settings take: not read.
                            juce::String text (settingsWithDarkSkin);
                            text << juce::String::repeatedString (" ", (int) vorn::UiSettings::maxFileBytes);
                            ASSERT_TRUE (folder.getSettingsFile().replaceWithText (text));
                        },
                        false, "", false },
        StoredFileCase{ "NotASettingsFile",
                        [] (const auto& folder)
                        { ASSERT_TRUE (folder.getSettingsFile().replaceWithText ("skin=dark\n")); },
                        false, "", false },
        StoredFileCase{ "MakersFolderIsAPipe",
                        [] (const auto& folder)
                        {
                            ASSERT_TRUE (folder.getFolder().deleteRecursively());
                            makePipe (folder.getFolder());
                        },
                        false, "", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
