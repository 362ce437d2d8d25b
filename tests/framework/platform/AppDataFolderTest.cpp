/*
 * Checks where UserAppDataFolder puts the maker's folder. On Linux and BSD it follows
 * XDG_CONFIG_HOME only when that is an absolute path and otherwise uses ~/.config, and the
 * settings file is settings.xml inside that folder.
 */
#include "framework/platform/AppDataFolder.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD
TEST (AppDataFolder, FollowsTheConfigHomeOnLinux)
{
    const auto home = juce::File ("~/.config").getChildFile ("Corvane Engineering");

    // Each case sets XDG_CONFIG_HOME through ScopedEnvironment, where nullptr unsets it. Unset,
    // empty and relative values all fall back to ~/.config, and a trailing slash changes nothing.
    const struct
    {
        const char* configHome;
        juce::File expected;
    } cases[] = {
        { "/tmp/config-home", juce::File ("/tmp/config-home/Corvane Engineering") },
        { "/tmp/with space/", juce::File ("/tmp/with space/Corvane Engineering") },
        { nullptr, home },
        { "", home },
        { "relative/config", home },
    };

    for (const auto& c : cases)
    {
        const testsupport::ScopedEnvironment scoped ("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ (vorn::UserAppDataFolder().getFolder(), c.expected) << (c.configHome ? c.configHome : "(unset)");
    }
}
#endif

TEST (AppDataFolder, SettingsFileLiesInTheMakersFolder)
{
    const vorn::UserAppDataFolder folder;
    EXPECT_EQ (folder.getFolder().getFileName(), "Corvane Engineering");
    EXPECT_EQ (folder.getSettingsFile(), folder.getFolder().getChildFile ("settings.xml"));
}
