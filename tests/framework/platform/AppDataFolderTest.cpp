#include "framework/platform/AppDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets or clears XDG_CONFIG_HOME for one test and puts the previous value back.
class ScopedConfigHome
{
public:
    explicit ScopedConfigHome (const char* value)
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;

        apply (value);
    }

    ~ScopedConfigHome() { apply (previous ? previous->c_str() : nullptr); }

private:
    static void apply (const char* value)
    {
        if (value != nullptr)
            ::setenv ("XDG_CONFIG_HOME", value, 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");
    }

    std::optional<std::string> previous;
};
} // namespace

#if JUCE_LINUX || JUCE_BSD
TEST (AppDataFolder, FollowsTheConfigHomeOnLinux)
{
    const auto home = juce::File ("~/.config").getChildFile ("Corvane Engineering");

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
        const ScopedConfigHome scoped (c.configHome);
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
