#include "framework/platform/HomeFolder.h"

#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

namespace vorn
{

namespace
{
bool isAbsolute (const juce::String& path)
{
#if JUCE_WINDOWS
    return juce::File::isAbsolutePath (path);
#else
    // Not juce::File::isAbsolutePath: it takes a path that starts with "~" for one, and expands it from
    // HOME again.
    return path.startsWithChar ('/');
#endif
}
} // namespace

juce::File chooseHomeFolder (const char* homeVariable, const juce::String& accountHome)
{
    if (homeVariable != nullptr)
        if (const auto home = juce::String (juce::CharPointer_UTF8 (homeVariable)); isAbsolute (home))
            return juce::File (home);

    return isAbsolute (accountHome) ? juce::File (accountHome) : juce::File();
}

juce::String accountHomeFolder()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // The reentrant lookup: a host's other threads may look accounts up too.
    const auto suggested = ::sysconf (_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer (suggested > 0 ? (size_t) suggested : 16384);

    for (;;)
    {
        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        const auto error = ::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &found);

        if (error == ERANGE && buffer.size() < 1024 * 1024)
        {
            buffer.resize (buffer.size() * 2);
            continue;
        }

        if (error != 0 || found == nullptr || found->pw_dir == nullptr)
            return {};

        return juce::String (juce::CharPointer_UTF8 (found->pw_dir));
    }
#else
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
#endif
}

juce::File userHomeFolder()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // The password database is asked only when HOME will not do.
    const auto* home = std::getenv ("HOME");
    const auto fromHome = chooseHomeFolder (home, {});
    return fromHome != juce::File() ? fromHome : chooseHomeFolder (nullptr, accountHomeFolder());
#else
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
#endif
}

} // namespace vorn
