#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{

class VornProcessor;

/** The version of the saved state this build writes; older blocks are migrated up to it when read. */
constexpr int currentStateVersion = 1;

/** Writes the processor's saved state: a copy of its "VORN_STATE" tree with "stateVersion", "savedBy"
    and the "AB_COMPARE" part added, as JUCE's binary XML block. Safe on the host's state thread: it
    touches no undo history and holds the A/B lock only while that part is built. */
void writeSavedState (VornProcessor& processor, juce::MemoryBlock& destination);

/** Restores a block written by writeSavedState (or an older version of it). A block that does not parse,
    whose root is not "VORN_STATE" (in any case), or that names none of the product's own parameters (the
    state of another product of the family) changes nothing and returns false. Parameters the block lacks,
    or holds as no finite number, take their defaults; root attributes the live tree does not carry are
    dropped. The parameters take their values at once; off the message thread the live tree follows when
    the message thread next runs, and the state's readers see the restored root meanwhile. */
bool readSavedState (VornProcessor& processor, const void* data, int sizeInBytes);

/** Makes the live tree hold a state that a restore on another thread left waiting; nothing when none
    waits. Message thread only: the processor calls it from a message the restore posted. */
void takeOverWaitingState (VornProcessor& processor);

} // namespace vorn
