#include "framework/platform/DocumentsFolder.h"

#include "framework/platform/HomeFolder.h"
#include "framework/platform/RegularFileReader.h"

namespace vorn
{

namespace
{
/** An absolute path from the environment, or an empty File when the variable is unset or relative (the
    freedesktop rules ignore relative values). */
juce::File absoluteFromEnvironment (const char* name)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (name, {});
    return path.startsWithChar ('/') ? juce::File (path) : juce::File();
}

/** The body of one double-quoted shell word with its backslash escapes resolved; ok is false when the
    text is not exactly one such word. */
juce::String unquoteShellWord (const juce::String& text, bool& ok)
{
    ok = false;

    if (! text.startsWithChar ('"'))
        return {};

    juce::String result;
    auto p = text.getCharPointer();
    ++p;

    for (;;)
    {
        auto c = p.getAndAdvance();

        if (c == 0)
            return {};

        if (c == '"')
        {
            ok = p.isEmpty();
            return ok ? result : juce::String();
        }

        if (c == '\\' && (c = p.getAndAdvance()) == 0)
            return {};

        result << juce::String::charToString (c);
    }
}
} // namespace

//==============================================================================
XdgDocumentsFolder::XdgDocumentsFolder()
    : home (userHomeFolder())
    , configHome (absoluteFromEnvironment ("XDG_CONFIG_HOME"))
{
    if (configHome == juce::File() && home != juce::File())
        configHome = home.getChildFile (".config");
}

XdgDocumentsFolder::XdgDocumentsFolder (juce::File homeFolder, juce::File configHomeFolder)
    : home (std::move (homeFolder))
    , configHome (std::move (configHomeFolder))
{
}

juce::File XdgDocumentsFolder::getFolder() const
{
    // Without a folder, a child of it would lie at the root of the file system.
    const auto text = configHome != juce::File()
                          ? readRegularFileAsText (configHome.getChildFile ("user-dirs.dirs"), 64 * 1024)
                          : std::nullopt;
    const auto configured = findUserDir (text.value_or (juce::String()), "XDG_DOCUMENTS_DIR", home);

    if (configured != juce::File() || home == juce::File())
        return configured;

    return home.getChildFile ("Documents");
}

juce::File XdgDocumentsFolder::findUserDir (const juce::String& userDirsText, const juce::String& key,
                                            const juce::File& homeFolder)
{
    juce::File found;
    juce::StringArray lines;
    lines.addLines (userDirsText);

    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trim();

        if (! line.startsWith (key))
            continue;

        const auto rest = line.substring (key.length()).trimStart();

        if (! rest.startsWithChar ('='))
            continue;

        bool ok = false;
        const auto path = unquoteShellWord (rest.substring (1).trim(), ok);

        if (! ok)
            continue;

        if (path == "$HOME" || path.startsWith ("$HOME/"))
        {
            if (homeFolder != juce::File())
                found = path == "$HOME" ? homeFolder : homeFolder.getChildFile (path.substring (6));
        }
        else if (path.startsWithChar ('/'))
            found = juce::File (path);
    }

    return found;
}

} // namespace vorn
