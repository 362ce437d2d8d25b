#pragma once

#include "framework/platform/AppDataFolder.h"

namespace vorn
{

/** Opens the editor's settings, the maker's settings file in the given folder (which holds the user's
    skin choice under "skin": "dark" or "instrument"). Reading creates nothing on disk. */
std::unique_ptr<juce::PropertiesFile> openUiSettings (const AppDataFolder& folder);

/** The process-wide editor settings in the current user's maker folder, opened on first use and closed
    at process exit. Message thread only. */
juce::PropertiesFile& uiSettings();

} // namespace vorn
