#pragma once

#include "framework/platform/AppDataFolder.h"

namespace testsupport
{

/** A maker's folder inside a fresh temporary directory, removed again with the object. Nothing is
    created until a test writes there. */
class TemporaryAppDataFolder final : public vorn::AppDataFolder
{
public:
    TemporaryAppDataFolder()
        : root (
            juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getNonexistentChildFile (
                    "AppData-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), {}, false))
    {
    }

    ~TemporaryAppDataFolder() override { root.deleteRecursively(); }

    juce::File getFolder() const override { return root.getChildFile (makerFolderName); }

private:
    juce::File root;
};

} // namespace testsupport
