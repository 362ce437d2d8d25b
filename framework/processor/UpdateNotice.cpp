#include "framework/processor/UpdateNotice.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vorn
{

namespace
{
const char* const digits = "0123456789";

const char* const announcedKey = "updateAnnouncedVersion";
// The properties file reads every value that looks like XML as an element (and rebuilds its text on the
// way back), so the notes, which may hold any text, are kept as Base64 of their UTF-8: nothing in them is
// ever parsed, and they come back exactly as they came.
const char* const notesKey = "updateNotesBase64";
const char* const plainNotesKey = "updateNotes";
const char* const majorKey = "updateMajor";
const char* const dismissedKey = "updateDismissedVersion";

juce::StringArray splitAtDots (const juce::String& text)
{
    juce::StringArray parts;

    for (int start = 0;;)
    {
        const auto dot = text.indexOfChar (start, '.');

        if (dot < 0)
        {
            parts.add (text.substring (start));
            return parts;
        }

        parts.add (text.substring (start, dot));
        start = dot + 1;
    }
}

// The part's number as its significant digits, so that parts of any length compare without overflow.
juce::String numberOf (const juce::String& part)
{
    return part.initialSectionContainingOnly (digits).trimCharactersAtStart ("0");
}

int compareNumbers (const juce::String& a, const juce::String& b)
{
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;

    const auto order = a.compare (b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

juce::String encodeNotes (const juce::String& notes)
{
    return juce::Base64::toBase64 (notes.toRawUTF8(), notes.getNumBytesAsUTF8());
}

juce::String decodeNotes (const juce::String& stored)
{
    juce::MemoryOutputStream bytes;

    if (! juce::Base64::convertFromBase64 (bytes, stored))
        return {};

    return bytes.toUTF8();
}

juce::PropertiesFile::Options settingsOptions()
{
    auto options = AppDataFolder::settingsFileOptions();
    options.millisecondsBeforeSaving = -1; // written once, explicitly, by store()
    return options;
}
} // namespace

bool isValidVersion (const juce::String& text)
{
    if (text.length() > 20)
        return false;

    const auto parts = splitAtDots (text);

    if (parts.size() > 3)
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 6 || ! part.containsOnly (digits))
            return false;

    return true;
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto partsA = splitAtDots (a);
    const auto partsB = splitAtDots (b);

    for (int i = 0; i < 3; ++i)
        if (const auto order = compareNumbers (numberOf (partsA[i]), numberOf (partsB[i])); order != 0)
            return order;

    return 0;
}

//==============================================================================
UpdateNotice::UpdateNotice (const AppDataFolder& settingsFolder, const juce::String& version)
    : settingsFile (settingsFolder.getSettingsFile())
    , runningVersion (version)
{
    const juce::PropertiesFile stored (settingsFile, settingsOptions());

    UpdateInfo restored;
    restored.announcedVersion = stored.getValue (announcedKey);
    restored.notes = decodeNotes (stored.getValue (notesKey));
    restored.major = stored.getIntValue (majorKey);
    restored.dismissedVersion = stored.getValue (dismissedKey);
    merge (restored);
}

void UpdateNotice::merge (const UpdateInfo& incoming)
{
    const juce::ScopedLock sl (lock);

    if (isValidVersion (incoming.announcedVersion)
        && (! isValidVersion (info.announcedVersion)
            || compareVersions (info.announcedVersion, incoming.announcedVersion) < 0))
    {
        info.announcedVersion = incoming.announcedVersion;
        info.notes = incoming.notes;
        info.major = incoming.major;
    }

    if (isValidVersion (incoming.dismissedVersion)
        && (! isValidVersion (info.dismissedVersion)
            || compareVersions (info.dismissedVersion, incoming.dismissedVersion) < 0))
    {
        info.dismissedVersion = incoming.dismissedVersion;
    }
}

void UpdateNotice::dismiss()
{
    UpdateInfo toStore;

    {
        const juce::ScopedLock sl (lock);

        if (! isValidVersion (info.announcedVersion))
            return;

        info.dismissedVersion = info.announcedVersion;
        toStore = info;
    }

    store (toStore);
    sendChangeMessage();
}

UpdateNotice::Availability UpdateNotice::isAvailable() const
{
    const juce::ScopedLock sl (lock);

    Availability result;

    if (isValidVersion (info.announcedVersion) && isValidVersion (runningVersion)
        && compareVersions (info.announcedVersion, runningVersion) > 0
        && (! isValidVersion (info.dismissedVersion)
            || compareVersions (info.announcedVersion, info.dismissedVersion) > 0))
    {
        result.available = true;
        result.version = info.announcedVersion;
        result.notes = info.notes;
        result.sameMajor = runningVersion.upToFirstOccurrenceOf (".", false, false).getIntValue() >= info.major;
    }

    return result;
}

void UpdateNotice::store (const UpdateInfo& toStore) const
{
    // The file holds the maker's other settings too: they are read first and written back untouched.
    // A file that exists but cannot be read is left as it is rather than replaced.
    juce::PropertiesFile file (settingsFile, settingsOptions());

    if (! file.isValidFile())
        return;

    file.setValue (announcedKey, toStore.announcedVersion);
    file.setValue (notesKey, encodeNotes (toStore.notes));
    file.removeValue (plainNotesKey);
    file.setValue (majorKey, toStore.major);
    file.setValue (dismissedKey, toStore.dismissedVersion);
    file.saveIfNeeded();
}

} // namespace vorn
