#include "framework/processor/PresetManager.h"

#include "framework/platform/AtomicFileWriter.h"
#include "framework/platform/RegularFileReader.h"
#include "framework/processor/FavouritesFile.h"
#include "framework/processor/FloatText.h"
#include "framework/processor/Graphemes.h"
#include "framework/processor/PresetNames.h"
#include "framework/processor/Snapshot.h"
#include "framework/processor/StateIDs.h"
#include "framework/processor/UntrustedXml.h"

#include <algorithm>
#include <cmath>

namespace vorn
{

namespace
{
const juce::String initName{ "Init" };
const juce::String defaultName{ "Default" };
const juce::String userCategory{ "User" };
const juce::String presetExtension{ ".vornpreset" };

const juce::Identifier pluginAttribute{ "plugin" };
const juce::Identifier formatVersionAttribute{ "formatVersion" };
const juce::Identifier descriptionAttribute{ "description" };

constexpr float editedTolerance = 5.0e-4f;
bool isSpecialName (const juce::String& name)
{
    return name == initName || name == defaultName;
}

/** The name with what makeLegalPresetName removes taken out, blanks trimmed, at its whole length. */
juce::String legalCharactersOf (const juce::String& name)
{
    // The characters juce::File::createLegalFileName removes.
    return withoutControlCharacters (name).removeCharacters ("\"#@,;:<>*^|?\\/").trim();
}

bool isBypass (const juce::RangedAudioParameter& parameter)
{
    return parameter.getParameterID() == StateIDs::bypass.toString();
}

/** The values of a preset document's children that carry an "id", in real units, the last one winning. */
std::map<juce::String, float> valuesOf (const juce::XmlElement& document)
{
    std::map<juce::String, float> values;

    for (auto* child : document.getChildIterator())
    {
        if (! child->hasAttribute (StateIDs::id.toString()))
            continue;

        const auto value = child->getDoubleAttribute (StateIDs::value.toString());

        // Loading gives such a parameter its default, and so does the comparison without an entry.
        if (std::isfinite (value))
            values[child->getStringAttribute (StateIDs::id.toString())] = static_cast<float> (value);
        else
            values.erase (child->getStringAttribute (StateIDs::id.toString()));
    }

    return values;
}

/** The snapshot in a preset document: its children that carry an "id", flat, as they stand. */
juce::ValueTree snapshotOf (const juce::XmlElement& document)
{
    juce::ValueTree snapshot (StateIDs::snapshot);

    for (auto* child : document.getChildIterator())
    {
        if (! child->hasAttribute (StateIDs::id.toString()))
            continue;

        juce::ValueTree param (StateIDs::param);
        param.setProperty (StateIDs::id, child->getStringAttribute (StateIDs::id.toString()), nullptr);

        if (child->hasAttribute (StateIDs::value.toString()))
            param.setProperty (StateIDs::value, child->getStringAttribute (StateIDs::value.toString()), nullptr);

        snapshot.appendChild (param, nullptr);
    }

    return snapshot;
}
} // namespace

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, juce::UndoManager& undo,
                              StateOwner& stateOwner, const ProductInfo& productInfo, const juce::String& word,
                              std::vector<FactoryPreset> presets, PresetPlatform platformToUse)
    : valueTreeState (state)
    , undoManager (undo)
    , owner (stateOwner)
    , product (productInfo)
    , productWord (word)
    , factoryPresets (std::move (presets))
    , platform (platformToUse.complete())
{
    rescan();
    loadFavourites();

    if (hasDefaultPreset())
    {
        applyDefaultPresetFile();
        undoManager.clearUndoHistory();
    }
}

//==============================================================================
namespace
{
// A child of no folder is no file: JUCE would place it at the file system's root.
juce::File childOf (const juce::File& folder, const juce::String& name)
{
    return folder == juce::File() ? juce::File() : folder.getChildFile (name);
}
} // namespace

juce::File PresetManager::getRootFolder() const
{
    return childOf (childOf (platform.documents->getFolder(), product.maker), productWord);
}

juce::File PresetManager::getPresetsFolder() const
{
    return childOf (getRootFolder(), "Presets");
}

juce::File PresetManager::getDefaultPresetFile() const
{
    return childOf (getRootFolder(), defaultName + presetExtension);
}

juce::File PresetManager::getFavouritesFile() const
{
    return childOf (getRootFolder(), "Favourites.txt");
}

bool PresetManager::hasDefaultPreset() const
{
    return getDefaultPresetFile().existsAsFile();
}

bool PresetManager::showPresetsFolder()
{
    const auto folder = getPresetsFolder();
    return folder.createDirectory().wasOk() && platform.folderOpener->openFolder (folder);
}

//==============================================================================
void PresetManager::rescan()
{
    const auto name = getCurrentPresetName();

    // The entry that was loaded, while the name still stands for it.
    std::optional<PresetEntry> loaded;

    if (juce::isPositiveAndBelow (currentIndex, static_cast<int> (entries.size()))
        && entries[(size_t) currentIndex].name == name)
        loaded = entries[(size_t) currentIndex];

    entries.clear();
    referenceValid = false;

    addFactoryEntries();
    addUserEntries();

    // The loaded entry stays current while it is still there, even beside a preset of the same name, so
    // the edited mark and previous / next keep following what was really loaded.
    currentIndex = loaded.has_value() ? findEntry (*loaded) : -1;

    // Otherwise the last entry of the name is current, so a user preset named like a factory preset wins.
    if (currentIndex < 0 && ! (isSpecialName (name) && specialNameCurrent))
        currentIndex = findLastEntry (name);

    sendChangeMessage();
}

void PresetManager::addFactoryEntries()
{
    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const auto& preset = factoryPresets[i];
        entries.push_back ({ preset.name, preset.category, true, static_cast<int> (i), {}, preset.description });
    }
}

void PresetManager::addUserEntries()
{
    const auto folder = getPresetsFolder();

    if (! folder.isDirectory())
        return;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + presetExtension);

    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const auto order = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
                   return order != 0 ? order < 0 : a.getFullPathName() < b.getFullPathName();
               });

    for (const auto& file : files)
    {
        juce::String description;

        if (auto document = readPresetFile (file))
            description = document->getStringAttribute (descriptionAttribute);

        // A file name is whatever another program gave it: the entry's name is what a name may show.
        entries.push_back (
            { cleanPresetName (file.getFileNameWithoutExtension()), userCategory, false, -1, file, description });
    }
}

int PresetManager::findEntry (const PresetEntry& wanted) const
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];

        if (entry.name == wanted.name && entry.isFactory == wanted.isFactory
            && entry.factoryIndex == wanted.factoryIndex && entry.file == wanted.file)
            return static_cast<int> (i);
    }

    return -1;
}

int PresetManager::findLastEntry (const juce::String& name) const
{
    for (int i = static_cast<int> (entries.size()); --i >= 0;)
        if (entries[(size_t) i].name == name)
            return i;

    return -1;
}

//==============================================================================
juce::String PresetManager::favouriteKey (int index) const
{
    if (! juce::isPositiveAndBelow (index, static_cast<int> (entries.size())))
        return {};

    const auto& entry = entries[(size_t) index];
    return (entry.isFactory ? "F:" : "U:") + entry.name;
}

bool PresetManager::isFavourite (int index) const
{
    const auto key = favouriteKey (index);
    return key.isNotEmpty() && favourites.contains (key);
}

void PresetManager::setFavourite (int index, bool shouldBeFavourite)
{
    const auto key = favouriteKey (index);

    if (key.isEmpty() || ! FavouritesFile::canHold (key) || shouldBeFavourite == isFavourite (index))
        return;

    changeFavourites (
        [&key, shouldBeFavourite] (juce::StringArray& keys)
        {
            if (! shouldBeFavourite)
                keys.removeString (key);
            else if (! keys.contains (key))
                keys.add (key);
        });

    sendChangeMessage();
}

void PresetManager::changeFavourites (const std::function<void (juce::StringArray&)>& change)
{
    // Other instances may have written the file since this one read it: read it again, make this one
    // change and write the result, so that nobody's favourites are lost.
    const auto file = favouritesFile();
    const auto onDisk = file.read();

    // A file that is there but cannot be read is not replaced, and the change is not shown as made.
    if (! onDisk.has_value() && file.exists())
        return;

    auto keys = onDisk.value_or (juce::StringArray());
    change (keys);

    // A change that could not be written is not kept either: the stars show what the file holds, as every
    // other instance (and the next start) will see it.
    favourites = file.write (keys, *platform.writer) ? keys : onDisk.value_or (juce::StringArray());
}

void PresetManager::loadFavourites()
{
    favourites = favouritesFile().read().value_or (juce::StringArray());
}

FavouritesFile PresetManager::favouritesFile() const
{
    return { getFavouritesFile(), getRootFolder() };
}

bool PresetManager::saveFavourites()
{
    const auto file = favouritesFile();

    // A file that is there but cannot be read is never replaced: it may hold more than this list.
    if (file.isThereButUnreadable())
        return false;

    return file.write (favourites, *platform.writer);
}

juce::String PresetManager::categoryOf (const PresetEntry& entry)
{
    return entry.category.isNotEmpty() ? entry.category : juce::String ("Factory");
}

std::vector<int> PresetManager::search (const juce::String& query) const
{
    const auto trimmed = query.trim();

    if (trimmed.isEmpty())
        return {};

    juce::StringArray tokens;
    tokens.addTokens (trimmed, " ", "\"");

    // A quoted run is one token, a phrase; its quote characters are not part of what it looks for.
    for (auto& token : tokens)
        token = token.removeCharacters ("\"");

    std::vector<int> hits;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        const auto text = entry.name + " " + entry.category + " " + entry.description;

        if (std::all_of (tokens.begin(), tokens.end(),
                         [&text] (const juce::String& token) { return text.containsIgnoreCase (token); }))
            hits.push_back (static_cast<int> (i));
    }

    return hits;
}

std::vector<PresetManager::BrowserRow> PresetManager::getBrowserRows (const juce::String& query) const
{
    std::vector<BrowserRow> rows;
    auto addPreset = [this, &rows] (int index)
    {
        rows.push_back ({ false, entries[(size_t) index].name, index });
    };

    if (query.trim().isNotEmpty())
    {
        auto hits = search (query);
        std::stable_partition (hits.begin(), hits.end(), [this] (int index) { return isFavourite (index); });

        const auto count = static_cast<int> (hits.size());
        rows.push_back ({ true,
                          count == 0 ? juce::String ("No presets match")
                                     : juce::String (count) + (count == 1 ? " preset" : " presets"),
                          -1 });

        for (auto index : hits)
            addPreset (index);

        return rows;
    }

    const auto numEntries = static_cast<int> (entries.size());
    bool anyFavourite = false;

    for (int i = 0; i < numEntries; ++i)
    {
        if (! isFavourite (i))
            continue;

        if (! anyFavourite)
            rows.push_back ({ true, "Favourites", -1 });

        anyFavourite = true;
        addPreset (i);
    }

    juce::StringArray categories;

    for (const auto& entry : entries)
        categories.addIfNotAlreadyThere (categoryOf (entry));

    for (const auto& category : categories)
    {
        rows.push_back ({ true, category, -1 });

        for (int i = 0; i < numEntries; ++i)
            if (categoryOf (entries[(size_t) i]) == category)
                addPreset (i);
    }

    return rows;
}

juce::String PresetManager::getCurrentPresetName() const
{
    const auto name = owner.getStateProperty (StateIDs::presetName);
    return name.isVoid() ? defaultName : name.toString();
}

void PresetManager::setCurrent (int index, const PresetEntry& entry)
{
    currentIndex = index;
    specialNameCurrent = false;
    writePresetName (entry.name);
    sendChangeMessage();
}

//==============================================================================
bool PresetManager::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, static_cast<int> (entries.size())))
        return false;

    const auto entry = entries[(size_t) index];
    std::unique_ptr<juce::XmlElement> document;

    if (! entry.isFactory)
    {
        const auto text = readRegularFileAsText (entry.file, maxPresetFileBytes);

        // Nothing at that path can be read as a file: it is not this preset, so its name is not shown over
        // settings it never held, and nothing is left to undo.
        if (! text.has_value())
        {
            listeners.call ([&entry] (Listener& l) { l.presetCouldNotBeRead (entry); });
            return false;
        }

        document = parseUntrustedXml (*text);
    }

    // A restore from the host that lands while this load runs wins whole, its name and values.
    const auto restoresBefore = owner.getRestoredValues();

    beginTransaction ("Load preset");
    const GroupedChanges group (owner);
    const auto kept = collectKeptValues (true);

    if (entry.isFactory)
    {
        if (juce::isPositiveAndBelow (entry.factoryIndex, static_cast<int> (factoryPresets.size())))
            applyFactoryPreset (factoryPresets[(size_t) entry.factoryIndex]);
    }
    else if (document != nullptr)
    {
        resetToDefaults (valueTreeState);
        applySnapshot (valueTreeState, snapshotOf (*document), product.rules);
    }

    applyAutoReleaseRule();
    putBackKeptValues (kept);

    // Read and applied, whether or not a restore then took its place.
    if (! nameLoadUnlessRestored (restoresBefore, entry.name))
        return true;

    currentIndex = index;
    specialNameCurrent = false;
    sendChangeMessage();
    return true;
}

void PresetManager::loadDefault()
{
    loadSpecial (defaultName);
}

void PresetManager::loadInit()
{
    loadSpecial (initName);
}

void PresetManager::loadSpecial (const juce::String& name)
{
    const bool isDefault = name == defaultName;
    const auto restoresBefore = owner.getRestoredValues();

    beginTransaction (isDefault ? "Load default" : "Load init");
    const GroupedChanges group (owner);
    const auto kept = collectKeptValues (false);

    if (isDefault)
        applyDefaultPresetFile();
    else
        resetToDefaults (valueTreeState);

    putBackKeptValues (kept);

    if (! nameLoadUnlessRestored (restoresBefore, name))
        return;

    currentIndex = -1;
    specialNameCurrent = true;
    sendChangeMessage();
}

bool PresetManager::nameLoadUnlessRestored (const StateOwner::RestoredValues& restoresBefore, const juce::String& name)
{
    if (restoresBefore.restoresUnderWay == 0
        && owner.setStatePropertyUnlessRestored (StateIDs::presetName, name, restoresBefore.restoresBegun))
        return true;

    // A state the host restored while the load ran stands whole: its name was never overwritten, and the
    // parameters take its values again (those of the latest, should another have begun meanwhile).
    for (auto restored = owner.getRestoredValues();;)
    {
        for (const auto& [id, value] : restored.values)
            if (auto* parameter = valueTreeState.getParameter (id))
                writeWithGesture (*parameter, value);

        auto latest = owner.getRestoredValues();

        if (latest.restoresBegun == restored.restoresBegun)
            return false;

        restored = std::move (latest);
    }
}

void PresetManager::applyDefaultPresetFile()
{
    resetToDefaults (valueTreeState);

    if (auto document = readPresetFile (getDefaultPresetFile()))
        applySnapshot (valueTreeState, snapshotOf (*document), product.rules);
}

void PresetManager::reloadCurrent()
{
    const auto name = getCurrentPresetName();
    const auto source = sourceFor (name);

    if (source == bySpecialName)
    {
        if (name == initName)
            loadInit();
        else
            loadDefault();

        return;
    }

    if (source >= 0)
    {
        loadPreset (source);
        return;
    }

    if (const auto first = findFirstEntry (name); first >= 0)
        loadPreset (first);
    else if (name == initName)
        loadInit();
    else
        loadDefault();
}

void PresetManager::step (int delta)
{
    const auto count = static_cast<int> (entries.size());

    if (count == 0)
        return;

    if (! juce::isPositiveAndBelow (currentIndex, count))
    {
        loadPreset (delta <= 0 ? count - 1 : 0);
        return;
    }

    // Widened so that no delta can overflow on its way round.
    const auto target = (static_cast<juce::int64> (currentIndex) + delta) % count;
    loadPreset (static_cast<int> (target < 0 ? target + count : target));
}

//==============================================================================
bool PresetManager::saveUserPreset (const juce::String& name, const juce::String& description)
{
    lastProblem = Problem::none;
    const auto fileName = makeLegalPresetName (name);

    if (fileName.isEmpty())
        return fail (Problem::unusableName);

    if (isTooLongForAFileName (name))
        return fail (Problem::nameTooLong);

    const auto folder = getPresetsFolder();
    FolderForWriting presetsFolder (folder);

    if (presetsFolder.getOutcome() != WriteOutcome::written)
        return fail (presetsFolder.getOutcome());

    const auto target = folder.getChildFile (fileName + presetExtension);

    if (wouldReplaceAnotherPreset (name, fileName, target))
        return fail (Problem::nameTaken);

    if (const auto written = writeSnapshotFile (target, description); written != WriteOutcome::written)
        return fail (written);

    presetsFolder.keep();

    // The new file is what the name stands for now, whatever else carries it.
    currentIndex = -1;
    specialNameCurrent = false;
    writePresetName (fileName);
    rescan();
    return true;
}

bool PresetManager::saveDefaultPreset()
{
    lastProblem = Problem::none;

    FolderForWriting root (getRootFolder());

    if (root.getOutcome() != WriteOutcome::written)
        return fail (root.getOutcome());

    if (const auto written = writeSnapshotFile (getDefaultPresetFile(), {}); written != WriteOutcome::written)
        return fail (written);

    root.keep();
    referenceValid = false;
    return true;
}

bool PresetManager::deleteDefaultPreset()
{
    referenceValid = false;
    return platform.trash->moveToTrash (getDefaultPresetFile());
}

bool PresetManager::renameUserPreset (int index, const juce::String& newName)
{
    lastProblem = Problem::none;

    if (! juce::isPositiveAndBelow (index, static_cast<int> (entries.size())) || entries[(size_t) index].isFactory)
        return fail (Problem::notAUserPreset);

    const auto entry = entries[(size_t) index];
    const auto fileName = makeLegalPresetName (newName);

    if (fileName.isEmpty())
        return fail (Problem::unusableName);

    if (isTooLongForAFileName (newName))
        return fail (Problem::nameTooLong);

    const auto target = entry.file.getSiblingFile (fileName + presetExtension);

    if (target.exists() || target.isSymbolicLink())
        return fail (Problem::nameTaken);

    if (! entry.file.exists() && ! entry.file.isSymbolicLink())
        return fail (Problem::presetGone);

    // A rename in one folder takes no room on the disk: what stops it is a folder that may not be written.
    if (! entry.file.moveFileTo (target))
        return fail (Problem::folderNotWritable);

    const auto oldKey = "U:" + entry.name;

    if (favourites.contains (oldKey) || favouritesFile().read().value_or (juce::StringArray()).contains (oldKey))
        changeFavourites (
            [&oldKey, &fileName] (juce::StringArray& keys)
            {
                if (const auto position = keys.indexOf (oldKey); position >= 0)
                    keys.set (position, "U:" + fileName);
            });

    // The name follows only when it stood for this very preset, not for a special entry or a factory
    // preset of the same name.
    const auto name = getCurrentPresetName();

    if (name == entry.name && sourceFor (name) != bySpecialName
        && (currentIndex < 0 || currentIndex >= (int) entries.size() || currentIndex == index
            || entries[(size_t) currentIndex].name != name))
    {
        currentIndex = -1;
        writePresetName (fileName);
    }

    rescan();
    return true;
}

bool PresetManager::deleteUserPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, static_cast<int> (entries.size())) || entries[(size_t) index].isFactory)
        return false;

    const auto entry = entries[(size_t) index];
    const bool moved = platform.trash->moveToTrash (entry.file);

    const auto key = "U:" + entry.name;

    if (moved && (favourites.contains (key) || favouritesFile().read().value_or (juce::StringArray()).contains (key)))
        changeFavourites ([&key] (juce::StringArray& keys) { keys.removeString (key); });

    rescan();
    return moved;
}

//==============================================================================
bool PresetManager::buildReference (const juce::String& name)
{
    referenceName = name;
    referenceValues.clear();
    referenceValid = false;
    referenceSource = sourceFor (name);

    if (referenceSource == bySpecialName)
    {
        // Without a default file the default is every parameter at its default.
        if (name == defaultName)
            if (auto document = readPresetFile (getDefaultPresetFile()))
                referenceValues = valuesOf (*document);

        referenceValid = true;
        return true;
    }

    if (referenceSource >= 0)
    {
        referenceValid = readEntryValues (entries[(size_t) referenceSource], referenceValues);
        return referenceValid;
    }

    for (const auto& entry : entries)
    {
        if (entry.name == name && readEntryValues (entry, referenceValues))
        {
            referenceValid = true;
            return true;
        }
    }

    return false;
}

bool PresetManager::isEdited()
{
    const auto name = getCurrentPresetName();

    if (name != referenceName || ! referenceValid || sourceFor (name) != referenceSource)
        if (! buildReference (name))
            return false;

    for (auto* each : valueTreeState.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);

        if (parameter == nullptr || isBypass (*parameter))
            continue;

        const auto found = referenceValues.find (parameter->getParameterID());
        const auto reference =
            found != referenceValues.end() ? parameter->convertTo0to1 (found->second) : parameter->getDefaultValue();

        if (std::abs (parameter->getValue() - reference) > editedTolerance)
            return true;
    }

    return false;
}

//==============================================================================
PresetManager::KeptValues PresetManager::collectKeptValues (bool presetLoad) const
{
    return product.rules.collectKeptValues (valueTreeState, presetLoad);
}

void PresetManager::applyAutoReleaseRule()
{
    const auto& rules = product.rules;

    if (auto* release = rules.findRelease (valueTreeState);
        release != nullptr
        && ParameterRules::releaseMustRest (rules.findAutoRelease (valueTreeState)->getValue(), release->getValue()))
    {
        const auto before = release->getValue();
        release->setValueNotifyingHost (0.0f);
        owner.recordParameterStep (*release, before, 0.0f);
    }
}

void PresetManager::putBackKeptValues (const KeptValues& kept)
{
    for (const auto& [parameter, value] : kept)
    {
        const auto loaded = parameter->getValue();

        if (loaded == value)
            continue;

        parameter->setValueNotifyingHost (value);

        // No gesture for the host, but a step of the load's transaction, so that redoing the load ends
        // where the load ended.
        owner.recordParameterStep (*parameter, loaded, value);
    }
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetFile (const juce::File& file)
{
    const auto text = readRegularFileAsText (file, maxPresetFileBytes);
    return text.has_value() ? parseUntrustedXml (*text) : nullptr;
}

juce::String PresetManager::makeLegalPresetName (const juce::String& name)
{
    const auto whole = legalCharactersOf (name);
    auto legal = juce::File::createLegalFileName (whole);

    // File systems limit a name's bytes, not its characters: shorten at a character boundary until the
    // file name with its extension fits.
    const auto maxBytes = (size_t) maxPresetFileNameBytes - (size_t) presetExtension.getNumBytesAsUTF8();

    while (legal.getNumBytesAsUTF8() > maxBytes)
        legal = legal.dropLastCharacters (1);

    // A name cut short ends with a whole grapheme: no letter loses its accent, no emoji half its sequence.
    if (legal.length() < whole.length() && whole.startsWith (legal))
        legal = graphemePrefix (whole, legal.length());

    return legal.trim();
}

bool PresetManager::isTooLongForAFileName (const juce::String& name)
{
    // A name that is kept whole comes out of makeLegalPresetName as it went in, less what it removes.
    return makeLegalPresetName (name) != legalCharactersOf (name);
}

bool PresetManager::wouldReplaceAnotherPreset (const juce::String& requestedName, const juce::String& fileName,
                                               const juce::File& target)
{
    if (! target.exists() && ! target.isSymbolicLink())
        return false;

    // A name that lost characters on its way to the file name is not the name of the preset already there.
    if (requestedName.trim() != fileName)
        return true;

    // On a file system that ignores letter case the file there may carry another preset's name.
    for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false))
        if (file.getFileName() == target.getFileName())
            return false;

    return true;
}

//==============================================================================
int PresetManager::sourceFor (const juce::String& name) const
{
    if (isSpecialName (name) && specialNameCurrent)
        return bySpecialName;

    if (juce::isPositiveAndBelow (currentIndex, static_cast<int> (entries.size()))
        && entries[(size_t) currentIndex].name == name)
        return currentIndex;

    return isSpecialName (name) && findFirstEntry (name) < 0 ? bySpecialName : byName;
}

void PresetManager::beginTransaction (const juce::String& name) const
{
    undoManager.beginNewTransaction (name);
}

void PresetManager::applyFactoryPreset (const FactoryPreset& preset)
{
    resetToDefaults (valueTreeState);

    for (const auto& value : preset.values)
        if (auto* parameter = valueTreeState.getParameter (value.parameterId))
            writeWithGesture (*parameter, parameter->convertTo0to1 (value.value));
}

void PresetManager::writePresetName (const juce::String& name)
{
    owner.setStateProperty (StateIDs::presetName, name);
}

bool PresetManager::readEntryValues (const PresetEntry& entry, std::map<juce::String, float>& values) const
{
    values.clear();

    if (entry.isFactory)
    {
        if (! juce::isPositiveAndBelow (entry.factoryIndex, static_cast<int> (factoryPresets.size())))
            return false;

        for (const auto& value : factoryPresets[(size_t) entry.factoryIndex].values)
            values[value.parameterId] = value.value;

        return true;
    }

    auto document = readPresetFile (entry.file);

    if (document == nullptr)
        return false;

    values = valuesOf (*document);
    return true;
}

WriteOutcome PresetManager::writeSnapshotFile (const juce::File& file, const juce::String& description) const
{
    auto snapshot = captureSnapshot (valueTreeState, product.rules);
    for (auto child : snapshot) // each value as the shortest text that reads back as the same float
        child.setProperty (StateIDs::value, floatText ((float) child.getProperty (StateIDs::value)), nullptr);
    snapshot.setProperty (pluginAttribute, productWord, nullptr);
    snapshot.setProperty (formatVersionAttribute, 1, nullptr);

    if (description.isNotEmpty())
        snapshot.setProperty (descriptionAttribute, description, nullptr);

    snapshot.setProperty (StateIDs::savedBy, product.version, nullptr);

    auto document = snapshot.createXml();

    if (document == nullptr)
        return WriteOutcome::failed;

    return replaceFileAtomically (file, document->toString(), *platform.writer);
}

bool PresetManager::fail (Problem problem)
{
    lastProblem = problem;
    return false;
}

bool PresetManager::fail (WriteOutcome outcome)
{
    switch (outcome)
    {
    case WriteOutcome::written:
        jassertfalse;
        break;
    case WriteOutcome::diskFull:
        return fail (Problem::diskFull);
    case WriteOutcome::notWritable:
        return fail (Problem::folderNotWritable);
    case WriteOutcome::failed:
        break;
    }

    return fail (Problem::writeFailed);
}

int PresetManager::findFirstEntry (const juce::String& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return static_cast<int> (i);

    return -1;
}

} // namespace vorn
