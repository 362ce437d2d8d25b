#pragma once

#include "framework/editor/SegmentSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn::teska
{

/** Binds a segment switch to an on/off parameter.

    A one-segment lamp is lit while the parameter is on; a switch of more segments shows index 1 while it is
    on and 0 while it is off. The user's changes go to the parameter as complete gestures, so each is one
    undo step. The attachment replaces the switch's onChange and clears it again when it goes, and holds
    the switch through a safe pointer: the two may be destroyed in either order. Message thread only. */
class SwitchAttachment
{
public:
    SwitchAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                      juce::UndoManager* undoManager);
    ~SwitchAttachment();

    /** The index a switch of n segments shows for the parameter's value in real units (before clamping). */
    static int indexForValue (float value, int numSegments) noexcept;
    /** The parameter value (0 or 1) that the index of a switch of n segments stands for. */
    static float valueForIndex (int index, int numSegments) noexcept;

private:
    /** The switch's onChange while attached; it names its attachment, so the attachment finds its own. */
    struct WriteToParameter
    {
        SwitchAttachment* owner;
        void operator() (int index) const;
    };

    juce::Component::SafePointer<SegmentSwitch> target;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};

} // namespace vorn::teska
