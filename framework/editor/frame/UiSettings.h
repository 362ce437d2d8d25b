#pragma once

#include "framework/platform/AppDataFolder.h"

namespace vorn
{

/** The editor's settings: the maker's XML properties file (which holds the user's skin choice under
    "skin": "dark" or "instrument", beside whatever else the family keeps there), read into memory once.

    The file lies where anything may have been put in its place, so it is read without a blocking open:
    a pipe, a folder, a device, a file larger than maxFileBytes or one that is not a settings file gives
    empty settings at once (JUCE's PropertiesFile would wait for ever on a pipe, or read a device until
    memory runs out). Saving never opens what is at the path: it writes a fresh file beside it and renames
    it into place, and only over nothing, an empty file or a settings file it can read; anything else at
    the path (a pipe, a folder, a device, a file of another kind) is left alone and the save reports
    failure. Reading creates nothing on disk. Message thread only.
*/
class UiSettings final : public juce::PropertySet
{
public:
    /** Reads the file now; a missing or unreadable one gives empty settings. */
    explicit UiSettings (juce::File settingsFile);

    /** Where the settings are read from and saved to. */
    const juce::File& getFile() const noexcept { return file; }

    /** Whether a value changed since the last read or save. */
    bool needsToBeSaved() const;

    /** Writes the settings when a value changed since the last save. Returns whether the file now holds
        them: false when the path holds something that must not be replaced, or the write failed (the
        values stay in memory and the next call tries again). */
    bool saveIfNeeded();

    /** More than the family's settings ever take; a larger file is not read. */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

private:
    void propertyChanged() override;

    juce::File file;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (UiSettings)
};

/** Opens the editor's settings in the given maker's folder. */
std::unique_ptr<UiSettings> openUiSettings (const AppDataFolder& folder);

/** The process-wide editor settings in the current user's maker folder, opened on first use and closed
    at process exit. Message thread only. */
UiSettings& uiSettings();

} // namespace vorn
