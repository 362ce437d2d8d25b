#include "framework/platform/RegularFileReader.h"

#include <filesystem>

namespace vorn
{

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    if (file == juce::File())
        return std::nullopt;

    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());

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

std::optional<juce::String> readRegularFileAsText (const juce::File& file, juce::int64 maxBytes)
{
    auto data = readRegularFile (file, maxBytes);

    if (! data.has_value())
        return std::nullopt;

    return juce::String::createStringFromData (data->getData(), static_cast<int> (data->getSize()));
}

} // namespace vorn
