#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace vorn
{

/** Shows a folder in the desktop's file browser. Message thread. */
class FolderOpener
{
public:
    virtual ~FolderOpener() = default;

    /** True when the file browser was asked to open the folder. */
    virtual bool openFolder (const juce::File& folder) = 0;
};

/** Starts "xdg-open" with the folder's path as its one argument, without a shell, so no character of the
    path is ever interpreted. Finished launches are reaped at the next call and on destruction. */
class XdgFolderOpener : public FolderOpener
{
public:
    XdgFolderOpener() = default;
    ~XdgFolderOpener() override;

    bool openFolder (const juce::File& folder) override;

private:
    void reapFinished();

    std::vector<std::unique_ptr<juce::ChildProcess>> launched;

    JUCE_DECLARE_NON_COPYABLE (XdgFolderOpener)
};

} // namespace vorn
