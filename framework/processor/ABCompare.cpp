#include "framework/processor/ABCompare.h"

#include "framework/processor/Snapshot.h"
#include "framework/processor/StateIDs.h"

#include <cmath>
#include <optional>

namespace vorn
{

ABCompare::ABCompare (juce::AudioProcessorValueTreeState& state, juce::UndoManager& undo, StateOwner& stateOwner,
                      ParameterRules productRules)
    : valueTreeState (&state)
    , undoManager (undo)
    , owner (stateOwner)
    , rules (std::move (productRules))
{
}

int ABCompare::getActive() const
{
    const juce::ScopedLock sl (lock);
    return active;
}

void ABCompare::setActive (int index)
{
    index = juce::jlimit (0, 1, index);
    const auto pending = prepareSwitch (index);

    if (! pending.has_value())
        return;

    undoManager.beginNewTransaction ("A/B switch");

    // A state the host restored while the slots were being prepared stands: the switch writes nothing.
    if (! restoreLandedSince (pending->restoresBefore))
    {
        const GroupedChanges group (owner);
        auto* lastWritten = applyUnlessRestored (*pending);
        finishSwitch (index, pending->restoresBefore, lastWritten);

        if (! restoreLandedSince (pending->restoresBefore))
            recordSlotStep (pending->before);
    }

    sendChangeMessage();
}

std::optional<ABCompare::PendingSwitch> ABCompare::prepareSwitch (int index)
{
    const juce::ScopedLock sl (lock);

    // A restore under way stands whatever it lands on: a switch that begins meanwhile writes nothing.
    if (index == active || restoresUnderWay > 0)
        return std::nullopt;

    // The trees are replaced, never changed where they are, so holding them keeps the slots as they were.
    const Slots before{ { slots[0], slots[1] }, active };
    slots[active] = captureSnapshot (*valueTreeState, rules);

    if (! slots[index].isValid())
        slots[index] = slots[active].createCopy();

    return PendingSwitch{ slots[index], restoreCount, before };
}

bool ABCompare::restoreLandedSince (std::uint64_t restoresBefore) const
{
    const juce::ScopedLock sl (lock);
    return restoreCount != restoresBefore;
}

juce::RangedAudioParameter* ABCompare::applyUnlessRestored (const PendingSwitch& pending)
{
    // Each write is a host callback, made outside the lock; before each one the switch makes sure that no
    // restore has begun since it started.
    juce::RangedAudioParameter* lastWritten = nullptr;
    applySnapshot (*valueTreeState, pending.target, rules,
                   [this, restoresBefore = pending.restoresBefore, &lastWritten] (juce::RangedAudioParameter& parameter)
                   {
                       const juce::ScopedLock sl (lock);

                       if (restoreCount != restoresBefore)
                           return false;

                       lastWritten = &parameter;
                       return true;
                   });
    return lastWritten;
}

void ABCompare::finishSwitch (int index, std::uint64_t restoresBefore, juce::RangedAudioParameter* lastWritten)
{
    std::optional<float> restoredValue;

    {
        const juce::ScopedLock sl (lock);

        if (restoreCount == restoresBefore)
        {
            active = index;
        }
        else if (lastWritten != nullptr)
        {
            // The restore may have set that parameter just before the switch wrote it.
            if (const auto found = restored.find (lastWritten->getParameterID()); found != restored.end())
                restoredValue = found->second;
        }
    }

    if (restoredValue.has_value())
        writeWithGesture (*lastWritten, *restoredValue);
}

void ABCompare::recordSlotStep (Slots before)
{
    Slots after;

    {
        const juce::ScopedLock sl (lock);
        after = { { slots[0], slots[1] }, active };
    }

    owner.recordStateStep ([this, before = std::move (before), after = std::move (after)] (bool toAfter)
                           { setSlots (toAfter ? after : before); });
}

void ABCompare::setSlots (const Slots& slotsToSet)
{
    {
        const juce::ScopedLock sl (lock);
        slots[0] = slotsToSet.trees[0];
        slots[1] = slotsToSet.trees[1];
        active = slotsToSet.active;
    }

    sendChangeMessage();
}

void ABCompare::copyToOther()
{
    std::uint64_t restoresBefore = 0;

    {
        const juce::ScopedLock sl (lock);
        restoresBefore = restoreCount;
    }

    auto snapshot = captureSnapshot (*valueTreeState, rules);

    {
        const juce::ScopedLock sl (lock);

        if (restoreCount == restoresBefore)
            slots[1 - active] = std::move (snapshot);
    }

    sendChangeMessage();
}

void ABCompare::beginRestore (std::map<juce::String, float> restoredValues)
{
    const juce::ScopedLock sl (lock);
    ++restoreCount;
    ++restoresUnderWay;
    restored = std::move (restoredValues);
}

void ABCompare::restoreFromState (const juce::ValueTree& tree)
{
    {
        const juce::ScopedLock sl (lock);
        ++restoreCount;
        restoresUnderWay = juce::jmax (0, restoresUnderWay - 1);
        slots[0] = {};
        slots[1] = {};
        active = 0;

        if (tree.hasType (StateIDs::abCompare))
        {
            // Read as a number rather than an int, so no stored text can overflow on the way to 0..1.
            const auto stored = static_cast<double> (tree.getProperty (StateIDs::active, 0));
            active = std::isfinite (stored) && stored >= 1.0 ? 1 : 0;

            if (tree.getNumChildren() > 0)
                slots[1 - active] = tree.getChild (0).createCopy();
        }
    }

    sendChangeMessage();
}

juce::ValueTree ABCompare::createStateTree() const
{
    juce::ValueTree tree (StateIDs::abCompare);
    const juce::ScopedLock sl (lock);
    tree.setProperty (StateIDs::active, active, nullptr);

    if (slots[1 - active].isValid())
        tree.appendChild (slots[1 - active].createCopy(), nullptr);

    return tree;
}

} // namespace vorn
