#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** The desktop's wastebasket, where deleted user files go so that the user can get them back. */
class Trash
{
public:
    virtual ~Trash() = default;

    /** Moves the file into the trash. True when it is there now, and also when there was no file. */
    virtual bool moveToTrash (const juce::File& file) = 0;
};

/** The freedesktop.org home trash: the file goes into "files" under the trash folder and a ".trashinfo"
    record with its original path and the deletion time into "info", so the desktop's file manager can
    restore it. The folders are made when missing (a fresh account has none). A name already in the trash
    gets a number ("Name.2.vornpreset"); the record is claimed first, so two instances trashing at once
    never share a name. Message thread. */
class FreedesktopTrash : public Trash
{
public:
    /** The user's home trash: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash under userHomeFolder; none
        (every move fails) when there is no home folder. */
    FreedesktopTrash();
    explicit FreedesktopTrash (juce::File trashFolder);

    bool moveToTrash (const juce::File& file) override;

    const juce::File& getTrashFolder() const noexcept { return trashFolder; }
    juce::File getFilesFolder() const { return trashFolder.getChildFile ("files"); }
    juce::File getInfoFolder() const { return trashFolder.getChildFile ("info"); }

    /** The text of the ".trashinfo" record for a file that was at originalPath. */
    static juce::String makeInfoRecord (const juce::File& originalPath, juce::Time deletionTime);

    /** A path written as the record's "Path" key wants it: UTF-8 bytes outside the unreserved URI
        characters and "/" as %XX. */
    static juce::String escapePath (const juce::String& path);

private:
    juce::File trashFolder;
};

} // namespace vorn
