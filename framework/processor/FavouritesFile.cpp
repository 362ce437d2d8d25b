#include "framework/processor/FavouritesFile.h"

#include "framework/platform/AtomicFileWriter.h"
#include "framework/platform/RegularFileReader.h"
#include "framework/processor/PresetNames.h"

#include <utility>

namespace vorn
{

namespace
{
constexpr juce::int64 maxFavouritesFileBytes = 1024 * 1024;
constexpr juce::juce_wchar byteOrderMark = 0xfeff;

void addLine (juce::StringArray& keys, const juce::String& line)
{
    if (line.trim().isNotEmpty())
        keys.add (line);
}

/** One line of the file as text: UTF-8, or, when it is not valid UTF-8, read byte by byte as an older
    editor may have written it, so one odd line costs no other line its key. */
juce::String favouritesLine (const char* start, size_t numBytes)
{
    if (juce::CharPointer_UTF8::isValidString (start, (int) numBytes))
        return juce::String::fromUTF8 (start, (int) numBytes);

    juce::String line;

    for (size_t i = 0; i < numBytes; ++i)
        line << juce::String::charToString ((juce::juce_wchar) (juce::uint8) start[i]);

    return line;
}

/** The keys in UTF-16 bytes that begin with their byte-order mark. */
juce::StringArray keysInUtf16 (const juce::uint8* bytes, size_t size)
{
    juce::StringArray keys;
    const bool bigEndian = juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes);
    auto unitAt = [bytes, bigEndian] (size_t i)
    {
        return bigEndian ? (juce::juce_wchar) ((bytes[i] << 8) | bytes[i + 1])
                         : (juce::juce_wchar) ((bytes[i + 1] << 8) | bytes[i]);
    };

    juce::String line;

    for (size_t i = 2; i + 1 < size; i += 2)
    {
        auto unit = unitAt (i);

        // A surrogate pair is one character.
        if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < size)
        {
            if (const auto low = unitAt (i + 2); low >= 0xdc00 && low < 0xe000)
            {
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }

        if (unit == 0 || unit == '\n' || unit == '\r')
        {
            addLine (keys, line);
            line.clear();
        }
        else
        {
            line << juce::String::charToString (unit);
        }
    }

    addLine (keys, line);
    return keys;
}

/** The keys in UTF-8 bytes (or bytes of one byte a character), a leading byte-order mark dropped. */
juce::StringArray keysInUtf8 (const char* text, size_t size)
{
    juce::StringArray keys;
    size_t lineStart = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text) ? 3 : 0;

    for (size_t i = lineStart; i <= size; ++i)
    {
        if (i < size && text[i] != 0 && text[i] != '\n' && text[i] != '\r')
            continue;

        addLine (keys, favouritesLine (text + lineStart, i - lineStart));
        lineStart = i + 1;
    }

    return keys;
}
} // namespace

//==============================================================================
FavouritesFile::FavouritesFile (juce::File fileToUse, juce::File folderToUse)
    : file (std::move (fileToUse))
    , folder (std::move (folderToUse))
{
}

std::optional<juce::StringArray> FavouritesFile::read() const
{
    const auto data = readRegularFile (file, maxFavouritesFileBytes);

    if (! data.has_value())
        return std::nullopt;

    return keysIn (*data);
}

bool FavouritesFile::exists() const
{
    return file.exists() || file.isSymbolicLink();
}

bool FavouritesFile::isThereButUnreadable() const
{
    return ! read().has_value() && exists();
}

bool FavouritesFile::write (const juce::StringArray& keys, FileWriter& writer) const
{
    FolderForWriting root (folder);

    if (root.getOutcome() != WriteOutcome::written)
        return false;

    auto text = keys.joinIntoString ("\r\n") + "\r\n";

    // The reader takes a byte-order mark at the very start for the mark an editor may have put there, and
    // drops it. A first key that itself begins with that character (junk: no preset's key does) would lose
    // it on the way back and might become a real key: it gets a mark of its own in front, which the reader
    // drops instead. Every other file is written without one.
    if (keys.size() > 0 && keys[0][0] == byteOrderMark)
        text = juce::String::charToString (byteOrderMark) + text;

    if (replaceFileAtomically (file, text, writer) != WriteOutcome::written)
        return false;

    root.keep();
    return true;
}

bool FavouritesFile::canHold (const juce::String& key)
{
    // A line break in a key would split its line.
    for (auto p = key.getCharPointer(); ! p.isEmpty();)
        if (isControlCharacter (p.getAndAdvance()))
            return false;

    return true;
}

juce::StringArray FavouritesFile::keysIn (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    if (size >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return keysInUtf16 (bytes, size);

    return keysInUtf8 (static_cast<const char*> (data.getData()), size);
}

} // namespace vorn
