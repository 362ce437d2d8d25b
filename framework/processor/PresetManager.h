#pragma once

#include "framework/platform/PresetPlatform.h"
#include "framework/processor/FavouritesFile.h"
#include "framework/processor/FactoryPreset.h"
#include "framework/processor/ProductInfo.h"
#include "framework/processor/StateOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorn
{

/** One preset the browser lists: a factory preset or a user's preset file. */
struct PresetEntry
{
    juce::String name;
    juce::String category;
    bool isFactory = false;
    int factoryIndex = -1; // position in the factory list; -1 for user presets
    juce::File file;       // empty for factory presets
    juce::String description;
};

/** The presets an instance can load: the product's factory presets and the user's ".vornpreset" files,
    the user's favourites and default preset, search and the browser's rows; loading, saving, renaming and
    deleting presets, and the edited mark.

    The user's files live in Documents / maker / product word: "Presets" holds the user
    presets, "Default.vornpreset" the default preset, "Favourites.txt" the favourites. Preset files come
    from anywhere (users share them), so they are read only when they are regular files of modest size and
    parsed from their text as untrusted XML: nothing they name outside themselves is ever read, and no file
    can make the editor wait or crash.

    "presetName" in the parameter-state tree is the name shown. The two special names "Init" and "Default"
    may also be the names of user presets; the manager remembers whether the name it wrote last stands for
    the special setting or for a preset, so Revert and the edited mark act on what was really loaded.

    Message thread only. Every change is announced through the change broadcaster (asynchronously). */
class PresetManager : public juce::ChangeBroadcaster
{
public:
    /** One row of the preset browser: a header, or a preset (an index into the entries). */
    struct BrowserRow
    {
        bool isHeader = false;
        juce::String text;
        int presetIndex = -1;
    };

    using KeptValues = ParameterRules::KeptValues;

    /** Hears what the state cannot show: a preset that was asked for and could not be read, so that nothing
        changed. Message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetCouldNotBeRead (const PresetEntry& entry) = 0;
    };

    /** Why the last save, rename or default save did not happen; none after one that did. */
    enum class Problem
    {
        none,
        unusableName,      // nothing of the name is left for a file name
        nameTooLong,       // the file name would have to cut it
        nameTaken,         // another preset's file already has that name
        notAUserPreset,    // a factory preset, or no preset at all
        presetGone,        // the preset's file is no longer there
        diskFull,          // the disk (or the user's quota) has no room left
        folderNotWritable, // the folder cannot be made or written
        writeFailed        // the file could not be written whole for another reason
    };

    /** Lists the presets, reads the favourites and, when the user has a default preset, applies it and
        clears the undo history. Loads are transactions of that history; the owner keeps the state's root
        properties. The product's version is written into saved presets, its rules kept by every load. */
    PresetManager (juce::AudioProcessorValueTreeState& state, juce::UndoManager& undoManager, StateOwner& owner,
                   const ProductInfo& product, const juce::String& productWord,
                   std::vector<FactoryPreset> factoryPresets, PresetPlatform platform = PresetPlatform::getDefault());

    //==============================================================================
    juce::File getRootFolder() const;
    juce::File getPresetsFolder() const;
    juce::File getDefaultPresetFile() const;
    juce::File getFavouritesFile() const;
    bool hasDefaultPreset() const;

    /** Creates the presets folder if needed and shows it in the desktop's file browser. */
    bool showPresetsFolder();

    //==============================================================================
    /** Lists the factory presets and the user's preset files anew and finds the current one. */
    void rescan();

    const std::vector<PresetEntry>& getEntries() const noexcept { return entries; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }
    const juce::String& getProductWord() const noexcept { return productWord; }
    const juce::StringArray& getFavourites() const noexcept { return favourites; }

    /** "F:" or "U:" followed by the entry's name; empty for an index outside the entries. */
    juce::String favouriteKey (int index) const;
    bool isFavourite (int index) const;
    void setFavourite (int index, bool shouldBeFavourite);
    void loadFavourites();
    /** Writes the favourites in memory to the file; false when it could not be written. */
    bool saveFavourites();

    /** The category shown for an entry: its own, or "Factory" when it has none. */
    static juce::String categoryOf (const PresetEntry& entry);

    /** The entries (indices in entry order) whose name, category and description hold every token of the
        query, ignoring case. Tokens are split at spaces; a double-quoted run stays one token. */
    std::vector<int> search (const juce::String& query) const;

    /** The browser's rows: favourites and categories for an empty query, else a count and the hits with
        the favourites first. */
    std::vector<BrowserRow> getBrowserRows (const juce::String& query) const;

    /** The tree's "presetName", "Default" when it has none. */
    juce::String getCurrentPresetName() const;
    void setCurrent (int index, const PresetEntry& entry);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    /** Loads the entry; false when it did not. A user preset whose file cannot be read at all (gone, not a
        regular file, too large) is not loaded: the values, the name and the undo history stay as they were,
        and the listeners are told. A file that is read but holds no preset still becomes current. */
    bool loadPreset (int index);
    void loadDefault();
    void loadInit();
    void applyDefaultPresetFile();
    /** Discards edits: loads again what the current name stands for. */
    void reloadCurrent();
    /** Loads the previous (-1) or next (+1) entry, wrapping round. */
    void step (int delta);

    /** Saving, renaming and saving the default return whether they did it, and leave the reason when they
        did not. Nothing on disk changes when they fail. */
    bool saveUserPreset (const juce::String& name, const juce::String& description);
    bool saveDefaultPreset();
    bool deleteDefaultPreset();
    bool renameUserPreset (int index, const juce::String& newName);
    bool deleteUserPreset (int index);
    Problem getLastProblem() const noexcept { return lastProblem; }

    /** Finds the values the edited mark compares with for the preset of that name. */
    bool buildReference (const juce::String& name);
    /** True when a parameter has moved off the current preset's value by more than 5e-4 (normalised). */
    bool isEdited();

    //==============================================================================
    /** The values a load must not change, by the product's rules; a preset load keeps some more. */
    KeptValues collectKeptValues (bool presetLoad) const;

    /** A preset file's document: only from a regular file of at most maxPresetFileBytes, parsed from its
        text as untrusted XML (parseUntrustedXml). Null when any of that fails. */
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

    /** The file name a preset name is saved under: control characters and characters no file name may
        hold are removed, blanks trimmed, and a long name shortened to 128 code points and to what leaves the
        file name with its extension within maxPresetFileNameBytes of UTF-8, at the end of a grapheme. Empty
        when nothing is left. */
    static juce::String makeLegalPresetName (const juce::String& name);
    /** True when makeLegalPresetName has to shorten the name. Such a name is refused by a save or a
        rename, which never store a preset under a name other than the one asked for. */
    static bool isTooLongForAFileName (const juce::String& name);

    static constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;
    /** The longest file name, extension included, the common file systems hold. */
    static constexpr int maxPresetFileNameBytes = 255;

private:
    /** What a name stands for: the special setting, the current entry (its index), or the first entry
        found by that name. */
    static constexpr int bySpecialName = -2;
    static constexpr int byName = -1;
    int sourceFor (const juce::String& name) const;

    FavouritesFile favouritesFile() const;
    /** Makes one change to the favourites as the file holds them now and writes them back; when the file
        cannot be read or written, the favourites become what it holds and it stays as it was. */
    void changeFavourites (const std::function<void (juce::StringArray&)>& change);

    /** True when saving the requested name would replace the file of a preset with another name: the name
        lost characters on its way to the file name, or the file there differs from it in letter case. */
    static bool wouldReplaceAnotherPreset (const juce::String& requestedName, const juce::String& fileName,
                                           const juce::File& target);

    /** "Init" (every parameter at its default) or "Default" (the user's default preset over that). */
    void loadSpecial (const juce::String& name);

    /** Puts kept values back after a load, as steps of the load's undo transaction. */
    void putBackKeptValues (const KeptValues& kept);

    void beginTransaction (const juce::String& name) const;
    /** With the automatic release engaged, the release knob goes to the start of its range. */
    void applyAutoReleaseRule();
    void applyFactoryPreset (const FactoryPreset& preset);
    void writePresetName (const juce::String& name);
    /** Ends a load by writing its name, unless a state restore was under way when the load began
        (`restoresBefore`) or has begun since: then the restore's values and name stand, and the load ends
        without a change message. */
    bool nameLoadUnlessRestored (const StateOwner::RestoredValues& restoresBefore, const juce::String& name);
    bool readEntryValues (const PresetEntry& entry, std::map<juce::String, float>& values) const;
    WriteOutcome writeSnapshotFile (const juce::File& file, const juce::String& description) const;
    /** Remembers why an operation failed; false. */
    bool fail (Problem problem);
    bool fail (WriteOutcome outcome);
    int findFirstEntry (const juce::String& name) const;
    int findLastEntry (const juce::String& name) const;
    /** The entry that is the same preset as the one given, by name, kind and file; -1 when none is. */
    int findEntry (const PresetEntry& wanted) const;
    /** Lists the factory presets, then the user's preset files in the order of their paths. */
    void addFactoryEntries();
    void addUserEntries();

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::UndoManager& undoManager;
    StateOwner& owner;
    ProductInfo product;
    juce::String productWord;
    juce::String referenceName;
    bool referenceValid = false;
    std::map<juce::String, float> referenceValues;
    std::vector<FactoryPreset> factoryPresets;
    std::vector<PresetEntry> entries;
    juce::StringArray favourites;
    int currentIndex = -1;

    PresetPlatform platform;
    int referenceSource = byName;
    bool specialNameCurrent = true; // "presetName" (or its absence) stands for "Init" / "Default" themselves
    Problem lastProblem = Problem::none;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace vorn
