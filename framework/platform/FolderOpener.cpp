#include "framework/platform/FolderOpener.h"

namespace vorn
{

XdgFolderOpener::~XdgFolderOpener()
{
    reapFinished();
}

bool XdgFolderOpener::openFolder (const juce::File& folder)
{
    reapFinished();

    if (! folder.isDirectory())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (juce::StringArray{ "xdg-open", folder.getFullPathName() }, 0))
        return false;

    launched.push_back (std::move (process));
    return true;
}

void XdgFolderOpener::reapFinished()
{
    // isRunning() collects the exit status of a finished child, so none is left behind as a zombie.
    launched.erase (std::remove_if (launched.begin(), launched.end(), [] (auto& p) { return ! p->isRunning(); }),
                    launched.end());
}

} // namespace vorn
