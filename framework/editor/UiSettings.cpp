/*
 * Opens the editor's settings properties file from a maker folder, and keeps one shared instance
 * for the current user.
 */
#include "framework/editor/UiSettings.h"

namespace vorn
{

std::unique_ptr<juce::PropertiesFile> openUiSettings (const AppDataFolder& folder)
{
    return std::make_unique<juce::PropertiesFile> (folder.getSettingsFile(), AppDataFolder::settingsFileOptions());
}

juce::PropertiesFile& uiSettings()
{
    // The file is opened on the first call only.
    static const auto settings = openUiSettings (UserAppDataFolder());
    return *settings;
}

} // namespace vorn
