#pragma once

#include "framework/editor/SegmentSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tape
{

/** Binds a segment switch to a choice parameter through a table from segment to choice index, so the switch
    can show the choices in an order of its own.

    A choice that no table entry names shows the first segment. The user's changes go to the parameter as
    complete gestures, so each is one undo step. The attachment replaces the switch's onChange and clears it
    again when it goes, and holds the switch through a safe pointer: the two may be destroyed in either
    order. Message thread only. */
class ChoiceSwitchAttachment
{
public:
    ChoiceSwitchAttachment (vorn::teska::SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                            juce::UndoManager* undoManager, std::vector<int> segmentToChoice);
    ~ChoiceSwitchAttachment();

    /** The segment that shows a parameter value in real units. */
    int segmentForValue (float value) const noexcept;

private:
    /** The switch's onChange while attached; it names its attachment, so the attachment finds its own. */
    struct WriteToParameter
    {
        ChoiceSwitchAttachment* owner;
        void operator() (int segment) const;
    };

    juce::Component::SafePointer<vorn::teska::SegmentSwitch> target;
    std::vector<int> segmentToChoice;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ChoiceSwitchAttachment)
};

} // namespace tape
