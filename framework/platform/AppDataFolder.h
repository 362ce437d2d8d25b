#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vorn
{

/** Where the maker's per-user settings live.

    The family's products share one folder and one XML properties file in it. Code that keeps settings
    from one run to the next asks this interface for the place, so that tests can point it at a
    temporary folder. Neither call creates anything on disk.
*/
class AppDataFolder
{
public:
    virtual ~AppDataFolder() = default;

    /** The maker's folder; it need not exist yet. An empty File when the user has none (no home folder
        can be found): nothing is to be written then. */
    virtual juce::File getFolder() const = 0;

    /** The properties file "settings" inside the maker's folder; an empty File when there is no folder. */
    juce::File getSettingsFile() const;

    /** The options every user of the settings file opens it with: named "settings.xml" in the maker's
        folder, stored as XML, everything else at JUCE's defaults. */
    static juce::PropertiesFile::Options settingsFileOptions();

    /** The name of the maker's folder. */
    static constexpr const char* makerFolderName = "Corvane Engineering";
};

/** The current user's application-data folder for the maker.

    On Linux that is $XDG_CONFIG_HOME (or ~/.config when it is unset or not an absolute path, with the
    home folder of userHomeFolder; none when there is no home) followed by the maker's folder name; on macOS
   ~/Library/Application Support, and on Windows the roaming application-data folder.
*/
class UserAppDataFolder final : public AppDataFolder
{
public:
    juce::File getFolder() const override;
};

} // namespace vorn
