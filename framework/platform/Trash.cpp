#include "framework/platform/Trash.h"

#include "framework/platform/HomeFolder.h"

#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorn
{

namespace
{
juce::File defaultTrashFolder()
{
    if (const auto* dataHome = std::getenv ("XDG_DATA_HOME"))
    {
        const auto path = juce::String (juce::CharPointer_UTF8 (dataHome));

        if (juce::File::isAbsolutePath (path))
            return juce::File (path).getChildFile ("Trash");
    }

    // No home folder: no trash (one under an empty File would lie at the root of the file system).
    const auto home = userHomeFolder();
    return home != juce::File() ? home.getChildFile (".local/share/Trash") : juce::File();
}

/** Makes a trash folder readable by its owner only, as the desktop makes it. */
bool makePrivateFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    if (! folder.getParentDirectory().createDirectory())
        return false;

#if JUCE_LINUX || JUCE_BSD
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
        return true;
#endif

    return folder.createDirectory().wasOk() && folder.isDirectory();
}

/** Creates the file only when no file of that name exists, and writes the text into it. */
bool createExclusively (const juce::File& file, const juce::String& text)
{
#if JUCE_LINUX || JUCE_BSD
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

    if (descriptor < 0)
        return false;

    const auto* bytes = text.toRawUTF8();
    auto remaining = text.getNumBytesAsUTF8();
    bool ok = true;

    while (remaining > 0 && ok)
    {
        const auto written = ::write (descriptor, bytes, remaining);

        if (written > 0)
        {
            bytes += written;
            remaining -= static_cast<size_t> (written);
        }
        else
        {
            ok = false;
        }
    }

    ok = (::close (descriptor) == 0) && ok;

    if (! ok)
        file.deleteFile();

    return ok;
#else
    return ! file.exists() && file.create().wasOk() && file.replaceWithText (text);
#endif
}

/** The name a trashed file gets when its own is taken: a number before the extension. */
juce::String numberedName (const juce::File& file, int number)
{
    if (number <= 1)
        return file.getFileName();

    return file.getFileNameWithoutExtension() + "." + juce::String (number) + file.getFileExtension();
}
} // namespace

//==============================================================================
FreedesktopTrash::FreedesktopTrash() : FreedesktopTrash (defaultTrashFolder()) {}

FreedesktopTrash::FreedesktopTrash (juce::File folder) : trashFolder (std::move (folder)) {}

bool FreedesktopTrash::moveToTrash (const juce::File& file)
{
    if (! file.exists() && ! file.isSymbolicLink())
        return true;

    if (trashFolder == juce::File() || ! makePrivateFolder (trashFolder) || ! makePrivateFolder (getFilesFolder())
        || ! makePrivateFolder (getInfoFolder()))
        return false;

    const auto record = makeInfoRecord (file, juce::Time::getCurrentTime());

    // Bounded: past this many copies of one name something else is wrong with the trash.
    for (int number = 1; number <= 10000; ++number)
    {
        const auto name = numberedName (file, number);
        const auto target = getFilesFolder().getChildFile (name);
        const auto info = getInfoFolder().getChildFile (name + ".trashinfo");

        // A name already taken in files/ (JUCE's own trash leaves files without a record) moves on.
        if (target.exists() || target.isSymbolicLink())
            continue;

        if (! createExclusively (info, record))
        {
            if (info.exists())
                continue;

            return false; // the record could not be written at all
        }

        if (file.moveFileTo (target))
            return true;

        info.deleteFile();
        return false;
    }

    return false;
}

juce::String FreedesktopTrash::makeInfoRecord (const juce::File& originalPath, juce::Time deletionTime)
{
    return "[Trash Info]\nPath=" + escapePath (originalPath.getFullPathName())
           + "\nDeletionDate=" + deletionTime.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

juce::String FreedesktopTrash::escapePath (const juce::String& path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    juce::String escaped;

    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto byte = static_cast<unsigned char> (*p);

        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
                                || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.'
                                || byte == '~';

        if (unreserved || byte == '/')
            escaped << static_cast<char> (byte);
        else
            escaped << '%' << hex[byte >> 4] << hex[byte & 0x0f];
    }

    return escaped;
}

} // namespace vorn
