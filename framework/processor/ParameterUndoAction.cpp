/*
 * Undo steps that replay an already-made change. Each step records the state generation it was
 * created in and refuses to act once that generation moves on. Subclasses supply only moveTo.
 */
#include "framework/processor/ParameterUndoAction.h"

namespace vorn
{

// Without a generation counter createdIn is 0, and isStale is then always false.
ProcessorUndoAction::ProcessorUndoAction (const std::atomic<juce::uint32>* generationToFollow, bool alreadyDone)
    : generation (generationToFollow)
    , createdIn (generationToFollow != nullptr ? generationToFollow->load() : 0)
    , skipNextPerform (alreadyDone)
{
}

bool ProcessorUndoAction::isStale() const noexcept
{
    return generation != nullptr && generation->load() != createdIn;
}

bool ProcessorUndoAction::perform()
{
    if (isStale())
        return false;

    // The change happened before the step was recorded, so the undo manager's first perform only
    // clears the flag.
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    moveTo (true);
    return true;
}

bool ProcessorUndoAction::undo()
{
    if (isStale())
        return false;

    moveTo (false);
    return true;
}

//==============================================================================
ParameterUndoAction::ParameterUndoAction (juce::RangedAudioParameter& p, float valueBefore, float valueAfter,
                                          const std::atomic<juce::uint32>* generationToFollow, bool alreadyDone)
    : ProcessorUndoAction (generationToFollow, alreadyDone)
    , parameter (p)
    , before (valueBefore)
    , after (valueAfter)
{
}

juce::UndoableAction* ParameterUndoAction::createCoalescedAction (juce::UndoableAction* next)
{
    auto* other = dynamic_cast<ParameterUndoAction*> (next);

    // Only steps of the same parameter and generation merge.
    if (other == nullptr || &other->parameter != &parameter || other->generation != generation
        || other->createdIn != createdIn)
        return nullptr;

    // The merged step keeps the first before and the latest after. It is built as not done, so a
    // later redo moves the value.
    return new ParameterUndoAction (parameter, before, other->after, generation, false);
}

void ParameterUndoAction::moveTo (bool toAfter)
{
    const auto target = toAfter ? after : before;

    // Writing is skipped when the parameter already holds the target, so the host is not notified
    // needlessly.
    if (parameter.getValue() != target)
        parameter.setValueNotifyingHost (target);
}

//==============================================================================
FlagsUndoAction::FlagsUndoAction (std::function<void (bool)> applyFlags,
                                  const std::atomic<juce::uint32>* generationToFollow)
    : ProcessorUndoAction (generationToFollow, true)
    , apply (std::move (applyFlags))
{
}

} // namespace vorn
