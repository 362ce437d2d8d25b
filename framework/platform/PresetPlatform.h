#pragma once

#include "framework/platform/DocumentsFolder.h"
#include "framework/platform/FileWriter.h"
#include "framework/platform/FolderOpener.h"
#include "framework/platform/Trash.h"

#include <memory>

namespace vorn
{

/** The platform services the preset library uses (documents folder, trash, file browser, file writer), held
    together so that an owner keeps them alive as long as it needs them. */
struct PresetPlatform
{
    std::shared_ptr<DocumentsFolder> documents;
    std::shared_ptr<Trash> trash;
    std::shared_ptr<FolderOpener> folderOpener;
    std::shared_ptr<FileWriter> writer;

    /** The desktop's own: the freedesktop documents folder and trash, xdg-open and the system's file calls. */
    static PresetPlatform system();

    /** What new instances get: the system's, unless a host of the framework (a test program, say) has
        put another in place. Message thread. */
    static PresetPlatform getDefault();
    static void setDefault (PresetPlatform platform);

    /** This platform with every missing service taken from the system's. */
    PresetPlatform complete() const;
};

} // namespace vorn
