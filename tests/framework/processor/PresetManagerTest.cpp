/*
 * Tests vorn::PresetManager through a TestProduct processor whose preset platform points at a
 * temporary documents folder, so listing, favourites, saving, renaming, deleting and loading all
 * touch real files that each test builds itself. The fixture writes preset XML with presetText and
 * writeUserPreset, and a test must call rescan before looking entries up with indexOf, because
 * written files are not listed until then. Parameterised suites feed hostile, unreadable or
 * oversized files and failing writers, by way of the platform's writer, FileSizeLimit and chmod.
 * They check that a failure leaves old files, values, undo history and the current preset as they
 * were. Other suites pin down the favourites file format, browser rows and search, the rules for
 * names, and the single undo step that each load makes.
 */
#include "framework/processor/PresetManager.h"

#include "framework/processor/FloatText.h"

#include "support/FileSizeLimit.h"
#include "support/ParameterProbe.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::TestProduct;
using namespace std::string_literals;

namespace
{

using testing_support::realValue;
using testing_support::setRealValue;
using Values = std::vector<std::pair<juce::String, double>>;

/** A product whose preset manager works in a temporary documents folder. */
class PresetManagerTest : public ::testing::Test
{
protected:
    // Declared before processor, so it is constructed first and destroyed last: the processor and
    // its preset manager are made, and torn down, while the temporary platform exists.
    testsupport::TemporaryPresetPlatform temporary{ TestProduct::productWord };
    // Tests that need a fresh instance replace this pointer, which builds a new TestProduct and
    // preset manager. They do this after writing a default preset, after writing a user preset
    // that must be seen at start, or after swapping the platform.
    std::unique_ptr<TestProduct> processor = std::make_unique<TestProduct>();

    // Every helper below goes through this accessor, so it follows processor when a test replaces
    // it.
    vorn::PresetManager& presets() { return processor->presetManager; }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        // Looks the id up in the value tree state; an unknown id fails the current test and prints
        // the id.
        auto* p = processor->valueTreeState.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // real and setReal work in the parameter's own units, not the 0..1 normalised form the host
    // sees; the support helpers do the conversion.
    float real (const juce::String& id) { return realValue (parameter (id)); }
    void setReal (const juce::String& id, float value) { setRealValue (parameter (id), value); }
    // getDefaultValue is normalised, so it goes back through convertFrom0to1; for a linear 0..100
    // range a normalised default of 0.5 gives 50.
    float defaultOf (const juce::String& id)
    {
        return parameter (id).convertFrom0to1 (parameter (id).getDefaultValue());
    }

    static juce::String presetText (const Values& values, const juce::String& description = {})
    {
        // Root tag, plugin word and formatVersion 1 match what a save writes, as
        // SavingTrimsTheNameAndMakesTheNewPresetCurrent checks against a real saved file.
        juce::XmlElement root ("SNAPSHOT");
        root.setAttribute ("plugin", TestProduct::productWord);
        root.setAttribute ("formatVersion", 1);

        // An empty description is left off entirely, so the file has no description attribute
        // rather than an empty one.
        if (description.isNotEmpty())
            root.setAttribute ("description", description);

        // One PARAM element per pair, in the given order; ids are not checked here, so a test can
        // include an unknown one.
        for (const auto& [id, value] : values)
        {
            auto* child = root.createNewChildElement ("PARAM");
            child->setAttribute ("id", id);
            child->setAttribute ("value", value);
        }

        return root.toString();
    }

    juce::File writeUserPreset (const juce::String& name, const juce::String& text)
    {
        // Preset files carry the .vornpreset suffix; the entry's name is the file name without it.
        const auto file = temporary.presetsFolder().getChildFile (name + ".vornpreset");
        // Creates the presets folder on first use; on later calls the folder is already there and
        // the result is still ok.
        EXPECT_TRUE (temporary.presetsFolder().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Matches both the name and the factory flag, because a user preset may share a factory
    // preset's name; returns -1 when no entry matches.
    int indexOf (const juce::String& name, bool factory)
    {
        const auto& entries = presets().getEntries();

        // Indices are positions in getEntries, the same numbers loadPreset, setFavourite and the
        // other index methods take.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name && entries[i].isFactory == factory)
                return static_cast<int> (i);

        return -1;
    }

    // Only user entries, in list order, so tests can check both which user presets exist and how
    // they are sorted.
    std::vector<juce::String> userNames()
    {
        std::vector<juce::String> names;

        for (const auto& entry : presets().getEntries())
            if (! entry.isFactory)
                names.push_back (entry.name);

        return names;
    }

    // Raw bytes rather than text, so line ends and the exact length are compared; a missing file
    // gives an empty block.
    juce::MemoryBlock favouritesBytes()
    {
        juce::MemoryBlock bytes;
        presets().getFavouritesFile().loadFileAsData (bytes);
        return bytes;
    }

    // std::strlen leaves out the terminating zero, so the block holds exactly the expected bytes.
    static juce::MemoryBlock bytesOf (const char* text) { return { text, std::strlen (text) }; }

    std::vector<juce::String> rowTexts (const juce::String& query)
    {
        std::vector<juce::String> texts;

        // Browser rows for the query, headers marked with a leading "# " so one vector of strings
        // shows both the grouping and the order.
        for (const auto& row : presets().getBrowserRows (query))
            texts.push_back ((row.isHeader ? "# " : "") + row.text);

        return texts;
    }
};

//==============================================================================
TEST_F (PresetManagerTest, ListsUserFilesByPathIgnoringCaseAfterTheFactoryPresets)
{
    // Written out of order and with mixed case, so the expected a, B, c shows sorting by name
    // ignoring case; byte order would put B before a.
    for (const auto* name : { "c", "B", "a" })
        writeUserPreset (name, presetText ({}));

    // Files written after the manager was made are only listed after a rescan.
    presets().rescan();

    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "a", "B", "c" }));
    // Six factory presets plus the three user files: 6 + 3 = 9 entries.
    EXPECT_EQ (presets().getEntries().size(), 9u);

    // Index 6 is the first entry after the six factory presets, so it is user preset a, the first
    // in case-blind order.
    const auto& first = presets().getEntries()[6];
    EXPECT_EQ (first.category, "User");
    // factoryIndex -1 marks an entry that is not a factory preset.
    EXPECT_EQ (first.factoryIndex, -1);
    EXPECT_EQ (first.file, temporary.presetsFolder().getChildFile ("a.vornpreset"));
}

TEST_F (PresetManagerTest, WithoutAUserFolderGroupsTheFactoryCategoriesInFirstOccurrenceOrder)
{
    // No user preset was written, so the presets folder was never made, and the listing must not
    // depend on it.
    ASSERT_FALSE (temporary.presetsFolder().exists());

    // Six factory presets under four headers; each category sits where its first preset appears,
    // and its presets follow in factory order.
    EXPECT_EQ (rowTexts ({}),
               (std::vector<juce::String>{ "# Mix", "Gentle Lift", "Bright Bus", "# Mastering", "Loud Master",
                                           "# Creative", "Night Drive", "Thin Radio", "# Keys", "Warm Keys" }));
    // A query of only blanks counts as empty and gives the same grouped listing.
    EXPECT_EQ (rowTexts ("   "), rowTexts ({}));
}

TEST_F (PresetManagerTest, ListsAUserPresetNamedLikeAFactoryPresetAndMakesItCurrent)
{
    writeUserPreset ("Bright Bus", presetText ({ { "noise", 40.0 } }));
    // The state names the preset directly, as a restored host state would, before the rescan that
    // must choose the current entry.
    processor->valueTreeState.state.setProperty ("presetName", "Bright Bus", nullptr);
    presets().rescan();

    // Looked up with the factory flag both ways because the two entries share one name.
    const auto factory = indexOf ("Bright Bus", true);
    const auto user = indexOf ("Bright Bus", false);
    ASSERT_GE (factory, 0);
    ASSERT_GE (user, 0);
    // Keys carry an F: or U: prefix, so a factory and a user preset of the same name are separate
    // favourites.
    EXPECT_EQ (presets().favouriteKey (factory), "F:Bright Bus");
    EXPECT_EQ (presets().favouriteKey (user), "U:Bright Bus");
    // With both entries named Bright Bus, the rescan picks the user entry as current.
    EXPECT_EQ (presets().getCurrentIndex(), user);
}

TEST_F (PresetManagerTest, UndoAndRedoOfALoadGiveExactlyTheSettingsBeforeAndAfterIt)
{
    // Joins every ranged parameter's real value, printed to four decimals, into one string, so two
    // settings compare without float round-trip noise.
    auto settings = [this]
    {
        // Real values to four decimals: what a setting is, free of float round trips.
        juce::StringArray values;

        // Parameters that are not RangedAudioParameter are skipped, as they have no real value to
        // print.
        for (auto* each : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (each))
                values.add (ranged->getParameterID() + "=" + juce::String (realValue (*ranged), 4));

        return values.joinIntoString (" ");
    };

    // autoGain is 1 in the file; the check after the load that it is still 0 shows a load keeps
    // the current Auto Gain.
    writeUserPreset ("Loud", presetText ({ { "autoGain", 1.0 }, { "noise", 40.0 }, { "input", 6.0 } }));
    presets().rescan();

    // One factory and one user preset; the factory flag passed to indexOf is true for every name
    // but Loud.
    for (const auto& name : { juce::String ("Gentle Lift"), juce::String ("Loud") })
    {
        SCOPED_TRACE (name);
        auto& undo = processor->undoManager;
        // A known start, then a cleared history, so every undo step from here on belongs to the
        // load.
        setReal ("autoGain", 0.0f);
        setReal ("noise", 5.0f);
        undo.clearUndoHistory();
        const auto before = settings();

        // For Gentle Lift the flag is true and a factory entry is found; for Loud it is false and
        // the user file is found.
        presets().loadPreset (indexOf (name, name != "Loud"));
        const auto after = settings();
        // Fatal, since if the load moved Auto Gain the undo comparison below would no longer test
        // the load alone.
        ASSERT_EQ (real ("autoGain"), 0.0f) << "the load keeps Auto Gain";

        // Everything the load moved is undone, then redone.
        for (int round = 0; round < 2; ++round)
        {
            // Undoing until nothing is left covers however many steps the load made. The enclosing
            // two rounds show that undoing after a full redo gives the same before state again.
            while (undo.canUndo())
                ASSERT_TRUE (undo.undo());

            // The undone settings must equal those before the load to four decimals, not merely be
            // close.
            EXPECT_EQ (settings(), before);

            while (undo.canRedo())
                ASSERT_TRUE (undo.redo());

            EXPECT_EQ (settings(), after);
        }
    }
}

//==============================================================================
TEST_F (PresetManagerTest, WritesTheFavouritesFileWithCrLfLineEnds)
{
    writeUserPreset ("a", presetText ({}));
    presets().rescan();

    // Keys are written in the order favourites were set, F: for factory and U: for user, each
    // ended by CR LF.
    presets().setFavourite (indexOf ("Bright Bus", true), true);
    presets().setFavourite (indexOf ("a", false), true);
    EXPECT_EQ (favouritesBytes(), bytesOf ("F:Bright Bus\r\nU:a\r\n"));

    presets().setFavourite (indexOf ("Bright Bus", true), false);
    presets().setFavourite (indexOf ("a", false), false);
    // With no favourites left the file still holds one line end rather than being emptied or
    // removed.
    EXPECT_EQ (favouritesBytes(), bytesOf ("\r\n"));

    // Out-of-range indices at both ends are ignored and leave the file as it was.
    presets().setFavourite (-1, true);
    presets().setFavourite (99, true);
    EXPECT_EQ (favouritesBytes(), bytesOf ("\r\n"));
}

TEST_F (PresetManagerTest, FavouritesOfTwoOpenInstancesBothSurvive)
{
    writeUserPreset ("a", presetText ({}));
    presets().rescan();

    // A second instance, opened before the first one's changes, reads the file once at its start.
    TestProduct other;
    auto& otherPresets = other.presetManager;
    // Matches by name only; here no user preset shares a factory name, so the first match is the
    // one wanted.
    auto otherIndexOf = [&otherPresets] (const juce::String& name)
    {
        const auto& entries = otherPresets.getEntries();

        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return static_cast<int> (i);

        return -1;
    };

    presets().setFavourite (indexOf ("Bright Bus", true), true);
    // other read the file before this instance's change, yet the file then holds both keys: a
    // write merges with what is on disk instead of writing one instance's memory over it.
    otherPresets.setFavourite (otherIndexOf ("Thin Radio"), true);
    EXPECT_EQ (favouritesBytes(), bytesOf ("F:Bright Bus\r\nF:Thin Radio\r\n"));

    presets().setFavourite (indexOf ("a", false), true);
    // Removing Bright Bus from other drops only that key; U:a, which other never read, is kept,
    // and Thin Radio comes first.
    otherPresets.setFavourite (otherIndexOf ("Bright Bus"), false);
    EXPECT_EQ (favouritesBytes(), bytesOf ("F:Thin Radio\r\nU:a\r\n"));

    // A rename in other rewrites the key U:a as U:b in the shared file.
    ASSERT_TRUE (otherPresets.renameUserPreset (otherIndexOf ("a"), "b"));
    presets().setFavourite (indexOf ("Thin Radio", true), false);
    // This instance's write keeps U:b, which it never held in memory, while dropping its own Thin
    // Radio.
    EXPECT_EQ (favouritesBytes(), bytesOf ("U:b\r\n"));

    // Nothing is left beside the file from the writes.
    EXPECT_EQ (presets().getRootFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

// One favourites file content as raw bytes and the keys loadFavourites should read from it; name
// labels the generated test.
struct FavouritesFileCase
{
    const char* name;
    // Built with the s suffix in the cases, so zero bytes inside the literal stay part of the
    // content.
    std::string content;
    std::vector<juce::String> expected;
};

class FavouritesFileReading : public PresetManagerTest, public ::testing::WithParamInterface<FavouritesFileCase>
{
};

TEST_P (FavouritesFileReading, SplitsAtAnyLineEndDropsBlankLinesAndTrimsNothing)
{
    // Only the product folder is made; the favourites file lives there, not in the presets folder.
    ASSERT_TRUE (temporary.productFolder().createDirectory().wasOk());
    // Written as data, not text, so zero bytes, marks and line ends reach the file exactly as
    // given.
    ASSERT_TRUE (presets().getFavouritesFile().replaceWithData (GetParam().content.data(), GetParam().content.size()));

    presets().loadFavourites();

    // Copied out in getFavourites' own order, so the comparison checks order as well as content.
    std::vector<juce::String> keys (presets().getFavourites().begin(), presets().getFavourites().end());
    EXPECT_EQ (keys, GetParam().expected);
}

// Cases cover the three line-end styles, blank and whitespace-only lines, zero bytes, leading
// marks, a line that is not UTF-8 and UTF-16 text. Whitespace-only lines are dropped but padding
// inside a key is kept, as "U: a " shows.
INSTANTIATE_TEST_SUITE_P (
    Contents, FavouritesFileReading,
    ::testing::Values (
        FavouritesFileCase{ "LineFeeds", "F:Bright Bus\nU:a"s, { "F:Bright Bus", "U:a" } },
        FavouritesFileCase{ "CarriageReturns", "F:Bright Bus\rU:a\r"s, { "F:Bright Bus", "U:a" } },
        FavouritesFileCase{ "CarriageReturnLineFeeds", "F:Bright Bus\r\nU:a\r\n"s, { "F:Bright Bus", "U:a" } },
        FavouritesFileCase{ "BlankLinesAndPaddedName", "\r\n\n \t \r\nU: a \n\r\r"s, { "U: a " } },
        FavouritesFileCase{ "OnlyALineEnd", "\r\n"s, {} }, FavouritesFileCase{ "Empty", ""s, {} },
        // Whatever follows a zero byte is read all the same.
        FavouritesFileCase{ "KeysAfterAZeroByte",
                            "F:Bright Bus\r\n\0U:a\r\nF:Thin Radio\r\n"s,
                            { "F:Bright Bus", "U:a", "F:Thin Radio" } },
        FavouritesFileCase{ "TrailingZeroBytes", "F:Bright Bus\r\n\0\0\0\0"s, { "F:Bright Bus" } },
        FavouritesFileCase{ "ByteOrderMarkAndAZeroInALine",
                            "\xef\xbb\xbf"
                            "F:Warm Keys\0\r\nU:b"s,
                            { "F:Warm Keys", "U:b" } },
        // A line that is no UTF-8 costs the other lines nothing.
        FavouritesFileCase{ "ALineThatIsNoUtf8",
                            "U:Caf\xc3\xa9\r\nU:Caf\xe9\r\n"s,
                            { juce::String::fromUTF8 ("U:Caf\xc3\xa9"), juce::String::fromUTF8 ("U:Caf\xc3\xa9") } },
        FavouritesFileCase{ "Utf16WithAZero",
                            "\xff\xfe"
                            "F\0:\0A\0\0\0\n\0U\0:\0b\0"s,
                            { "F:A", "U:b" } },
        FavouritesFileCase{ "Utf16SurrogatePair",
                            "\xfe\xff\0U\0:\xd8\x3c\xdf\xb8"s,
                            { juce::String::fromUTF8 ("U:\xf0\x9f\x8e\xb8") } }),
    [] (const ::testing::TestParamInfo<FavouritesFileCase>& each) { return std::string (each.param.name); });

// file is a zero-ended string, so these contents hold no zero bytes; thinRadioIsFavourite says
// whether a key equal to F:Thin Radio is read.
struct ByteOrderMarkCase
{
    const char* name;
    const char* file;
    bool thinRadioIsFavourite;
};

class FavouritesWithAByteOrderMark : public PresetManagerTest, public ::testing::WithParamInterface<ByteOrderMarkCase>
{
};

// Whatever the file held, a rewrite keeps its keys as they were read: a junk line never turns into a key,
// and no line is lost.
TEST_P (FavouritesWithAByteOrderMark, KeepTheirKeysAcrossARewrite)
{
    // The favourites file sits in the product folder, which must exist before the file can be
    // written.
    ASSERT_TRUE (temporary.productFolder().createDirectory().wasOk());
    const auto* text = GetParam().file;
    ASSERT_TRUE (presets().getFavouritesFile().replaceWithData (text, std::strlen (text)));
    presets().loadFavourites();
    // The keys as read, junk lines included, are the reference for the rest of the test.
    const auto before = presets().getFavourites();

    // Adding and then removing an unrelated favourite forces two rewrites without changing the set
    // of keys.
    presets().setFavourite (indexOf ("Gentle Lift", true), true);
    presets().setFavourite (indexOf ("Gentle Lift", true), false);
    // In memory the keys are unchanged after both rewrites.
    EXPECT_EQ (presets().getFavourites(), before);

    // Reading back what was written gives the same keys, so the rewrite neither dropped a line nor
    // turned a junk line into a key.
    presets().loadFavourites();
    EXPECT_EQ (presets().getFavourites(), before);
    // In MarkThenAJunkKey the bytes after the first mark stay in the key, which then differs from
    // F:Thin Radio; only MarkThenAKey makes Thin Radio a favourite.
    EXPECT_EQ (presets().isFavourite (indexOf ("Thin Radio", true)), GetParam().thinRadioIsFavourite);
}

INSTANTIATE_TEST_SUITE_P (Files, FavouritesWithAByteOrderMark,
                          ::testing::Values (ByteOrderMarkCase{ "MarkThenAJunkKey",
                                                                "\xef\xbb\xbf\xef\xbb\xbf"
                                                                "F:Thin Radio\r\n",
                                                                false },
                                             ByteOrderMarkCase{ "MarkThenALineOfAMark", "\xef\xbb\xbf\n\xef\xbb\xbf",
                                                                false },
                                             ByteOrderMarkCase{ "MarkThenAKey",
                                                                "\xef\xbb\xbf"
                                                                "F:Thin Radio\r\n",
                                                                true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PresetManagerTest, AFavouritesFileWithAZeroByteKeepsTheKeysAfterItWhenRewritten)
{
    writeUserPreset ("a", presetText ({}));
    presets().rescan();
    ASSERT_TRUE (temporary.productFolder().createDirectory().wasOk());
    // The middle line holds a single zero byte; the s suffix keeps it, and everything after it, in
    // the string.
    const auto content = "F:Bright Bus\r\n\0\r\nU:a\r\nF:Thin Radio\r\n"s;
    ASSERT_TRUE (presets().getFavouritesFile().replaceWithData (content.data(), content.size()));
    presets().loadFavourites();

    // U:a lies after the zero byte and is still read as a favourite.
    EXPECT_TRUE (presets().isFavourite (indexOf ("a", false)));
    presets().setFavourite (indexOf ("Warm Keys", true), true);

    // The zero-byte line is not written back, the keys after it are, and the new key is added at
    // the end.
    EXPECT_EQ (favouritesBytes(), bytesOf ("F:Bright Bus\r\nU:a\r\nF:Thin Radio\r\nF:Warm Keys\r\n"));
    EXPECT_TRUE (presets().isFavourite (indexOf ("a", false)));
}

//==============================================================================
/** Ways in which a favourites file cannot be rewritten. */
enum class UnwritableFavourites
{
    // The product folder exists with a favourites file in it but is made read-only.
    readOnlyFolder,
    // A plain file takes the path of the product folder's parent, so the product folder cannot be
    // created.
    folderCannotBeMade,
    // The favourites file is padded with a line of 1024 * 1024 blanks, past its size limit.
    fileOverItsLimit
};

class FavouritesThatCannotBeWritten : public PresetManagerTest,
                                      public ::testing::WithParamInterface<UnwritableFavourites>
{
};

TEST_P (FavouritesThatCannotBeWritten, AreNotShownAsChangedAndLeaveTheFileAlone)
{
    const auto folder = temporary.productFolder();
    const auto file = presets().getFavouritesFile();

    switch (GetParam())
    {
    case UnwritableFavourites::readOnlyFolder:
        // Permission bits do not stop a process running as root, so a read-only folder would not
        // make the write fail; the case is skipped there.
        if (::geteuid() == 0)
            GTEST_SKIP() << "a read-only folder does not stop the superuser";

        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText ("F:Bright Bus\r\n"));
        // 0555 keeps the folder readable and searchable but allows no entry in it to be created,
        // renamed or removed.
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
        break;

    case UnwritableFavourites::folderCannotBeMade:
        // A file where the maker's folder should be.
        ASSERT_TRUE (folder.getParentDirectory().getParentDirectory().createDirectory().wasOk());
        // The grandparent is made first so that the parent's path can be taken by a plain file.
        ASSERT_TRUE (folder.getParentDirectory().replaceWithText ("not a folder"));
        break;

    case UnwritableFavourites::fileOverItsLimit:
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        juce::String text ("F:Bright Bus\r\n");
        // One real key, then a line of 1024 * 1024 blanks: 14 + 1048576 + 2 = 1048592 bytes in
        // all.
        text << juce::String::repeatedString (" ", 1024 * 1024) << "\r\n";
        ASSERT_TRUE (file.replaceWithText (text));
        break;
    }
    }

    // An empty block gives an empty string without touching its data; otherwise every byte, zeros
    // included, is copied so the comparison is exact.
    auto fileBytes = [&file]
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes.isEmpty() ? std::string()
                               : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    };

    const auto before = fileBytes();
    // Whatever the manager reads becomes the shown set; the test only asks that the set stays as
    // it was shown.
    presets().loadFavourites();
    const auto shown = presets().getFavourites();

    // Both an addition and a removal are tried, and neither can be written.
    presets().setFavourite (indexOf ("Thin Radio", true), true);
    presets().setFavourite (indexOf ("Bright Bus", true), false);

    // A favourite that could not be written is not shown as one.
    EXPECT_FALSE (presets().isFavourite (indexOf ("Thin Radio", true)));
    EXPECT_EQ (presets().getFavourites(), shown);
    presets().saveFavourites(); // what it holds in memory: the file's keys, and the file is never cut short

    // Byte for byte as before, so no failed write cut the file short or replaced it.
    EXPECT_EQ (fileBytes(), before);

    // A second instance shows the same.
    TestProduct other;
    // A fresh instance reads the file and shows the same keys, so memory and disk agree.
    EXPECT_EQ (other.presetManager.getFavourites(), shown);

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
}

INSTANTIATE_TEST_SUITE_P (Reasons, FavouritesThatCannotBeWritten,
                          ::testing::Values (UnwritableFavourites::readOnlyFolder,
                                             UnwritableFavourites::folderCannotBeMade,
                                             UnwritableFavourites::fileOverItsLimit),
                          [] (const ::testing::TestParamInfo<UnwritableFavourites>& each) -> std::string
                          {
                              // Names each case in the test output; Unknown is reached only for a
                              // value outside the three enumerators.
                              switch (each.param)
                              {
                              case UnwritableFavourites::readOnlyFolder:
                                  return "ReadOnlyFolder";
                              case UnwritableFavourites::folderCannotBeMade:
                                  return "FolderCannotBeMade";
                              case UnwritableFavourites::fileOverItsLimit:
                                  return "FileOverItsLimit";
                              }
                              return "Unknown";
                          });

//==============================================================================
/** Everything the library writes, each over a file already there that must survive a write that fails. */
enum class LibraryWrite
{
    // saveUserPreset over a user preset file that already holds noise 12 and a description.
    userPresetOverAnOlderOne,
    // saveDefaultPreset over a default preset file that is already there.
    defaultOverAnOlderOne,
    // setFavourite over a favourites file of 80 keys.
    favouriteAdded
};

struct LibraryWriteCase
{
    const char* name;
    LibraryWrite write;
};

class LibraryWriteCutShort : public PresetManagerTest, public ::testing::WithParamInterface<LibraryWriteCase>
{
protected:
    /** The file the write replaces, written beforehand, and the write itself: whether it reports success. */
    juce::File prepare()
    {
        // Each kind of write gets an old file with known content, so a later comparison can show
        // it was left whole.
        switch (GetParam().write)
        {
        case LibraryWrite::userPresetOverAnOlderOne:
            // The kept description makes the old file differ from anything the save under test
            // would write.
            return writeUserPreset ("Older", presetText ({ { "noise", 12.0 } }, "kept"));
        case LibraryWrite::defaultOverAnOlderOne:
        {
            const auto file = presets().getDefaultPresetFile();
            EXPECT_TRUE (temporary.productFolder().createDirectory().wasOk());
            EXPECT_TRUE (file.replaceWithText (presetText ({ { "noise", 12.0 } })));
            return file;
        }
        case LibraryWrite::favouriteAdded:
        {
            const auto file = presets().getFavouritesFile();
            EXPECT_TRUE (temporary.productFolder().createDirectory().wasOk());
            juce::String keys;
            // 80 keys of 25 or 26 bytes each, 10 * 25 + 70 * 26 = 2070 bytes, far past the 64-byte
            // limit used below.
            for (int i = 0; i < 80; ++i)
                keys << "U:Some preset of mine " << i << "\r\n";
            EXPECT_TRUE (file.replaceWithText (keys));
            // Loaded so the keys are in memory and adding one favourite must rewrite all of them.
            presets().loadFavourites();
            return file;
        }
        }
        // Reached only for a value outside the enumerators.
        return {};
    }

    bool write()
    {
        switch (GetParam().write)
        {
        case LibraryWrite::userPresetOverAnOlderOne:
            // The description is 300 copies of a 19-character phrase, 5700 characters, so the file
            // cannot fit under the limit.
            return presets().saveUserPreset ("Older", juce::String::repeatedString ("a long description ", 300));
        case LibraryWrite::defaultOverAnOlderOne:
            return presets().saveDefaultPreset();
        case LibraryWrite::favouriteAdded:
            presets().setFavourite (indexOf ("Bright Bus", true), true);
            // setFavourite returns nothing, so success is read back as whether the key now shows.
            return presets().isFavourite (indexOf ("Bright Bus", true));
        }
        return true;
    }

    // Names of the files in the same folder, sorted with case, so two listings compare in a fixed
    // order; a leftover temporary file from a failed write shows up as an extra name.
    juce::StringArray filesBesideIt (const juce::File& file) const
    {
        juce::StringArray names;
        for (const auto& each : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (each.getFileName());
        names.sort (false);
        return names;
    }
};

// A nearly full disk lets a write take only some of its bytes: nothing may then take the old file's place.
TEST_P (LibraryWriteCutShort, ByTheDiskReportsFailureAndLeavesTheOldFileWhole)
{
    const auto file = prepare();
    // A rescan lists the file prepare just wrote before the write runs.
    presets().rescan();
    // noise is moved so that a write that did go through would differ from the old file.
    setReal ("noise", 30.0f);
    const auto before = file.loadFileAsString();
    const auto filesBefore = filesBesideIt (file);
    // The shown preset name must survive the failed write too.
    const auto name = presets().getCurrentPresetName();

    // Starts true, so the check below shows that write() itself returned false.
    bool written = true;
    {
        // The limit object caps file size at 64 bytes only inside the braces, so the write stops
        // part way and the reads afterwards run without it.
        const testsupport::FileSizeLimit limit (64);
        written = write();
    }

    EXPECT_FALSE (written);
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (filesBesideIt (file), filesBefore);
    EXPECT_EQ (presets().getCurrentPresetName(), name);
}

// The same from a writer that fails outright, or that stores a page and calls it done.
TEST_P (LibraryWriteCutShort, ByTheWriterReportsFailureAndLeavesTheOldFileWhole)
{
    // Two rounds: diskFull with 0 bytes kept fails outright, while written with 16 bytes kept
    // reports success after storing only 16 bytes, so the manager must notice the short file
    // itself.
    for (const auto& [reported, kept] :
         { std::pair (vorn::WriteOutcome::diskFull, (size_t) 0), std::pair (vorn::WriteOutcome::written, (size_t) 16) })
    {
        // prepare runs again each round, writing the old file afresh and, for favourites, loading
        // its keys again.
        const auto file = prepare();
        presets().rescan();
        setReal ("noise", 30.0f);
        const auto before = file.loadFileAsString();
        const auto filesBefore = filesBesideIt (file);

        // breakDown makes the platform's writer give the reported outcome after keeping the stated
        // number of bytes; repair undoes it before the checks.
        temporary.writer->breakDown (reported, kept);
        EXPECT_FALSE (write());
        temporary.writer->repair();

        EXPECT_EQ (file.loadFileAsString(), before);
        EXPECT_EQ (filesBesideIt (file), filesBefore);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Writes, LibraryWriteCutShort,
    ::testing::Values (LibraryWriteCase{ "UserPresetOverAnOlderOne", LibraryWrite::userPresetOverAnOlderOne },
                       LibraryWriteCase{ "DefaultOverAnOlderOne", LibraryWrite::defaultOverAnOlderOne },
                       LibraryWriteCase{ "FavouriteAdded", LibraryWrite::favouriteAdded }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

struct WriteProblemCase
{
    const char* name;
    // What the broken writer reports; bytesKept is how much of the file it stores before doing so.
    vorn::WriteOutcome reported;
    size_t bytesKept;
    // The problem getLastProblem must name after a save fails this way.
    vorn::PresetManager::Problem expected;
};

class FailedPresetWrite : public PresetManagerTest, public ::testing::WithParamInterface<WriteProblemCase>
{
};

TEST_P (FailedPresetWrite, SavingAndTheDefaultTellWhyAndChangeNothing)
{
    const auto& c = GetParam();
    writeUserPreset ("Mine", presetText ({ { "noise", 12.0 } }));
    presets().rescan();
    // Mine is loaded so that the name kept after the failure is a user preset's.
    presets().loadPreset (indexOf ("Mine", false));
    setReal ("noise", 30.0f);

    temporary.writer->breakDown (c.reported, c.bytesKept);

    // A failed save returns false and names its cause through getLastProblem.
    EXPECT_FALSE (presets().saveUserPreset ("New one", {}));
    EXPECT_EQ (presets().getLastProblem(), c.expected);
    EXPECT_EQ (presets().getCurrentPresetName(), "Mine");
    // New one is not listed, so no part of a file was left in the presets folder.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Mine" }));

    EXPECT_FALSE (presets().saveDefaultPreset());
    EXPECT_EQ (presets().getLastProblem(), c.expected);
    // The failed default save leaves no default preset behind.
    EXPECT_FALSE (presets().hasDefaultPreset());

    temporary.writer->repair();
    // After repair the same save succeeds and the last problem goes back to none.
    EXPECT_TRUE (presets().saveUserPreset ("New one", {}));
    EXPECT_EQ (presets().getLastProblem(), vorn::PresetManager::Problem::none);
}

// Each writer outcome with the problem it must be reported as; a short write reported as done
// becomes writeFailed.
INSTANTIATE_TEST_SUITE_P (Reasons, FailedPresetWrite,
                          ::testing::Values (WriteProblemCase{ "DiskFull", vorn::WriteOutcome::diskFull, 0,
                                                               vorn::PresetManager::Problem::diskFull },
                                             WriteProblemCase{ "FolderNotWritable", vorn::WriteOutcome::notWritable, 0,
                                                               vorn::PresetManager::Problem::folderNotWritable },
                                             WriteProblemCase{ "ShortWriteReportedAsDone", vorn::WriteOutcome::written,
                                                               16, vorn::PresetManager::Problem::writeFailed }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// On a fresh account the first save makes the product's folders: a save that fails takes them away again.
TEST_F (PresetManagerTest, FailedFirstWritesLeaveNoFolderBehind)
{
    // The documents folder does not exist yet, as on a fresh account.
    ASSERT_FALSE (temporary.documents.exists());
    temporary.writer->breakDown (vorn::WriteOutcome::diskFull);

    EXPECT_FALSE (presets().saveUserPreset ("Mine", {}));
    EXPECT_FALSE (presets().saveDefaultPreset());
    // The favourite write fails as well and adds its folders to what must be taken away.
    presets().setFavourite (indexOf ("Bright Bus", true), true);

    // Every folder made for the failed writes is gone again, while the temporary root stays.
    EXPECT_FALSE (temporary.documents.exists());
    EXPECT_TRUE (temporary.root.isDirectory());

    temporary.writer->repair();
    // Once repaired, the first save makes the folders it needs and succeeds.
    EXPECT_TRUE (presets().saveUserPreset ("Mine", {}));
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Mine" }));
}

// Without a home folder there is no documents folder: nothing is written, at the file system's root or
// anywhere else, and each write says the folder cannot be written.
TEST_F (PresetManagerTest, WithoutADocumentsFolderNothingIsWrittenAndSavesSayWhy)
{
    struct NoDocuments final : vorn::DocumentsFolder
    {
        // An empty File means no documents folder is known.
        juce::File getFolder() const override { return {}; }
    };

    // Copies the temporary platform, so only the documents source differs from it.
    auto platform = temporary.platform;
    platform.documents = std::make_shared<NoDocuments>();
    // The processor is rebuilt next, so its preset manager is made under this platform.
    vorn::PresetPlatform::setDefault (platform);
    processor = std::make_unique<TestProduct>();

    // With no documents folder each path is an empty File rather than one built from a relative
    // name.
    EXPECT_EQ (presets().getPresetsFolder(), juce::File());
    EXPECT_EQ (presets().getFavouritesFile(), juce::File());
    EXPECT_EQ (presets().getDefaultPresetFile(), juce::File());

    EXPECT_FALSE (presets().saveUserPreset ("Mine", {}));
    EXPECT_EQ (presets().getLastProblem(), vorn::PresetManager::Problem::folderNotWritable);
    EXPECT_FALSE (presets().saveDefaultPreset());
    EXPECT_EQ (presets().getLastProblem(), vorn::PresetManager::Problem::folderNotWritable);
    presets().setFavourite (indexOf ("Bright Bus", true), true);
    // The favourite that could not be written is not shown.
    EXPECT_FALSE (presets().isFavourite (indexOf ("Bright Bus", true)));

    // An empty base must not lead to files or folders at the file system root under the product,
    // presets or favourites names.
    EXPECT_FALSE (juce::File ("/" + temporary.productFolder().getParentDirectory().getFileName()).exists());
    EXPECT_FALSE (juce::File ("/Presets").exists());
    EXPECT_FALSE (juce::File ("/Favourites.txt").exists());
}

TEST_F (PresetManagerTest, RefusedNamesAndRenamesTellWhy)
{
    using Problem = vorn::PresetManager::Problem;
    writeUserPreset ("Mine", presetText ({}));
    writeUserPreset ("Other", presetText ({}));
    presets().rescan();

    EXPECT_FALSE (presets().saveUserPreset ("???", {}));
    EXPECT_EQ (presets().getLastProblem(), Problem::unusableName);
    // 200 letters is over the 128 a name may have here.
    EXPECT_FALSE (presets().saveUserPreset (juce::String::repeatedString ("a", 200), {}));
    EXPECT_EQ (presets().getLastProblem(), Problem::nameTooLong);
    // Renaming onto an existing user preset's name is refused as taken.
    EXPECT_FALSE (presets().renameUserPreset (indexOf ("Mine", false), "Other"));
    EXPECT_EQ (presets().getLastProblem(), Problem::nameTaken);
    // Only user presets can be renamed.
    EXPECT_FALSE (presets().renameUserPreset (indexOf ("Bright Bus", true), "Mine 2"));
    EXPECT_EQ (presets().getLastProblem(), Problem::notAUserPreset);

    // The file is removed with no rescan, so the entry still lists it.
    ASSERT_TRUE (presets().getEntries()[(size_t) indexOf ("Mine", false)].file.deleteFile());
    // The rename finds the file gone and says so, rather than making a new one.
    EXPECT_FALSE (presets().renameUserPreset (indexOf ("Mine", false), "Mine 2"));
    EXPECT_EQ (presets().getLastProblem(), Problem::presetGone);
}

// A favourites file or a preset kept elsewhere (a synced folder, say) and linked in stays linked, and the file
// the link leads to gets what is saved.
TEST_F (PresetManagerTest, FavouritesAndAUserPresetThatAreLinksAreWrittenThroughThem)
{
    const auto elsewhere = temporary.root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    const auto realFavourites = elsewhere.getChildFile ("favourites.txt");
    const auto realPreset = elsewhere.getChildFile ("Linked.vornpreset");
    ASSERT_TRUE (realFavourites.replaceWithText ("F:Bright Bus\r\n"));
    ASSERT_TRUE (realPreset.replaceWithText (presetText ({ { "noise", 12.0 } })));

    ASSERT_TRUE (temporary.presetsFolder().createDirectory().wasOk());
    const auto favouritesLink = presets().getFavouritesFile();
    const auto presetLink = temporary.presetsFolder().getChildFile ("Linked.vornpreset");
    // The favourites link uses an absolute target.
    ASSERT_EQ (::symlink (realFavourites.getFullPathName().toRawUTF8(), favouritesLink.getFullPathName().toRawUTF8()),
               0);
    // The preset link uses a relative target, resolved from the link's own folder; the check of
    // realPreset below shows it reaches elsewhere.
    ASSERT_EQ (::symlink ("../../../../elsewhere/Linked.vornpreset", presetLink.getFullPathName().toRawUTF8()), 0);
    presets().rescan();
    presets().loadFavourites();

    presets().setFavourite (indexOf ("Thin Radio", true), true);
    // The link itself is kept, not replaced by a plain file.
    EXPECT_TRUE (favouritesLink.isSymbolicLink());
    // The new key went into the file the link leads to, after the key already there.
    EXPECT_EQ (realFavourites.loadFileAsString(), "F:Bright Bus\r\nF:Thin Radio\r\n");

    setReal ("noise", 44.0f);
    ASSERT_TRUE (presets().saveUserPreset ("Linked", {}));
    // The saved preset, too, leaves the link in place.
    EXPECT_TRUE (presetLink.isSymbolicLink());
    const auto saved = juce::parseXML (realPreset);
    ASSERT_NE (saved, nullptr);
    // noise 44 is found in the linked-to file, so the save went through the link.
    EXPECT_TRUE (saved->toString().contains ("\"noise\" value=\"44\"")) << saved->toString();
    // The link is listed once, under the link's own name.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Linked" }));
    // Only the two real files are in elsewhere, so no temporary file was left beside either
    // target.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (PresetManagerTest, AKeyInOtherLetterCaseIsNoFavourite)
{
    ASSERT_TRUE (temporary.productFolder().createDirectory().wasOk());
    // The same key as Bright Bus's, but in lower case.
    ASSERT_TRUE (presets().getFavouritesFile().replaceWithText ("F:bright bus\r\n"));
    presets().loadFavourites();

    // Keys compare with case, so this one matches no entry.
    EXPECT_FALSE (presets().isFavourite (indexOf ("Bright Bus", true)));
}

TEST_F (PresetManagerTest, ANameWithALineBreakNeverReachesTheFavouritesFile)
{
    // The line break becomes part of the file's name on disk.
    writeUserPreset ("two\nlines", presetText ({}));
    presets().rescan();

    // The entry's name keeps no control character, so its key is one line of the file.
    EXPECT_LT (indexOf ("two\nlines", false), 0);
    // The entry is listed under its name with the line break removed.
    const auto index = indexOf ("twolines", false);
    ASSERT_GE (index, 0);
    presets().setFavourite (index, true);

    EXPECT_TRUE (presets().isFavourite (index));
    // The key is one line, followed by CR LF.
    EXPECT_EQ (favouritesBytes(), bytesOf ("U:twolines\r\n"));
}

//==============================================================================
struct SearchCase
{
    const char* name;
    const char* query;
    std::vector<juce::String> expected;
};

class PresetSearch : public PresetManagerTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P (PresetSearch, MatchesEveryTokenInNameCategoryAndDescriptionWithFavouritesFirst)
{
    // The description holds bright, bus, radio and like a, so this user preset matches through its
    // description alone.
    writeUserPreset ("Quoted", presetText ({}, "sounds like a bright bus on the radio"));
    presets().rescan();
    // Thin Radio as a favourite shows that favourites sort ahead of other matches.
    presets().setFavourite (indexOf ("Thin Radio", true), true);

    EXPECT_EQ (rowTexts (GetParam().query), GetParam().expected);
}

// Each result starts with a header counting matches, 1 preset in the singular, or No presets
// match. Every word must match, in any order and any case, while a quoted phrase must appear as
// written.
INSTANTIATE_TEST_SUITE_P (
    Queries, PresetSearch,
    ::testing::Values (SearchCase{ "OneWord", "bright", { "# 3 presets", "Thin Radio", "Bright Bus", "Quoted" } },
                       SearchCase{ "TwoWordsInEitherOrder", "BUS bright", { "# 2 presets", "Bright Bus", "Quoted" } },
                       SearchCase{ "QuotedPhrase", "\"bright bus\"", { "# 2 presets", "Bright Bus", "Quoted" } },
                       SearchCase{ "QuotedPhraseInTheWrongOrder", "\"bus bright\"", { "# No presets match" } },
                       SearchCase{ "QuotedPhraseAndWord", "\"like a\" radio", { "# 1 preset", "Quoted" } },
                       SearchCase{ "PaddedWord", "  mastering ", { "# 1 preset", "Loud Master" } },
                       SearchCase{ "Category", "creative", { "# 2 presets", "Thin Radio", "Night Drive" } },
                       SearchCase{ "WordAndHyphenatedWord", "keys  tone-wheel", { "# 1 preset", "Warm Keys" } },
                       SearchCase{ "NoMatch", "zzz", { "# No presets match" } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PresetManagerTest, AnEmptyQueryFindsNothingAndListsFavouritesTwice)
{
    // Warm Keys is set first, yet the rows list Gentle Lift first, so the favourites follow list
    // order, not the order they were set.
    presets().setFavourite (indexOf ("Warm Keys", true), true);
    presets().setFavourite (indexOf ("Gentle Lift", true), true);

    // A query of only blanks finds no entries at all.
    EXPECT_TRUE (presets().search (" ").empty());

    const auto rows = rowTexts ({});
    ASSERT_GE (rows.size(), 4u);
    EXPECT_EQ ((std::vector<juce::String> (rows.begin(), rows.begin() + 4)),
               (std::vector<juce::String>{ "# Favourites", "Gentle Lift", "Warm Keys", "# Mix" }));
    // Warm Keys shows again under Keys, the last category, so favourites are listed both on top
    // and in their own category.
    EXPECT_EQ (rows.back(), "Warm Keys");
}

//==============================================================================
TEST_F (PresetManagerTest, LoadingAFactoryPresetSendsUnlistedParametersToTheirDefaults)
{
    // Every listed parameter moves away from its default, so the load's effect on each is visible.
    setReal ("noise", 55.0f);
    setReal ("drive", 60.0f);
    setReal ("mix", 20.0f);
    setReal ("mode", 2.0f);
    setReal ("bypass", 1.0f);
    setReal ("autoGain", 0.0f);

    // Loud Master names only some parameters.
    presets().loadPreset (indexOf ("Loud Master", true));

    // Each parameter Loud Master leaves out goes back to its default.
    for (const auto* id : { "noise", "drive", "mix", "tone", "mode" })
        EXPECT_FLOAT_EQ (real (id), defaultOf (id)) << id;

    // input and output carry Loud Master's own values.
    EXPECT_FLOAT_EQ (real ("input"), 6.0f);
    EXPECT_FLOAT_EQ (real ("output"), -2.0f);
    // bypass and autoGain keep the values set before the load.
    EXPECT_FLOAT_EQ (real ("bypass"), 1.0f);
    EXPECT_FLOAT_EQ (real ("autoGain"), 0.0f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Loud Master");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Loud Master", true));
}

struct EditedAfterLoadCase
{
    // Auto Gain before the load: true for on, false for off.
    bool autoGainBefore;
    bool userPreset;
    // Whether the load must leave the settings marked edited.
    bool expectedEdited;
};

class EditedMarkAfterLoad : public PresetManagerTest, public ::testing::WithParamInterface<EditedAfterLoadCase>
{
};

TEST_P (EditedMarkAfterLoad, IsOffUnlessAutoGainDiffersFromThePreset)
{
    const auto& c = GetParam();
    writeUserPreset ("Mine", presetText ({ { "noise", 30.0 }, { "autoGain", 1.0 } }));
    presets().rescan();

    setReal ("autoGain", c.autoGainBefore ? 1.0f : 0.0f);
    // tone 77 is replaced by the load, so only Auto Gain can leave the settings looking edited.
    setReal ("tone", 77.0f);
    presets().loadPreset (c.userPreset ? indexOf ("Mine", false) : indexOf ("Night Drive", true));

    EXPECT_EQ (presets().isEdited(), c.expectedEdited);
}

// Both presets hold Auto Gain on, going by these rows: the load is marked edited exactly when Auto
// Gain was off before it, for a factory and a user preset alike.
INSTANTIATE_TEST_SUITE_P (Cases, EditedMarkAfterLoad,
                          ::testing::Values (EditedAfterLoadCase{ true, false, false },
                                             EditedAfterLoadCase{ false, false, true },
                                             EditedAfterLoadCase{ true, true, false },
                                             EditedAfterLoadCase{ false, true, true }),
                          [] (const auto& testInfo)
                          {
                              // Names such as FactoryPresetAfterAutoGainOn.
                              return std::string (testInfo.param.userPreset ? "UserPreset" : "FactoryPreset")
                                     + (testInfo.param.autoGainBefore ? "AfterAutoGainOn" : "AfterAutoGainOff");
                          });

TEST_F (PresetManagerTest, TheEditedMarkIgnoresMovesBelowItsTolerance)
{
    // Straight after a load nothing counts as edited.
    presets().loadPreset (indexOf ("Gentle Lift", true));
    auto& noise = parameter ("noise");

    // A move of 4e-4 in normalised value stays under the edited mark's tolerance.
    noise.setValueNotifyingHost (noise.getValue() + 4.0e-4f);
    EXPECT_FALSE (presets().isEdited());

    // Another 2e-3 on top, 2.4e-3 in all, is past it.
    noise.setValueNotifyingHost (noise.getValue() + 2.0e-3f);
    EXPECT_TRUE (presets().isEdited());

    // Reloading the current preset clears the mark.
    presets().reloadCurrent();
    EXPECT_FALSE (presets().isEdited());
}

//==============================================================================
struct StepCase
{
    int start; // -1: no current preset
    // Steps to take; negative goes back.
    int delta;
    // The entry expected after the step, with 99 again standing for the last one.
    int expected;
};

class PresetStep : public PresetManagerTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (PresetStep, WrapsBothWaysAndStartsFromEitherEndWithoutACurrentPreset)
{
    const auto& c = GetParam();
    // With only the six factory presets listed, last is 5.
    const auto last = static_cast<int> (presets().getEntries().size()) - 1;
    // Turns 99 into the last index and leaves every other index as it is.
    const auto resolve = [last] (int index)
    {
        return index == 99 ? last : index;
    };

    // loadInit leaves no current entry, which is the start marked -1.
    if (c.start >= 0)
        presets().loadPreset (resolve (c.start));
    else
        presets().loadInit();

    // Stepping wraps: from 3 by 10 over six entries gives (3 + 10) mod 6 = 1. With no current
    // preset, forward starts at 0, while back or 0 lands on the last entry.
    presets().step (c.delta);
    EXPECT_EQ (presets().getCurrentIndex(), resolve (c.expected));
    // The shown name follows the entry the step reached.
    EXPECT_EQ (presets().getCurrentPresetName(), presets().getEntries()[(size_t) resolve (c.expected)].name);
}

// 99 stands for the last entry.
INSTANTIATE_TEST_SUITE_P (Steps, PresetStep,
                          ::testing::Values (StepCase{ -1, 1, 0 }, StepCase{ -1, -1, 99 }, StepCase{ -1, 0, 99 },
                                             StepCase{ 99, 1, 0 }, StepCase{ 0, -1, 99 }, StepCase{ 3, 1, 4 },
                                             StepCase{ 3, -1, 2 }, StepCase{ 3, 10, 1 }),
                          [] (const auto& testInfo)
                          {
                              const auto& c = testInfo.param;
                              // Gives names such as FromNoneBack1 or From3Forward10; a zero delta
                              // counts as Forward.
                              return "From" + (c.start < 0 ? std::string ("None") : std::to_string (c.start))
                                     + (c.delta < 0 ? "Back" : "Forward") + std::to_string (std::abs (c.delta));
                          });

//==============================================================================
TEST_F (PresetManagerTest, SavingTrimsTheNameAndMakesTheNewPresetCurrent)
{
    setReal ("noise", 33.0f);

    // Leading blanks and a trailing tab are trimmed from the saved name.
    ASSERT_TRUE (presets().saveUserPreset ("  My Sound \t", {}));

    // The file name is the trimmed name plus .vornpreset.
    const auto file = temporary.presetsFolder().getChildFile ("My Sound.vornpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (presets().getCurrentPresetName(), "My Sound");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("My Sound", false));
    // The preset just saved is current and not edited.
    EXPECT_FALSE (presets().isEdited());

    const auto document = juce::parseXML (file);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "SNAPSHOT");
    EXPECT_EQ (document->getStringAttribute ("plugin"), TestProduct::productWord);
    EXPECT_EQ (document->getIntAttribute ("formatVersion"), 1);
    // No description was given, so none is written.
    EXPECT_FALSE (document->hasAttribute ("description"));
    EXPECT_EQ (document->getStringAttribute ("savedBy"), "0.9.1");
    // One PARAM per parameter except bypass, which is not saved: 9 children.
    EXPECT_EQ (document->getNumChildElements(), 9);
    EXPECT_EQ (document->getChildByAttribute ("id", "bypass"), nullptr);
    // The saved value matches the real value set, within 1e-4.
    EXPECT_NEAR (document->getChildByAttribute ("id", "noise")->getDoubleAttribute ("value"), 33.0, 1.0e-4);
}

struct RefusedNameCase
{
    const char* caseName;
    const char* name;
};

class RefusedPresetName : public PresetManagerTest, public ::testing::WithParamInterface<RefusedNameCase>
{
};

TEST_P (RefusedPresetName, SavesNothing)
{
    // A name set in the state, to show that a refused save leaves it.
    processor->valueTreeState.state.setProperty ("presetName", "Before", nullptr);

    // The name given is refused, so nothing is saved.
    EXPECT_FALSE (presets().saveUserPreset (GetParam().name, {}));
    EXPECT_EQ (presets().getCurrentPresetName(), "Before");
    // No user file was made.
    EXPECT_TRUE (userNames().empty());
}

// Each of these names is empty once trimmed and cleared of forbidden and control characters.
INSTANTIATE_TEST_SUITE_P (Names, RefusedPresetName,
                          ::testing::Values (RefusedNameCase{ "Empty", "" }, RefusedNameCase{ "OnlySpaces", "   " },
                                             RefusedNameCase{ "OnlyForbiddenCharacters", "\"#@,;:<>*^|?\\/" },
                                             RefusedNameCase{ "OnlyControlCharacters", "\n\r\t" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.caseName); });

TEST_F (PresetManagerTest, SavesEachValueAsItsShortestTextThatReadsBackAsTheSameFloat)
{
    // Values that come back from the parameters' normalised form a hair off their decimal text.
    setReal ("input", 3.3f);
    setReal ("output", -7.1f);
    setReal ("drive", 30.0f);
    setReal ("tone", 66.7f);

    // The values to check were set just before the save.
    ASSERT_TRUE (presets().saveUserPreset ("Short", {}));

    const auto document = juce::parseXML (temporary.presetsFolder().getChildFile ("Short.vornpreset"));
    ASSERT_NE (document, nullptr);
    // mode is checked with the rest, though this test never set it.
    for (const auto* id : { "input", "output", "drive", "tone", "mode" })
    {
        const auto* child = document->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        const auto text = child->getStringAttribute ("value");
        // The text reads back to exactly the same float.
        EXPECT_EQ (static_cast<float> (text.getDoubleValue()), real (id)) << id << ": " << text;
        // It is also the text floatText gives for that float.
        EXPECT_EQ (text, vorn::floatText (real (id))) << id;
        // No text is longer than ten characters.
        EXPECT_LE (text.length(), 10) << id << ": " << text;
    }
    // A whole value is written with no decimal point.
    EXPECT_EQ (document->getChildByAttribute ("id", "mode")->getStringAttribute ("value"), "1");
}

TEST_F (PresetManagerTest, AFileWithLongDigitsStillLoadsAndIsSavedBackInShortText)
{
    // A file with long digit text, as a save without the short text would leave it.
    writeUserPreset ("Long", R"(<?xml version="1.0" encoding="UTF-8"?>
<SNAPSHOT plugin="Test" formatVersion="1" savedBy="0.9.0">
  <PARAM id="drive" value="30.00000190734863"/>
  <PARAM id="output" value="-7.099999904632568"/>
  <PARAM id="mode" value="2.0"/>
</SNAPSHOT>)");
    presets().rescan();

    presets().loadPreset (indexOf ("Long", false));

    // Long digits still read to the nearest float of the short value.
    EXPECT_FLOAT_EQ (real ("drive"), 30.0f);
    EXPECT_FLOAT_EQ (real ("output"), -7.1f);
    EXPECT_EQ (real ("mode"), 2.0f);
    // The loaded values equal the file's, so nothing shows as edited though the text is longer
    // than a save writes.
    EXPECT_FALSE (presets().isEdited());

    // Saving over it writes every value in floatText's short form.
    ASSERT_TRUE (presets().saveUserPreset ("Long", {}));
    const auto document = juce::parseXML (temporary.presetsFolder().getChildFile ("Long.vornpreset"));
    ASSERT_NE (document, nullptr);
    for (const auto* id : { "drive", "output", "mode" })
        EXPECT_EQ (document->getChildByAttribute ("id", id)->getStringAttribute ("value"), vorn::floatText (real (id)))
            << id;
}

TEST_F (PresetManagerTest, SavingUnderAnExistingNameReplacesItsFile)
{
    setReal ("noise", 10.0f);
    ASSERT_TRUE (presets().saveUserPreset ("Same", {}));
    setReal ("noise", 20.0f);
    // The second save under the same name replaces the first file.
    ASSERT_TRUE (presets().saveUserPreset ("Same", {}));

    // One entry, not two.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Same" }));

    setReal ("noise", 0.0f);
    presets().loadPreset (indexOf ("Same", false));
    // The second save's value is what loads.
    EXPECT_NEAR (real ("noise"), 20.0f, 1.0e-3f);
}

TEST_F (PresetManagerTest, ANameThatMapsOntoAnotherPresetsFileReplacesNothing)
{
    setReal ("noise", 10.0f);
    ASSERT_TRUE (presets().saveUserPreset ("Bass", {}));
    const auto file = temporary.presetsFolder().getChildFile ("Bass.vornpreset");
    const auto before = file.loadFileAsString();

    setReal ("noise", 20.0f);

    // Each of these becomes Bass once its forbidden or control characters are removed, so it would
    // land on Bass.vornpreset; each is refused.
    for (const auto* other : { "Bass?", "Ba/ss", "Ba\tss", "\"Bass\"" })
    {
        EXPECT_FALSE (presets().saveUserPreset (other, {})) << other;
        // The file is left as the first save wrote it.
        EXPECT_EQ (file.loadFileAsString(), before) << other;
        EXPECT_EQ (presets().getCurrentPresetName(), "Bass") << other;
    }

    // No new entry appeared.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Bass" }));

    // The same name, blanks aside, is the user replacing the preset on purpose.
    EXPECT_TRUE (presets().saveUserPreset (" Bass ", {}));
    // The trimmed name is Bass itself, so that save replaces the file.
    EXPECT_NE (file.loadFileAsString(), before);
}

/** 100 CJK characters: 81 of them fill a file name's 255 bytes with the extension. */
juce::String hundredCjkCharacters()
{
    juce::String cjk;

    // Code points counted up from 0x4e00 take three bytes each in UTF-8: 81 take 243 bytes and 82
    // take 246. With the 11 bytes of .vornpreset those are 254 and 257 against a file name's 255.
    for (int i = 0; i < 100; ++i)
        cjk << juce::String::charToString ((juce::juce_wchar) (0x4e00 + i));

    return cjk;
}

struct LongNameCase
{
    const char* label;
    juce::String name;
    // What makeLegalPresetName keeps of the name.
    int fittingCharacters; // what makeLegalPresetName keeps of it
};

class TooLongPresetName : public PresetManagerTest, public ::testing::WithParamInterface<LongNameCase>
{
};

TEST_P (TooLongPresetName, IsRefusedBySaveAndRenameNeverCut)
{
    const auto& c = GetParam();
    // Short is saved first and becomes current, so a refusal can be checked to leave it shown.
    ASSERT_TRUE (presets().saveUserPreset ("Short", {}));

    // makeLegalPresetName would cut the name to the length that fits; that length is checked here.
    EXPECT_EQ (vorn::PresetManager::makeLegalPresetName (c.name).length(), c.fittingCharacters);

    // Save refuses the name rather than saving a cut one.
    EXPECT_FALSE (presets().saveUserPreset (c.name, {}));
    // Rename refuses it too and leaves Short as it was.
    EXPECT_FALSE (presets().renameUserPreset (indexOf ("Short", false), c.name));
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Short" }));
    EXPECT_EQ (presets().getCurrentPresetName(), "Short");
}

// Two names one past each limit and two well past: 129 and 200 letters against 128, 82 and 100 CJK
// characters against 81.
INSTANTIATE_TEST_SUITE_P (Names, TooLongPresetName,
                          ::testing::Values (LongNameCase{ "Ascii200", juce::String::repeatedString ("a", 200), 128 },
                                             LongNameCase{ "Ascii129", juce::String::repeatedString ("b", 129), 128 },
                                             LongNameCase{ "Cjk100", hundredCjkCharacters(), 81 },
                                             LongNameCase{ "Cjk82", hundredCjkCharacters().substring (0, 82), 81 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST_F (PresetManagerTest, NamesThatFitAFileNameAreSavedWhole)
{
    const auto ascii = juce::String::repeatedString ("a", 128);
    // 81 CJK characters, 243 bytes, the most that fits.
    const auto cjk = hundredCjkCharacters().substring (0, 81);

    // The padded name trims to the same 128 letters, so it replaces that preset rather than adding
    // one.
    for (const auto& name : { ascii, cjk, "  " + ascii + "  " })
    {
        EXPECT_TRUE (presets().saveUserPreset (name, {}));
        // The shown name is the trimmed one.
        EXPECT_EQ (presets().getCurrentPresetName(), name.trim());
    }

    // Two entries, not three, since the padded name trims onto the first.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ ascii, cjk }));
}

TEST (PresetNameLength, IsTooLongExactlyWhenTheLegalNameWouldBeCut)
{
    const auto cjk = hundredCjkCharacters();
    const auto ascii = juce::String::repeatedString ("a", 128);

    // 129 letters: one past the limit.
    EXPECT_TRUE (vorn::PresetManager::isTooLongForAFileName (ascii + "b"));
    // 82 CJK characters: 246 bytes, too long with the suffix.
    EXPECT_TRUE (vorn::PresetManager::isTooLongForAFileName (cjk.substring (0, 82)));
    EXPECT_FALSE (vorn::PresetManager::isTooLongForAFileName (ascii));
    EXPECT_FALSE (vorn::PresetManager::isTooLongForAFileName (cjk.substring (0, 81)));
    // What a file name may not hold is removed before the length counts, as are the blanks around it.
    EXPECT_FALSE (vorn::PresetManager::isTooLongForAFileName ("  " + ascii + "??\n"));
    // An empty name is not too long; it is refused for being empty, as RefusedPresetName shows.
    EXPECT_FALSE (vorn::PresetManager::isTooLongForAFileName ({}));
}

TEST_F (PresetManagerTest, ControlCharactersInFileNamesDoNotReachTheEntries)
{
    // Names holding control characters: bell, del and c1.
    const juce::String bell ("Be\x07ll"), del ("De\x7fl"), c1 (juce::CharPointer_UTF8 ("Ne\xc2\x85xt\xc2\x9f"));

    for (const auto& name : { bell, del, c1 })
        writeUserPreset (name, presetText ({ { "noise", 12.0 } }));

    presets().rescan();

    // Each entry name drops its control characters: Bell, Del, Next.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Bell", "Del", "Next" }));

    // The entry still stands for its file.
    presets().loadPreset (indexOf ("Next", false));
    // The entry still loads noise 12 from the file whose name holds the control characters.
    EXPECT_NEAR (real ("noise"), 12.0f, 1.0e-3f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Next");
    // Loading it shows Next as current and unedited.
    EXPECT_FALSE (presets().isEdited());
}

TEST_F (PresetManagerTest, SavingDropsControlCharactersFromTheName)
{
    // The line break and DEL are dropped, not turned into blanks.
    ASSERT_TRUE (presets().saveUserPreset ("Two\nLines\x7f", {}));

    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "TwoLines" }));
    EXPECT_EQ (presets().getCurrentPresetName(), "TwoLines");
}

TEST_F (PresetManagerTest, RenamingKeepsAFavouriteInItsPlace)
{
    for (const auto* name : { "a", "b" })
        writeUserPreset (name, presetText ({}));

    presets().rescan();
    // Favourites set in the order a, Bright Bus, b fix the order of the file's lines.
    presets().setFavourite (indexOf ("a", false), true);
    presets().setFavourite (indexOf ("Bright Bus", true), true);
    presets().setFavourite (indexOf ("b", false), true);
    // a is shown, so the rename must also move the shown name.
    presets().loadPreset (indexOf ("a", false));

    // The new name is trimmed to z.
    ASSERT_TRUE (presets().renameUserPreset (indexOf ("a", false), " z "));

    // U:a became U:z in its own place, still first.
    EXPECT_EQ (favouritesBytes(), bytesOf ("U:z\r\nF:Bright Bus\r\nU:b\r\n"));
    // The user list is sorted again: b before z.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "b", "z" }));
    EXPECT_EQ (presets().getCurrentPresetName(), "z");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("z", false));
    // The favourite follows the renamed entry.
    EXPECT_TRUE (presets().isFavourite (indexOf ("z", false)));
}

TEST_F (PresetManagerTest, RefusesRenamesOntoTakenOrEmptyNamesAndOfFactoryPresets)
{
    for (const auto* name : { "a", "b" })
        writeUserPreset (name, presetText ({}));

    presets().rescan();
    const auto a = indexOf ("a", false);

    // Renaming onto its own name is refused as well.
    EXPECT_FALSE (presets().renameUserPreset (a, "a"));
    EXPECT_FALSE (presets().renameUserPreset (a, "b"));
    // Nothing is left of the name once cleaned.
    EXPECT_FALSE (presets().renameUserPreset (a, " ?* "));
    EXPECT_FALSE (presets().renameUserPreset (indexOf ("Bright Bus", true), "c"));
    // An index that lists nothing is refused.
    EXPECT_FALSE (presets().renameUserPreset (-1, "c"));
    // All the refusals left both files as they were.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "a", "b" }));
}

//==============================================================================
TEST_F (PresetManagerTest, ADeletedPresetGoesToTheTrashWithItsInfoRecord)
{
    const auto file = writeUserPreset ("Gone", presetText ({ { "noise", 12.0 } }));
    presets().rescan();
    presets().setFavourite (indexOf ("Gone", false), true);
    // Gone is made a favourite and shown, so the delete must deal with both.
    presets().loadPreset (indexOf ("Gone", false));

    ASSERT_TRUE (presets().deleteUserPreset (indexOf ("Gone", false)));

    // The trash follows the freedesktop layout: the file goes under files and a record of it under
    // info.
    const auto trashFiles = temporary.trashFolder.getChildFile ("files");
    const auto trashInfo = temporary.trashFolder.getChildFile ("info");
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (trashFiles.getChildFile ("Gone.vornpreset").existsAsFile());
    // The record's Path line holds the escaped full path the file came from.
    EXPECT_TRUE (trashInfo.getChildFile ("Gone.vornpreset.trashinfo")
                     .loadFileAsString()
                     .contains ("Path=" + vorn::FreedesktopTrash::escapePath (file.getFullPathName()) + "\n"));

    EXPECT_TRUE (userNames().empty());
    // Deleting also drops its favourite, leaving the single line end of an empty file.
    EXPECT_EQ (favouritesBytes(), bytesOf ("\r\n"));
    // The shown name stays Gone with no current entry, and the settings are not marked edited.
    EXPECT_EQ (presets().getCurrentPresetName(), "Gone");
    EXPECT_EQ (presets().getCurrentIndex(), -1);
    EXPECT_FALSE (presets().isEdited());

    setReal ("noise", 60.0f);
    // Reverting to a preset that is gone loads the default instead; with no default preset file
    // that means parameter defaults.
    presets().reloadCurrent();
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    EXPECT_FLOAT_EQ (real ("noise"), defaultOf ("noise"));

    // Factory presets cannot be deleted.
    EXPECT_FALSE (presets().deleteUserPreset (indexOf ("Bright Bus", true)));
}

//==============================================================================
struct MaliciousFileCase
{
    const char* name;
    const char* text; // "SECRET" stands for the path of a file outside the presets folder
};

class MaliciousPresetFile : public PresetManagerTest, public ::testing::WithParamInterface<MaliciousFileCase>
{
};

TEST_P (MaliciousPresetFile, LoadsNothingFromOutside)
{
    const auto secret = temporary.root.getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("top secret words"));
    // An external DTD that declares leak as an entity read from the secret file.
    const auto dtd = temporary.root.getChildFile ("evil.dtd");
    ASSERT_TRUE (dtd.replaceWithText ("<!ENTITY leak SYSTEM \"" + secret.getFullPathName() + "\">"));

    // Puts the real paths in place of the SECRET and DTD markers in the case's text.
    const auto text = juce::String (GetParam().text)
                          .replace ("SECRET", secret.getFullPathName())
                          .replace ("DTD", dtd.getFullPathName());
    writeUserPreset ("Evil", text);
    presets().rescan();

    const auto index = indexOf ("Evil", false);
    ASSERT_GE (index, 0);
    // The listing reads descriptions, and none may hold the secret file's words.
    EXPECT_FALSE (presets().getEntries()[(size_t) index].description.contains ("secret"));

    setReal ("noise", 5.0f);
    presets().loadPreset (index);

    // noise stays 5 though each file names 77, so nothing in these files is applied.
    EXPECT_FLOAT_EQ (real ("noise"), 5.0f);
    // The file's preset is still shown by name and not marked edited.
    EXPECT_EQ (presets().getCurrentPresetName(), "Evil");
    EXPECT_FALSE (presets().isEdited());
    // A search for a word of the secret finds nothing, so it reached no searchable text.
    EXPECT_TRUE (presets().search ("secret").empty());
}

// Entities read from a file or from an external DTD, an entity whose text refers to another, text
// that is not XML and a document cut off midway.
INSTANTIATE_TEST_SUITE_P (
    Files, MaliciousPresetFile,
    ::testing::Values (
        MaliciousFileCase{ "ExternalEntity", "<?xml version=\"1.0\"?><!DOCTYPE SNAPSHOT [<!ENTITY leak SYSTEM "
                                             "\"SECRET\">]><SNAPSHOT description=\"&leak;\"><PARAM id=\"noise\" "
                                             "value=\"77\"/></SNAPSHOT>" },
        MaliciousFileCase{ "ExternalDtd", "<?xml version=\"1.0\"?><!DOCTYPE SNAPSHOT SYSTEM \"DTD\"><SNAPSHOT "
                                          "description=\"&leak;\"><PARAM id=\"noise\" value=\"77\"/></SNAPSHOT>" },
        MaliciousFileCase{ "SelfNamingEntity", "<!DOCTYPE S [<!ENTITY a \"&xa;\">]><SNAPSHOT description=\"&a;\">"
                                               "<PARAM id=\"noise\" value=\"77\"/></SNAPSHOT>" },
        MaliciousFileCase{ "NotXml", "this is no preset" },
        MaliciousFileCase{ "Truncated", "<SNAPSHOT><PARAM id=\"noise\" value=\"77\"" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

struct HostileFileCase
{
    const char* name;
    const char* text;
};

/** Where the file lies: in the presets folder, or as the default preset. */
class HostilePresetFile : public PresetManagerTest,
                          public ::testing::WithParamInterface<std::tuple<HostileFileCase, bool>>
{
};

TEST_P (HostilePresetFile, ANewInstanceStartsWithItAndLoadsNothingFromIt)
{
    // The tuple's bool picks where the file goes: true for the default preset, false for the
    // presets folder.
    const auto& [file, asDefault] = GetParam();
    const auto target = asDefault ? temporary.productFolder().getChildFile ("Default.vornpreset")
                                  : temporary.presetsFolder().getChildFile ("Hostile.vornpreset");
    ASSERT_TRUE (target.getParentDirectory().createDirectory().wasOk());
    // Written as data, so the bytes reach the file exactly.
    ASSERT_TRUE (target.replaceWithData (file.text, std::strlen (file.text)));

    // A fresh instance reads every file's description and applies the default preset.
    processor = std::make_unique<TestProduct>();
    // noise at its default shows that the start returned and applied nothing from the file.
    EXPECT_FLOAT_EQ (real ("noise"), defaultOf ("noise"));

    // A value away from the default, so a load from the file would show.
    setReal ("noise", 5.0f);

    if (asDefault)
    {
        // The default file gives nothing usable, so loadDefault leaves noise at its parameter
        // default.
        presets().loadDefault();
    }
    else
    {
        const auto index = indexOf ("Hostile", false);
        ASSERT_GE (index, 0);
        // The file is rejected as a whole: even a well-formed description attribute is not kept.
        EXPECT_EQ (presets().getEntries()[(size_t) index].description, "");
        presets().loadPreset (index);
    }

    // In the folder case noise stays 5; as default it returns to its parameter default.
    EXPECT_FLOAT_EQ (real ("noise"), asDefault ? defaultOf ("noise") : 5.0f);
}

// Four contents crossed with the two places give eight tests.
INSTANTIATE_TEST_SUITE_P (
    Files, HostilePresetFile,
    ::testing::Combine (::testing::Values (
                            // 27 bytes the parser would go round for ever.
                            HostileFileCase{ "InstructionThenText", "<SNAPSHOT><?x?>y</SNAPSHOT>" },
                            HostileFileCase{ "OnlyAByteOrderMark", "\xef\xbb\xbf" },
                            HostileFileCase{ "DuplicatedValue",
                                             "<SNAPSHOT description=\"d\"><PARAM id=\"noise\" value=\"30\" "
                                             "value=\"40\"/></SNAPSHOT>" },
                            HostileFileCase{ "HugeExponent", "<SNAPSHOT description=\"d\"><PARAM id=\"noise\" "
                                                             "value=\"1e99999999999\"/></SNAPSHOT>" }),
                        ::testing::Bool()),
    [] (const auto& testInfo)
    {
        // Names such as HugeExponentAsDefault or DuplicatedValueInFolder.
        return std::string (std::get<0> (testInfo.param).name)
               + (std::get<1> (testInfo.param) ? "AsDefault" : "InFolder");
    });

TEST_F (PresetManagerTest, ADeeplyNestedFileIsListedAndLoadsNothing)
{
    juce::MemoryOutputStream text;
    text << "<SNAPSHOT><PARAM id=\"noise\" value=\"77\"/>";

    // 100000 unclosed <a> elements, 300000 bytes of nesting after the PARAM.
    for (int i = 0; i < 100000; ++i)
        text << "<a>";

    writeUserPreset ("Deep", text.toString());
    presets().rescan();
    setReal ("noise", 5.0f);
    presets().loadPreset (indexOf ("Deep", false));

    // noise stays 5: the PARAM before the nesting is not applied either.
    EXPECT_FLOAT_EQ (real ("noise"), 5.0f);
}

TEST_F (PresetManagerTest, APipeOrAHugeFileInThePresetsFolderIsListedAndLoadsNothing)
{
    ASSERT_TRUE (temporary.presetsFolder().createDirectory().wasOk());
    // A FIFO named like a preset; opening it to read waits for a writer, so a load that read it
    // would not return.
    ASSERT_EQ (
        ::mkfifo (temporary.presetsFolder().getChildFile ("Pipe.vornpreset").getFullPathName().toRawUTF8(), 0600), 0);

    juce::String padding;
    // Spaces as long as maxPresetFileBytes follow the XML, so the file is over the limit by the
    // length of the XML.
    padding = padding.paddedRight (' ', static_cast<int> (vorn::PresetManager::maxPresetFileBytes));
    writeUserPreset ("Huge", "<SNAPSHOT description=\"big\"><PARAM id=\"noise\" value=\"77\"/></SNAPSHOT>" + padding);

    presets().rescan();
    // Both are listed, in name order: Huge before Pipe.
    EXPECT_EQ (userNames(), (std::vector<juce::String>{ "Huge", "Pipe" }));

    setReal ("noise", 5.0f);
    presets().loadPreset (indexOf ("Pipe", false));
    presets().loadPreset (indexOf ("Huge", false));
    // Neither load changed noise.
    EXPECT_FLOAT_EQ (real ("noise"), 5.0f);
    // The oversized file's description is not read either.
    EXPECT_EQ (presets().getEntries()[(size_t) indexOf ("Huge", false)].description, "");
}

/** A preset file that was listed and then became something that cannot be read as a file. */
struct UnreadablePresetCase
{
    const char* name;
    // Turns the path of a deleted preset file into this case's kind of unreadable thing.
    void (*make) (const juce::File& file);
};

class UnreadablePreset : public PresetManagerTest,
                         public ::testing::WithParamInterface<UnreadablePresetCase>,
                         private vorn::PresetManager::Listener
{
protected:
    // The fixture registers itself so presetCouldNotBeRead reaches told; TearDown removes it, and
    // gtest runs TearDown before the fixture and its processor are destroyed.
    void SetUp() override { presets().addListener (this); }
    void TearDown() override { presets().removeListener (this); }

    // Records the name of each entry reported as unreadable.
    void presetCouldNotBeRead (const vorn::PresetEntry& entry) override { told.add (entry.name); }

    juce::StringArray told;
};

TEST_P (UnreadablePreset, IsNotLoadedByNameLeavesValuesAndUndoAloneAndIsTold)
{
    writeUserPreset ("Start", presetText ({ { "noise", 20.0 } }));
    // Broken is listed by the rescan below while it is still a readable file.
    const auto broken = writeUserPreset ("Broken", presetText ({ { "noise", 77.0 } }));
    presets().rescan();
    // Start becomes the preset to be kept shown.
    ASSERT_TRUE (presets().loadPreset (indexOf ("Start", false)));

    // One edit after the load: the last step to undo.
    auto& noise = parameter ("noise");
    // One gesture around the change makes it an undo step of its own, after the load's.
    noise.beginChangeGesture();
    setReal ("noise", 33.0f);
    noise.endChangeGesture();
    const auto undoBefore = processor->undoManager.getUndoDescription();

    // Broken's file is removed and something unreadable takes its place, while the listing still
    // holds Broken from the rescan.
    ASSERT_TRUE (broken.deleteFile());
    GetParam().make (broken);
    const auto index = indexOf ("Broken", false);
    ASSERT_GE (index, 0);

    // The load reports failure.
    EXPECT_FALSE (presets().loadPreset (index));

    EXPECT_EQ (presets().getCurrentPresetName(), "Start");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Start", false));
    EXPECT_FLOAT_EQ (real ("noise"), 33.0f);
    // Still edited: the edit to 33 stands against Start.
    EXPECT_TRUE (presets().isEdited());
    // The listener hears of the failure once, with the entry's name.
    EXPECT_EQ (told, juce::StringArray ("Broken"));

    // Undo takes back the edit, not a load that never happened.
    EXPECT_EQ (processor->undoManager.getUndoDescription(), undoBefore);
    ASSERT_TRUE (processor->undoManager.undo());
    // Undoing the edit gives noise 20 as Start set it.
    EXPECT_FLOAT_EQ (real ("noise"), 20.0f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Start");
}

INSTANTIATE_TEST_SUITE_P (
    Files, UnreadablePreset,
    ::testing::Values (
        UnreadablePresetCase{ "Pipe",
                              [] (const juce::File& file)
                              {
                                  // A FIFO where the file was.
                                  ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
                              } },
        UnreadablePresetCase{ "Folder",
                              [] (const juce::File& file)
                              {
                                  // A folder where the file was.
                                  ASSERT_TRUE (file.createDirectory().wasOk());
                              } },
        UnreadablePresetCase{ "LinkToDevZero",
                              [] (const juce::File& file)
                              {
                                  // A link to a device that reads endless zero bytes.
                                  ASSERT_EQ (::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()), 0);
                              } },
        UnreadablePresetCase{
            "LinkLoop",
            [] (const juce::File& file)
            {
                // A link whose target is its own name, so resolving it loops.
                ASSERT_EQ (::symlink (file.getFileName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
            } },
        UnreadablePresetCase{ "OverTheSizeLimit",
                              [] (const juce::File& file)
                              {
                                  juce::String text ("<SNAPSHOT><PARAM id=\"noise\" value=\"77\"/></SNAPSHOT>");
                                  // Padded to one byte past the limit.
                                  text = text.paddedRight (' ', (int) vorn::PresetManager::maxPresetFileBytes + 1);
                                  ASSERT_TRUE (file.replaceWithText (text));
                              } },
        UnreadablePresetCase{ "Gone",
                              [] (const juce::File&) {
                              } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PresetManagerTest, AUserFileLoadsOnlyTheParametersItNamesOverDefaults)
{
    // bypass 1 and an unknown id are in the file too.
    writeUserPreset ("Partial", presetText ({ { "noise", 25.0 }, { "bypass", 1.0 }, { "unknown", 3.0 } }, "mine"));
    presets().rescan();
    setReal ("drive", 50.0f);

    presets().loadPreset (indexOf ("Partial", false));

    EXPECT_FLOAT_EQ (real ("noise"), 25.0f);
    // drive is not in the file, so it goes to its default rather than staying 50.
    EXPECT_FLOAT_EQ (real ("drive"), defaultOf ("drive"));
    // bypass is not taken from the file; it stays 0.
    EXPECT_FLOAT_EQ (real ("bypass"), 0.0f);
    // The description is listed as written.
    EXPECT_EQ (presets().getEntries()[(size_t) indexOf ("Partial", false)].description, "mine");
}

//==============================================================================
TEST_F (PresetManagerTest, UsingTheCurrentSettingsAsDefaultBringsThemBackAfterInit)
{
    setReal ("noise", 44.0f);
    // The current settings, with noise 44, become the default preset.
    ASSERT_TRUE (presets().saveDefaultPreset());
    EXPECT_TRUE (presets().hasDefaultPreset());
    presets().loadDefault();
    // Straight after loading the default nothing counts as edited.
    EXPECT_FALSE (presets().isEdited());

    presets().loadInit();
    // Init uses parameter defaults, not the default preset.
    EXPECT_FLOAT_EQ (real ("noise"), defaultOf ("noise"));
    EXPECT_EQ (presets().getCurrentPresetName(), "Init");
    EXPECT_FALSE (presets().isEdited());

    presets().loadDefault();
    // The default preset's noise comes back.
    EXPECT_NEAR (real ("noise"), 44.0f, 1.0e-3f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");

    // Deleting the default sends it to the trash too.
    ASSERT_TRUE (presets().deleteDefaultPreset());
    EXPECT_FALSE (presets().hasDefaultPreset());
    EXPECT_TRUE (temporary.trashFolder.getChildFile ("info/Default.vornpreset.trashinfo").existsAsFile());
    // Default is still shown but its file is gone, so the settings count as edited.
    EXPECT_TRUE (presets().isEdited());

    presets().loadDefault();
    // With no default file, loadDefault gives parameter defaults.
    EXPECT_FLOAT_EQ (real ("noise"), defaultOf ("noise"));
}

TEST_F (PresetManagerTest, ANewInstanceStartsWithTheDefaultPresetAndNothingToUndo)
{
    ASSERT_TRUE (temporary.productFolder().createDirectory().wasOk());
    // A default preset written before the instance exists.
    ASSERT_TRUE (temporary.productFolder()
                     .getChildFile ("Default.vornpreset")
                     .replaceWithText (presetText ({ { "noise", 21.0 }, { "quality", 4.0 } })));

    processor = std::make_unique<TestProduct>();

    EXPECT_FLOAT_EQ (real ("noise"), 21.0f);
    EXPECT_FLOAT_EQ (real ("quality"), 4.0f);
    // Applying the default at start leaves nothing to undo.
    EXPECT_FALSE (processor->undoManager.canUndo());
    // The state gets no presetName property from the default.
    EXPECT_FALSE (processor->valueTreeState.state.hasProperty ("presetName"));
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    EXPECT_FALSE (presets().isEdited());
}

struct LoadUndoCase
{
    const char* name;
    const char* transaction;
};

class LoadUndoneInOneStep : public PresetManagerTest, public ::testing::WithParamInterface<LoadUndoCase>
{
protected:
    /** Every parameter's normalised value, bypass included. */
    std::vector<float> values()
    {
        std::vector<float> all;

        // Every parameter, ranged or not, with normalised values compared exactly.
        for (auto* each : processor->getParameters())
            all.push_back (each->getValue());

        return all;
    }

    void load()
    {
        // The case name picks the kind of load: Init, Default, the user preset Mine or a factory
        // preset.
        const juce::String name (GetParam().name);

        if (name == "Init")
            presets().loadInit();
        else if (name == "Default")
            presets().loadDefault();
        else
            presets().loadPreset (indexOf (name, name != "Mine"));
    }
};

TEST_P (LoadUndoneInOneStep, WithEveryParameterAsItWasOnEitherSide)
{
    ASSERT_TRUE (temporary.productFolder().createDirectory().wasOk());
    // A default preset with Auto Gain on.
    ASSERT_TRUE (temporary.productFolder()
                     .getChildFile ("Default.vornpreset")
                     .replaceWithText (presetText ({ { "noise", 21.0 }, { "quality", 4.0 }, { "autoGain", 1.0 } })));
    writeUserPreset ("Mine", presetText ({ { "autoGain", 1.0 }, { "noise", 40.0 }, { "input", 6.0 } }));
    presets().rescan();

    // A setting far from every preset, with Auto Gain off (every load keeps it).
    for (const auto& [id, value] :
         { std::pair ("input", -7.0f), std::pair ("output", 5.0f), std::pair ("autoGain", 0.0f),
           std::pair ("drive", 71.0f), std::pair ("tone", 12.0f), std::pair ("noise", 66.0f), std::pair ("mix", 33.0f),
           std::pair ("mode", 2.0f), std::pair ("quality", 1.0f) })
        setReal (id, value);

    auto& undo = processor->undoManager;
    // History is cleared so the load's step is the only one.
    undo.clearUndoHistory();
    const auto before = values();

    load();
    const auto after = values();
    // The load must change something, or undo and redo would prove nothing.
    ASSERT_NE (after, before);
    // Every kind of load keeps Auto Gain off.
    EXPECT_EQ (real ("autoGain"), 0.0f);

    // The step is named by the kind of load: Load preset, Load default or Load init.
    EXPECT_EQ (undo.getUndoDescription(), GetParam().transaction);

    // Each load is exactly one step: one undo reaches the start and one redo the end, checked
    // twice.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (undo.undo());
        EXPECT_EQ (values(), before);
        EXPECT_FALSE (undo.canUndo());

        ASSERT_TRUE (undo.redo());
        EXPECT_EQ (values(), after);
        EXPECT_FALSE (undo.canRedo());
    }
}

// Test names drop spaces, so Night Drive becomes NightDrive.
INSTANTIATE_TEST_SUITE_P (Loads, LoadUndoneInOneStep,
                          ::testing::Values (LoadUndoCase{ "Night Drive", "Load preset" },
                                             LoadUndoCase{ "Mine", "Load preset" },
                                             LoadUndoCase{ "Default", "Load default" },
                                             LoadUndoCase{ "Init", "Load init" }),
                          [] (const ::testing::TestParamInfo<LoadUndoCase>& each)
                          { return juce::String (each.param.name).removeCharacters (" ").toStdString(); });

TEST_F (PresetManagerTest, GesturesOfALoadStillReachTheHostOneByOne)
{
    setReal ("drive", 71.0f);
    setReal ("noise", 66.0f);
    // Counts the begin and end gestures each parameter sends.
    testing_support::GestureCounter gestures (*processor);

    presets().loadPreset (indexOf ("Night Drive", true));

    // Drive and noise back to their defaults, then Night Drive's four values: one gesture per change.
    EXPECT_EQ (gestures.begins, gestures.ends);
    // drive gets two gestures: one back to its default, then one to Night Drive's value.
    EXPECT_EQ (gestures.beginsFor ("drive"), 2);
    EXPECT_EQ (gestures.beginsFor ("mode"), 1);
    // No gesture for autoGain, since the load keeps it.
    EXPECT_EQ (gestures.beginsFor ("autoGain"), 0);

    // A knob turned after the load is a step of its own again.
    auto& tone = parameter ("tone");
    tone.beginChangeGesture();
    setReal ("tone", 90.0f);
    tone.endChangeGesture();
    // One undo takes back only the tone change; it is not merged into the load's step.
    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (real ("tone"), defaultOf ("tone"));
    // drive keeps 90, the value the load gave it.
    EXPECT_FLOAT_EQ (real ("drive"), 90.0f);
}

TEST_F (PresetManagerTest, AFactoryLoadCanBeUndone)
{
    setReal ("noise", 30.0f);
    presets().loadPreset (indexOf ("Gentle Lift", true));
    // Gentle Lift leaves noise out, so it went to its default.
    ASSERT_FLOAT_EQ (real ("noise"), defaultOf ("noise"));

    // Undoes every step made so far, the load's included.
    while (processor->undoManager.canUndo())
        processor->undoManager.undo();

    // input is back at its default, so the load was undone.
    EXPECT_FLOAT_EQ (real ("input"), defaultOf ("input"));
}

//==============================================================================
struct SpecialNameCase
{
    const char* name;
};

class UserPresetWithASpecialName : public PresetManagerTest, public ::testing::WithParamInterface<SpecialNameCase>
{
protected:
    void loadSpecial()
    {
        // Init and Default are names of special entries as well as of the user preset saved below.
        if (juce::String (GetParam().name) == "Init")
            presets().loadInit();
        else
            presets().loadDefault();
    }
};

TEST_P (UserPresetWithASpecialName, DoesNotConfuseRevertOrTheEditedMark)
{
    const juce::String name (GetParam().name);
    setReal ("noise", 50.0f);
    // Saving under the special name makes that user preset current.
    ASSERT_TRUE (presets().saveUserPreset (name, {}));
    EXPECT_EQ (presets().getCurrentIndex(), indexOf (name, false));
    EXPECT_FALSE (presets().isEdited());

    // The user's preset of that name: edits show, and Revert brings its own values back.
    setReal ("noise", 60.0f);
    // Edits to the user preset show.
    EXPECT_TRUE (presets().isEdited());
    presets().reloadCurrent();
    // Revert brings back the user preset's noise 50.
    EXPECT_NEAR (real ("noise"), 50.0f, 1.0e-3f);
    EXPECT_EQ (presets().getCurrentIndex(), indexOf (name, false));

    // The special entry of that name: it stays itself across a rescan, and Revert loads it.
    loadSpecial();
    presets().rescan();
    // The special entry is current, not the user preset of the same name, so there is no current
    // index.
    EXPECT_EQ (presets().getCurrentIndex(), -1);
    // No default preset file exists, so Init and Default both give parameter defaults.
    EXPECT_FLOAT_EQ (real ("noise"), defaultOf ("noise"));
    EXPECT_FALSE (presets().isEdited());

    setReal ("noise", 70.0f);
    EXPECT_TRUE (presets().isEdited());
    presets().reloadCurrent();
    // Revert loads the special entry again, not the user file.
    EXPECT_FLOAT_EQ (real ("noise"), defaultOf ("noise"));
    // The shown name is still the special one.
    EXPECT_EQ (presets().getCurrentPresetName(), name);
}

INSTANTIATE_TEST_SUITE_P (Names, UserPresetWithASpecialName,
                          ::testing::Values (SpecialNameCase{ "Init" }, SpecialNameCase{ "Default" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PresetManagerTest, AUserPresetNamedDefaultIsNotCurrentAtStartUp)
{
    writeUserPreset ("Default", presetText ({ { "noise", 90.0 } }));
    processor = std::make_unique<TestProduct>();

    // At start the default shown is not the user file named Default.
    EXPECT_EQ (presets().getCurrentIndex(), -1);
    // Nothing counts as edited at start.
    EXPECT_FALSE (presets().isEdited());
}

TEST_F (PresetManagerTest, RevertOnAUserPresetNamedLikeAFactoryPresetLoadsTheUserOne)
{
    writeUserPreset ("Bright Bus", presetText ({ { "noise", 40.0 } }));
    presets().rescan();

    presets().loadPreset (indexOf ("Bright Bus", false));
    EXPECT_FALSE (presets().isEdited());
    setReal ("noise", 10.0f);
    // Revert loads the user file's noise 40, not the factory preset of that name.
    presets().reloadCurrent();
    EXPECT_NEAR (real ("noise"), 40.0f, 1.0e-3f);

    // Loading the factory one makes it current, and it stays so when the browser rescans.
    presets().loadPreset (indexOf ("Bright Bus", true));
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Bright Bus", true));
    presets().rescan();
    // The rescan keeps the factory entry current.
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Bright Bus", true));
}

TEST_F (PresetManagerTest, ARescanKeepsTheLoadedPresetCurrentBesideAUserPresetOfItsName)
{
    writeUserPreset ("Bright Bus", presetText ({ { "noise", 40.0 } }));
    writeUserPreset ("Other", presetText ({}));
    presets().rescan();

    const auto factory = indexOf ("Bright Bus", true);
    presets().loadPreset (factory);
    ASSERT_FALSE (presets().isEdited());

    // Deleting another preset rescans the list.
    ASSERT_TRUE (presets().deleteUserPreset (indexOf ("Other", false)));
    // The factory entry is still current after the rescan that the delete causes.
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Bright Bus", true));
    EXPECT_FALSE (presets().isEdited());

    // Stepping goes on from the factory entry.
    presets().step (1);
    EXPECT_EQ (presets().getCurrentIndex(), factory + 1);
    EXPECT_EQ (presets().getCurrentPresetName(), presets().getEntries()[(size_t) factory + 1].name);

    // The user one, loaded, stays current the same way.
    presets().loadPreset (indexOf ("Bright Bus", false));
    presets().rescan();
    // The user entry stays current the same way.
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Bright Bus", false));
    EXPECT_FALSE (presets().isEdited());
}

TEST_F (PresetManagerTest, RenamingMovesTheShownNameOnlyWithTheShownPreset)
{
    writeUserPreset ("Bright Bus", presetText ({ { "noise", 40.0 } }));
    presets().rescan();

    // The factory preset is the one shown: renaming the user one of that name leaves the name alone.
    presets().loadPreset (indexOf ("Bright Bus", true));
    ASSERT_TRUE (presets().renameUserPreset (indexOf ("Bright Bus", false), "Bright Room"));
    // The shown name stays Bright Bus.
    EXPECT_EQ (presets().getCurrentPresetName(), "Bright Bus");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Bright Bus", true));

    // A rescan leaves the factory one shown, so the same holds after it.
    ASSERT_TRUE (presets().renameUserPreset (indexOf ("Bright Room", false), "Bright Bus"));
    presets().loadPreset (indexOf ("Bright Bus", true));
    presets().rescan();
    ASSERT_TRUE (presets().renameUserPreset (indexOf ("Bright Bus", false), "Bright Room"));
    // Still after the rescan, the factory one stays shown.
    EXPECT_EQ (presets().getCurrentPresetName(), "Bright Bus");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Bright Bus", true));

    // The user one shown: its new name follows it.
    ASSERT_TRUE (presets().renameUserPreset (indexOf ("Bright Room", false), "Bright Bus"));
    presets().loadPreset (indexOf ("Bright Bus", false));
    ASSERT_TRUE (presets().renameUserPreset (indexOf ("Bright Bus", false), "Bright Room"));
    // Its new name follows it.
    EXPECT_EQ (presets().getCurrentPresetName(), "Bright Room");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("Bright Room", false));
}

//==============================================================================
TEST_F (PresetManagerTest, ShowsThePresetsFolderAfterMakingIt)
{
    // The presets folder did not exist; showPresetsFolder makes it before opening it.
    ASSERT_TRUE (presets().showPresetsFolder());

    EXPECT_TRUE (temporary.presetsFolder().isDirectory());
    // Exactly one open request, for the presets folder.
    ASSERT_EQ (temporary.opener->opened.size(), 1u);
    EXPECT_EQ (temporary.opener->opened[0], temporary.presetsFolder());
}

TEST_F (PresetManagerTest, KeepsAutoGainAcrossEveryKindOfLoad)
{
    writeUserPreset ("Mine", presetText ({ { "autoGain", 1.0 } }));
    presets().rescan();
    setReal ("autoGain", 0.0f);

    presets().loadPreset (indexOf ("Mine", false));
    // Auto Gain stays off though the file holds it on.
    EXPECT_FLOAT_EQ (real ("autoGain"), 0.0f);
    presets().loadInit();
    EXPECT_FLOAT_EQ (real ("autoGain"), 0.0f);
    presets().loadDefault();
    EXPECT_FLOAT_EQ (real ("autoGain"), 0.0f);
}
} // namespace

namespace
{

TEST_F (PresetManagerTest, RenamingTheShownPresetAfterAHostRestoreRenamesTheShownName)
{
    writeUserPreset ("Bar", presetText ({ { "noise", 20.0f } }));
    writeUserPreset ("Foo", presetText ({ { "noise", 30.0f } }));
    presets().rescan();

    // The host's state names "Foo" while this instance had loaded "Bar" before.
    presets().loadPreset (indexOf ("Foo", false));
    juce::MemoryBlock block;
    // The saved state names Foo as its preset.
    processor->getStateInformation (block);
    // Bar is loaded afterwards, so the manager's own memory names Bar.
    presets().loadPreset (indexOf ("Bar", false));
    // Restoring brings Foo back as the shown name.
    processor->setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_EQ (presets().getCurrentPresetName(), "Foo");

    // Foo is the shown one after the restore, so renaming it renames the shown name too.
    ASSERT_TRUE (presets().renameUserPreset (indexOf ("Foo", false), "Baz"));
    EXPECT_EQ (presets().getCurrentPresetName(), "Baz");
}

} // namespace
