#pragma once

#include "framework/editor/controls/SegmentSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace vorn::teska
{

/** How the segments of a switch stand for a parameter's values in real units. */
struct SegmentMapping
{
    /** The segment a switch of that many segments shows for the value (the switch clamps it). */
    std::function<int (float value, int numSegments)> segmentForValue;
    /** The value the user's choice of a segment writes, or none when the segment stands for no value. */
    std::function<std::optional<float> (int segment, int numSegments)> valueForSegment;
};

/** Binds a segment switch to a parameter through a mapping between segments and values.

    The parameter's changes reach the switch silently; the user's changes go to the parameter as complete
    gestures, so each is one undo step. The attachment replaces the switch's onChange and clears it again
    when it goes, and holds the switch through a safe pointer: the two may be destroyed in either order.
    Message thread only. */
class SegmentAttachment
{
public:
    SegmentAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                       juce::UndoManager* undoManager, SegmentMapping mapping);
    ~SegmentAttachment();

private:
    /** The switch's onChange while attached; it names its attachment, so the attachment finds its own. */
    struct WriteToParameter
    {
        SegmentAttachment* owner;
        void operator() (int segment) const;
    };

    juce::Component::SafePointer<SegmentSwitch> target;
    SegmentMapping mapping;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (SegmentAttachment)
};

} // namespace vorn::teska
