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

namespace
{
/** The system's error codes that a user can act on; every other one is a plain failure. */
#if JUCE_WINDOWS
using ErrorCode = DWORD;
#else
using ErrorCode = int;
#endif

struct KnownError
{
    ErrorCode code;
    WriteOutcome outcome;
};

constexpr KnownError knownErrors[] = {
#if JUCE_WINDOWS
    { ERROR_DISK_FULL, WriteOutcome::diskFull },
    { ERROR_HANDLE_DISK_FULL, WriteOutcome::diskFull },
    { ERROR_ACCESS_DENIED, WriteOutcome::notWritable },
    { ERROR_WRITE_PROTECT, WriteOutcome::notWritable },
#else
    { ENOSPC, WriteOutcome::diskFull },   { EDQUOT, WriteOutcome::diskFull },   { EACCES, WriteOutcome::notWritable },
    { EPERM, WriteOutcome::notWritable }, { EROFS, WriteOutcome::notWritable },
#endif
};

WriteOutcome outcomeOf (ErrorCode code)
{
    for (const auto& error : knownErrors)
        if (error.code == code)
            return error.outcome;

    return WriteOutcome::failed;
}
} // namespace

#if JUCE_WINDOWS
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
