#pragma once

#include "framework/processor/ParameterRules.h"
#include "framework/processor/StateOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <map>
#include <optional>

namespace vorn
{

/** Two settings of the effect, A and B, to switch between and compare.

    The setting in use is the current parameter values; the other one is kept as a snapshot. A switch
    stores the slot it leaves, fills an empty target with the same setting (so the first switch changes
    nothing audible) and applies the target under the undo transaction "A/B switch". The switch is one step
    of the history: its gestures (one per parameter, as the host sees them) all join that transaction, and so
    do the slots and the active index, so one undo gives back the slot that was left whole. Bypass is never
    touched.

    setActive and copyToOther run on the message thread; restoreFromState and createStateTree run on
    whichever thread the host uses for the state. The lock guards the slots and the active index only:
    the target is applied outside it. A state restore wins over a switch it lands in: the switch writes
    nothing more once the restore has begun, the parameter it wrote last gets the restored value again, and
    the restore's slots and index stand. A switch that begins while a restore is under way does nothing.
    Change messages reach listeners asynchronously.
*/
class ABCompare : public juce::ChangeBroadcaster
{
public:
    /** Switches are transactions of that undo history, whose steps the owner records; the product's rules go
        with every snapshot. */
    ABCompare (juce::AudioProcessorValueTreeState& state, juce::UndoManager& undoManager, StateOwner& owner,
               ParameterRules rules);

    /** The slot in use: 0 (A) or 1 (B). */
    int getActive() const;

    /** Switches to slot A (0) or B (1); other indices are clamped. Does nothing for the active slot. */
    void setActive (int index);

    /** Copies the current setting into the slot that is not active; the parameters do not change. */
    void copyToOther();

    /** Called by the state reader before it sets the parameters of a restored state, with the normalised
        value it gives each parameter (by ID): a switch under way stops writing, and puts back the restored
        value of a parameter it may have written over. */
    void beginRestore (std::map<juce::String, float> restoredValues);

    /** Takes the A/B part of a restored state: an "AB_COMPARE" tree, or an invalid tree for none. */
    void restoreFromState (const juce::ValueTree& tree);

    /** The A/B part of the saved state: an "AB_COMPARE" tree with the active index and a copy of the
        inactive slot's snapshot, when there is one. */
    juce::ValueTree createStateTree() const;

private:
    /** The slots and the active index at one moment. */
    struct Slots
    {
        juce::ValueTree trees[2];
        int active = 0;
    };

    /** A switch whose slots are ready: the setting to apply, the restore count it was prepared under, and the
        slots as they were before it. */
    struct PendingSwitch
    {
        juce::ValueTree target;
        std::uint64_t restoresBefore = 0;
        Slots before;
    };

    /** Stores the slot being left and fills an empty target; nothing for the active slot. */
    std::optional<PendingSwitch> prepareSwitch (int index);
    bool restoreLandedSince (std::uint64_t restoresBefore) const;
    /** Applies the target until a restore begins; returns the parameter written last, if any. */
    juce::RangedAudioParameter* applyUnlessRestored (const PendingSwitch& pending);
    /** Makes the slot active, or, when a restore landed meanwhile, gives back its value to the last write. */
    void finishSwitch (int index, std::uint64_t restoresBefore, juce::RangedAudioParameter* lastWritten);
    /** Adds the change of slots from `before` to what they are now to the switch's undo transaction. */
    void recordSlotStep (Slots before);
    /** Undo and redo of a switch: puts the slots back as they were on one side of it. */
    void setSlots (const Slots& slotsToSet);

    juce::AudioProcessorValueTreeState* valueTreeState;
    juce::UndoManager& undoManager;
    StateOwner& owner;
    const ParameterRules rules;
    juce::ValueTree slots[2];
    int active = 0;
    juce::CriticalSection lock;

    // Counts the state restores, so a switch or copy can tell that one landed while it worked unlocked.
    std::uint64_t restoreCount = 0;
    // Restores begun (beginRestore) whose slots have not arrived yet (restoreFromState).
    int restoresUnderWay = 0;
    // What the latest restore gave each parameter, normalised.
    std::map<juce::String, float> restored;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABCompare)
};

} // namespace vorn
