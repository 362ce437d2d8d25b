/*
 * Keeps the process-wide default platform in a function-local static and fills any missing service
 * from a fresh system platform. setDefault replaces the stored one wholesale; getDefault hands out
 * a completed copy, so a partly filled default still yields all four services.
 */
#include "framework/platform/PresetPlatform.h"

namespace vorn
{

namespace
{
PresetPlatform& defaultPlatform()
{
    // Starts as the system's, built on first use, even by setDefault.
    static PresetPlatform platform = PresetPlatform::system();
    return platform;
}
} // namespace

PresetPlatform PresetPlatform::system()
{
    return { std::make_shared<XdgDocumentsFolder>(), std::make_shared<FreedesktopTrash>(),
             std::make_shared<XdgFolderOpener>(), std::make_shared<SystemFileWriter>() };
}

PresetPlatform PresetPlatform::getDefault()
{
    return defaultPlatform().complete();
}

void PresetPlatform::setDefault (PresetPlatform platform)
{
    defaultPlatform() = std::move (platform);
}

PresetPlatform PresetPlatform::complete() const
{
    if (documents != nullptr && trash != nullptr && folderOpener != nullptr && writer != nullptr)
        return *this;

    auto filled = *this;
    // A whole system platform is built even when only one service is missing.
    auto systemPlatform = system();

    if (filled.documents == nullptr)
        filled.documents = systemPlatform.documents;

    if (filled.trash == nullptr)
        filled.trash = systemPlatform.trash;

    if (filled.folderOpener == nullptr)
        filled.folderOpener = systemPlatform.folderOpener;

    if (filled.writer == nullptr)
        filled.writer = systemPlatform.writer;

    return filled;
}

} // namespace vorn
