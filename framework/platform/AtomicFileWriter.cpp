#include "framework/platform/AtomicFileWriter.h"

#include <cstdio>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace vorn
{

namespace
{
bool renameOver (const juce::File& from, const juce::File& to)
{
#if JUCE_WINDOWS
    return MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
#else
    // rename() replaces the target in one step: there is no moment without a file.
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
#endif
}
} // namespace

bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    // A short name of its own, so that a target whose name is as long as the file system allows still has
    // room for its temporary file.
    const auto temporary =
        target.getSiblingFile (".tmp-" + juce::String::toHexString (juce::Random().nextInt64()) + ".part");
    bool written = false;

    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
        {
            written = out.write (data, numBytes);
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    if (written && renameOver (temporary, target))
        return true;

    temporary.deleteFile();
    return false;
}

bool replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return replaceFileAtomically (target, utf8, text.getNumBytesAsUTF8());
}

} // namespace vorn
