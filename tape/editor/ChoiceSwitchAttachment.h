#pragma once

#include "framework/editor/controls/SegmentAttachment.h"

#include <vector>

namespace tape
{

/** Binds a segment switch to a choice parameter through a table from segment to choice index, so the switch
    can show the choices in an order of its own.

    A choice that no table entry names shows the first segment; a segment past the table's end writes nothing.
    Everything else is the segment attachment's. */
class ChoiceSwitchAttachment : public vorn::teska::SegmentAttachment
{
public:
    ChoiceSwitchAttachment (vorn::teska::SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                            juce::UndoManager* undoManager, std::vector<int> segmentToChoice);
};

} // namespace tape
