#pragma once

#include <juce_core/juce_core.h>

namespace vorn::teska
{

/** The process-wide stores of rendered pictures the editors share (plates, dials, decks and plate shadows), taken
    together. Message thread only. */
namespace editorImageStores
{
/** Notes which stored pictures the open editors draw now: the editor frame calls it as it paints. */
void noteWhatIsHeld();

/** Gives back every stored picture that no open editor draws: the editor frame calls it as each editor closes.
    What the closing editor showed when it last painted stays, so that the same window opens again as fast. */
void releaseUnused();

/** The bytes the stored pictures take, the copies kept beside them included. */
juce::int64 bytes();

/** Empties the stores, as they are before the process opens its first editor. */
void clear();
} // namespace editorImageStores

} // namespace vorn::teska
