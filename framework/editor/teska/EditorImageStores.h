#pragma once

#include "framework/editor/teska/KnobImageStore.h"
#include "framework/editor/teska/PlateImageCache.h"
#include "framework/editor/teska/RenderedImageStore.h"

#include <juce_events/juce_events.h>

namespace vorn::teska
{

/** The process-wide owner of the stores of rendered pictures the editors share (dials, plates, and the sets of
    decks and plate shadows): every editor of the process draws what the first one rendered. Each store keeps its
    own keys and bounds; this holds them together, so that what all of them keep is noted, given back and counted
    in one place. Created on first use, deleted at shutdown. Message thread only. */
class EditorImageStores final : private juce::DeletedAtShutdown
{
public:
    ~EditorImageStores() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (EditorImageStores)

    KnobImageStore& knobs() noexcept { return knobStore; }
    PlateImageCache& plates() noexcept { return plateStore; }
    RenderedImageStore& renderedSets() noexcept { return renderedStore; }

    /** Notes which stored pictures the open editors draw now: the editor frame calls it as it paints. */
    void noteWhatIsHeld();

    /** Gives back every stored picture that no open editor draws: the editor frame calls it as each editor closes.
        What the closing editor showed when it last painted stays, so that the same window opens again as fast. */
    void releaseUnused();

    /** The bytes the stored pictures take, the copies kept beside them included. */
    juce::int64 bytes() const noexcept;

    /** Empties the stores, as they are before the process opens its first editor. */
    void clear();

private:
    EditorImageStores() = default;

    KnobImageStore knobStore;
    PlateImageCache plateStore;
    RenderedImageStore renderedStore;
};

} // namespace vorn::teska
