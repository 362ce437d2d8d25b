#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace vorn
{

/** One undo step of the processor's history: moves a value from "before" to "after" (redo) and back.

    The step records a change that has already happened, so the undo manager's first perform does
    nothing. Steps never touch the parameter-state tree themselves (the tree follows the parameters under
    its own lock), so undo and redo on the message thread cannot collide with a host saving the state on
    another thread. Every step belongs to one generation of the state: once the host restores a state the
    generation moves on, and older steps refuse to act, which makes the undo manager drop the history
    before they could bring back a setting from before the restore.
*/
class ProcessorUndoAction : public juce::UndoableAction
{
public:
    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 16; }

protected:
    ProcessorUndoAction (const std::atomic<juce::uint32>* generation, bool alreadyDone);

    virtual void moveTo (bool after) = 0;
    bool isStale() const noexcept;

    const std::atomic<juce::uint32>* generation;
    juce::uint32 createdIn;

private:
    bool skipNextPerform;
};

/** A parameter's normalised value: before and after one change (a gesture, a kept value put back). */
class ParameterUndoAction final : public ProcessorUndoAction
{
public:
    ParameterUndoAction (juce::RangedAudioParameter& parameter, float before, float after,
                         const std::atomic<juce::uint32>* generation, bool alreadyDone = true);

    /** A drag's changes of one parameter within one transaction become one step. */
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

private:
    void moveTo (bool after) override;

    juce::RangedAudioParameter& parameter;
    float before, after;
};

/** A step that sets processor state which is not a parameter (the flags of the editor's bypass, the A/B slots). */
class FlagsUndoAction final : public ProcessorUndoAction
{
public:
    FlagsUndoAction (std::function<void (bool after)> apply, const std::atomic<juce::uint32>* generation);

private:
    void moveTo (bool after) override { apply (after); }

    std::function<void (bool)> apply;
};

} // namespace vorn
