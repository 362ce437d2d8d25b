#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** Where the user's documents live (presets, favourites, the default preset). Tests point it at a
    temporary folder. Nothing here creates anything on disk. */
class DocumentsFolder
{
public:
    virtual ~DocumentsFolder() = default;

    /** The user's documents folder; it need not exist yet. An empty File when the user has none (no home
        folder can be found): nothing is to be written then. */
    virtual juce::File getFolder() const = 0;
};

/** The freedesktop documents folder: XDG_DOCUMENTS_DIR from "user-dirs.dirs" in the configuration home
    ($XDG_CONFIG_HOME, else ~/.config), as the desktop's own file manager finds it, and ~/Documents when
    the file names none. The home folder is $HOME when it is absolute, else the account's home
    (userHomeFolder); with none at all, only an absolute XDG_DOCUMENTS_DIR counts, else there is no
    documents folder. The file is read at every call, so a folder the user moves is picked up without a
    restart. */
class XdgDocumentsFolder final : public DocumentsFolder
{
public:
    /** Reads $HOME (or the password database) and $XDG_CONFIG_HOME. */
    XdgDocumentsFolder();
    /** An empty home folder stands for none. */
    XdgDocumentsFolder (juce::File homeFolder, juce::File configHomeFolder);

    juce::File getFolder() const override;

    /** The folder named by the key ("XDG_DOCUMENTS_DIR", ...) in the text of a "user-dirs.dirs" file, or an
        empty File when the text names none. Only "$HOME/..." (when there is a home folder) and absolute
        paths count; the last valid line wins, as when a shell sources the file. */
    static juce::File findUserDir (const juce::String& userDirsText, const juce::String& key,
                                   const juce::File& homeFolder);

private:
    juce::File home, configHome;
};

/** A documents folder fixed at construction. */
class FixedDocumentsFolder final : public DocumentsFolder
{
public:
    explicit FixedDocumentsFolder (juce::File documentsFolder) : folder (std::move (documentsFolder)) {}

    juce::File getFolder() const override { return folder; }

private:
    juce::File folder;
};

} // namespace vorn
