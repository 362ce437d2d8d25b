#include "framework/platform/AtomicFileWriter.h"

#include "framework/platform/RegularFileReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace vorn
{

namespace
{
WriteOutcome renameOver (const juce::File& from, const juce::File& to)
{
#if JUCE_WINDOWS
    if (MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0)
        return WriteOutcome::written;

    return GetLastError() == ERROR_ACCESS_DENIED ? WriteOutcome::notWritable : WriteOutcome::failed;
#else
    // rename() replaces the target in one step: there is no moment without a file.
    if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
        return WriteOutcome::written;

    return errno == EACCES || errno == EPERM || errno == EROFS ? WriteOutcome::notWritable : WriteOutcome::failed;
#endif
}

/** Why a write that reported success did not leave the data whole: almost always the disk ran full under
    a layer that lost the error on its way up. */
WriteOutcome reasonForShortFile (const juce::File& folder, size_t numBytes)
{
    return folder.getBytesFreeOnVolume() < (juce::int64) numBytes + 4096 ? WriteOutcome::diskFull
                                                                         : WriteOutcome::failed;
}

/** Where a write to the path really goes: through each symbolic link in turn, so that a link stays a link
    and the file it names gets the content. Nothing for a loop, or a chain longer than the system follows. */
std::optional<juce::File> fileBehindLinks (const juce::File& path)
{
    auto file = path;

    for (int links = 0; links < 40; ++links)
    {
        if (! file.isSymbolicLink())
            return file;

        // A relative link names a file beside the link.
        file = file.getLinkedTarget();
    }

    return std::nullopt;
}

bool holdsExactly (const juce::File& file, const void* data, size_t numBytes)
{
    const auto written = readRegularFile (file, (juce::int64) numBytes);
    return written.has_value() && written->getSize() == numBytes
           && (numBytes == 0 || std::memcmp (written->getData(), data, numBytes) == 0);
}
} // namespace

WriteOutcome replaceFileAtomically (const juce::File& path, const void* data, size_t numBytes, FileWriter& writer)
{
    // No file (there is no home folder to hold it): nowhere to write.
    if (path == juce::File())
        return WriteOutcome::notWritable;

    const auto behindLinks = fileBehindLinks (path);

    if (! behindLinks.has_value())
        return WriteOutcome::failed;

    const auto& target = *behindLinks;

    // A short name of its own, so that a target whose name is as long as the file system allows still has
    // room for its temporary file.
    const auto temporary =
        target.getSiblingFile (".tmp-" + juce::String::toHexString (juce::Random().nextInt64()) + ".part");

    auto outcome = writer.writeNewFile (temporary, data, numBytes);

    // Whatever the writer says, the file must hold every byte before it may replace anything.
    if (outcome == WriteOutcome::written && ! holdsExactly (temporary, data, numBytes))
        outcome = reasonForShortFile (target.getParentDirectory(), numBytes);

    if (outcome == WriteOutcome::written)
        outcome = renameOver (temporary, target);

    if (outcome != WriteOutcome::written)
        temporary.deleteFile();

    return outcome;
}

WriteOutcome replaceFileAtomically (const juce::File& target, const juce::String& text, FileWriter& writer)
{
    const auto* utf8 = text.toRawUTF8();
    return replaceFileAtomically (target, utf8, text.getNumBytesAsUTF8(), writer);
}

WriteOutcome createFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return WriteOutcome::notWritable;

    if (folder.isDirectory())
        return WriteOutcome::written;

    if (folder.createDirectory().wasOk() && folder.isDirectory())
        return WriteOutcome::written;

    // A folder takes a block of the disk too.
    return folder.getBytesFreeOnVolume() == 0 ? WriteOutcome::diskFull : WriteOutcome::notWritable;
}

FolderForWriting::FolderForWriting (const juce::File& folderToMake) : folder (folderToMake)
{
    for (auto missing = folder; ! missing.exists() && missing.getParentDirectory() != missing;
         missing = missing.getParentDirectory())
        outermostMade = missing;

    outcome = createFolder (folder);
}

FolderForWriting::~FolderForWriting()
{
    if (kept || outermostMade == juce::File())
        return;

    // Only empty folders go (a folder's deleteFile removes nothing else), innermost first.
    for (auto each = folder; each.deleteFile() && each != outermostMade;)
        each = each.getParentDirectory();
}

} // namespace vorn
