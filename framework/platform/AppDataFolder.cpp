#include "framework/platform/AppDataFolder.h"

#include "framework/platform/HomeFolder.h"

namespace vorn
{

juce::File AppDataFolder::getSettingsFile() const
{
    // Without a folder, the file would lie at the root of the file system.
    const auto folder = getFolder();
    return folder != juce::File() ? folder.getChildFile ("settings.xml") : juce::File();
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
    // is where it is set. A relative value is not a valid setting and falls back to the default, which
    // is found from the home folder rather than from "~" (JUCE expands that from HOME, even an empty one).
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto home = userHomeFolder();

    if (! configHome.startsWithChar ('/') && home == juce::File())
        return {};

    const auto base = configHome.startsWithChar ('/') ? juce::File (configHome) : home.getChildFile (".config");
#elif JUCE_MAC
    const auto base =
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Application Support");
#else
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif

    return base.getChildFile (makerFolderName);
}

} // namespace vorn
