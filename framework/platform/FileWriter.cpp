#include "framework/platform/FileWriter.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorn
{

#if JUCE_WINDOWS
namespace
{
WriteOutcome outcomeOf (DWORD error)
{
    switch (error)
    {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteOutcome::diskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return WriteOutcome::notWritable;
    default:
        return WriteOutcome::failed;
    }
}
} // namespace

WriteOutcome SystemFileWriter::writeNewFile (const juce::File& file, const void* data, size_t numBytes)
{
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return outcomeOf (GetLastError());

    auto outcome = WriteOutcome::written;
    const auto* bytes = static_cast<const char*> (data);

    for (size_t done = 0; done < numBytes && outcome == WriteOutcome::written;)
    {
        DWORD written = 0;
        const auto chunk = (DWORD) juce::jmin (numBytes - done, (size_t) 1 << 20);

        if (! WriteFile (handle, bytes + done, chunk, &written, nullptr))
            outcome = outcomeOf (GetLastError());
        else if (written == 0)
            outcome = WriteOutcome::diskFull;
        else
            done += written;
    }

    if (outcome == WriteOutcome::written && ! FlushFileBuffers (handle))
        outcome = outcomeOf (GetLastError());

    if (! CloseHandle (handle) && outcome == WriteOutcome::written)
        outcome = outcomeOf (GetLastError());

    return outcome;
}
#else
namespace
{
WriteOutcome outcomeOf (int error)
{
    switch (error)
    {
    case ENOSPC:
    case EDQUOT:
        return WriteOutcome::diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteOutcome::notWritable;
    default:
        return WriteOutcome::failed;
    }
}
} // namespace

WriteOutcome SystemFileWriter::writeNewFile (const juce::File& file, const void* data, size_t numBytes)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

    if (fd < 0)
        return outcomeOf (errno);

    auto outcome = WriteOutcome::written;
    const auto* bytes = static_cast<const char*> (data);

    // A write may take fewer bytes than it was given: go on from where it stopped. One that takes none has
    // met the end of the disk.
    for (size_t done = 0; done < numBytes && outcome == WriteOutcome::written;)
    {
        const auto written = ::write (fd, bytes + done, numBytes - done);

        if (written < 0 && errno == EINTR)
            continue;

        if (written < 0)
            outcome = outcomeOf (errno);
        else if (written == 0)
            outcome = WriteOutcome::diskFull;
        else
            done += (size_t) written;
    }

    // Space a file system only promised is claimed on the flush: a full disk may show itself here first.
    if (outcome == WriteOutcome::written && ::fsync (fd) != 0)
        outcome = outcomeOf (errno);

    if (::close (fd) != 0 && outcome == WriteOutcome::written)
        outcome = outcomeOf (errno);

    return outcome;
}
#endif

} // namespace vorn
