#include "framework/platform/RegularFileReader.h"

#if JUCE_WINDOWS
#include <filesystem>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorn
{

#if JUCE_WINDOWS
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    if (file == juce::File())
        return std::nullopt;

    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toWideCharPointer());

    if (! std::filesystem::is_regular_file (std::filesystem::status (path, error)) || error)
        return std::nullopt;

    const auto size = std::filesystem::file_size (path, error);

    if (error || size > static_cast<std::uintmax_t> (maxBytes))
        return std::nullopt;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return std::nullopt;

    // The file may have grown since it was measured: read one byte past the cap to tell.
    juce::MemoryBlock data;

    if (stream.readIntoMemoryBlock (data, maxBytes + 1) > static_cast<size_t> (maxBytes) || stream.failedToOpen())
        return std::nullopt;

    return data;
}
#else
namespace
{
/** Closes the descriptor when it goes. */
struct Descriptor
{
    explicit Descriptor (int d) noexcept : fd (d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }

    int fd;
    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};
} // namespace

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    if (file == juce::File() || maxBytes < 0)
        return std::nullopt;

    // Opened first and without blocking, then checked: whatever is at the path when it is checked is what
    // gets read, so nothing swapped in meanwhile (a pipe, a device) can make the caller wait.
    const Descriptor descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));

    if (descriptor.fd < 0)
        return std::nullopt;

    struct stat info
    {
    };

    if (::fstat (descriptor.fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return std::nullopt;

    // The file may have grown since it was measured: read on, up to one byte past the cap, to tell.
    const auto limit = (size_t) maxBytes + 1;
    juce::MemoryBlock data (juce::jmin ((size_t) info.st_size + 1, limit));
    size_t total = 0;

    for (;;)
    {
        if (total == data.getSize())
        {
            if (total == limit)
                return std::nullopt;

            data.setSize (juce::jmin (total * 2, limit));
        }

        const auto got = ::read (descriptor.fd, static_cast<char*> (data.getData()) + total, data.getSize() - total);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return std::nullopt;
        }

        total += (size_t) got;
    }

    data.setSize (total);
    return data;
}
#endif

std::optional<juce::String> readRegularFileAsText (const juce::File& file, juce::int64 maxBytes)
{
    auto data = readRegularFile (file, maxBytes);

    if (! data.has_value())
        return std::nullopt;

    // JUCE's decoder may look at the byte after the text (a file that is only a byte-order mark): give it
    // a zero there.
    const auto size = data->getSize();
    data->append ("", 1);
    return juce::String::createStringFromData (data->getData(), static_cast<int> (size));
}

} // namespace vorn
