#pragma once

#include "framework/editor/controls/SegmentAttachment.h"

namespace vorn::teska
{

/** Binds a segment switch to an on/off parameter.

    A one-segment lamp is lit while the parameter is on; a switch of more segments shows index 1 while it is
    on and 0 while it is off. Everything else is the segment attachment's. */
class SwitchAttachment : public SegmentAttachment
{
public:
    SwitchAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                      juce::UndoManager* undoManager);

    /** The index a switch of n segments shows for the parameter's value in real units (before clamping). */
    static int indexForValue (float value, int numSegments) noexcept;
    /** The parameter value (0 or 1) that the index of a switch of n segments stands for. */
    static float valueForIndex (int index, int numSegments) noexcept;
};

} // namespace vorn::teska
