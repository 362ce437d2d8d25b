#pragma once

#include "framework/platform/AppDataFolder.h"

#include <juce_events/juce_events.h>

namespace vorn
{

/** What is known about newer versions of the product, and what the user did about it. */
struct UpdateInfo
{
    juce::String announcedVersion; ///< the newest announced version: a version text, or empty
    juce::String notes;            ///< release notes that came with the announced version
    int major = 0;                 ///< the major version number that came with the announcement
    juce::String dismissedVersion; ///< the announced version the user dismissed last, or empty
};

/** True when the text is a version: at most 20 characters, split at "." into 1, 2 or 3 parts, each part
    1 to 6 of the digits 0 to 9. */
bool isValidVersion (const juce::String& text);

/** Compares two versions part by part as numbers, up to the third part (a missing part counts as 0):
    -1 when a is lower, 1 when it is higher, 0 when they are equal. Leading zeros do not matter, and
    parts of any length compare exactly. A part's number is its leading run of digits.
*/
int compareVersions (const juce::String& a, const juce::String& b);

/** Decides whether the user should be told that a newer version of the product exists.

    It keeps the newest announced version with its notes and the version the user last dismissed; both
    only ever move forwards, and text that is not a version never replaces anything. A dismissal is kept
    in the maker's settings file, and a new notice reads it back, so a dismissed notice stays hidden
    across runs until a higher version is announced. Delivering announcements and showing the notice are
    left to the owner, which hears of a dismissal as a change message.

    Every call may come from any thread; the information is guarded by a lock, and the settings file is
    written outside it.
*/
class UpdateNotice : public juce::ChangeBroadcaster
{
public:
    /** What to show, if anything. When nothing is to be shown the texts are empty and sameMajor is true. */
    struct Availability
    {
        bool available = false;
        juce::String version;
        juce::String notes;
        bool sameMajor = true; ///< the running major version is at least the announced major number
    };

    /** Keeps its lasting information in the settings file of the given folder, and starts from what an
        earlier run stored there (merged, so a missing or damaged file simply means nothing known). The
        running version is the product's own (ProductInfo::version). */
    UpdateNotice (const AppDataFolder& settingsFolder, const juce::String& runningVersion);

    /** Takes in whichever of the incoming versions is valid and newer than the one held. */
    void merge (const UpdateInfo& incoming);

    /** The user dismisses the notice: the announced version becomes the dismissed one, is stored for later
        runs and announced to listeners. Does nothing while no valid version is announced. */
    void dismiss();

    /** Whether a notice is to be shown, and what it says. */
    Availability isAvailable() const;

    const juce::String& getRunningVersion() const noexcept { return runningVersion; }

private:
    void store (const UpdateInfo& toStore) const;

    const juce::File settingsFile;
    const juce::String runningVersion;

    juce::CriticalSection lock;
    UpdateInfo info;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateNotice)
};

} // namespace vorn
