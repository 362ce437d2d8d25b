#include "framework/platform/AppDataFolder.h"

namespace vorn
{

juce::File AppDataFolder::getSettingsFile() const
{
    return getFolder().getChildFile ("settings.xml");
}

juce::PropertiesFile::Options AppDataFolder::settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "settings";
    options.filenameSuffix = ".xml";
    options.folderName = makerFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File UserAppDataFolder::getFolder() const
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE looks XDG_CONFIG_HOME up in user-dirs.dirs, which does not list it; the environment variable
    // is where it is set. A relative value is not a valid setting and falls back to the default.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = configHome.startsWithChar ('/') ? juce::File (configHome) : juce::File ("~/.config");
#elif JUCE_MAC
    const auto base =
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Application Support");
#else
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif

    return base.getChildFile (makerFolderName);
}

} // namespace vorn
