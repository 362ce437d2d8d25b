/*
 * Supplies the on/off mapping between parameter values and switch indices, and hands it to
 * SegmentAttachment, which does the binding.
 */
#include "framework/editor/controls/SwitchAttachment.h"

namespace vorn::teska
{

int SwitchAttachment::indexForValue (float value, int numSegments) noexcept
{
    // A value of 0.5 or more counts as on; a lamp maps on and off to 0 and -1, any other switch to
    // 1 and 0.
    const auto on = value >= 0.5f ? 1 : 0;
    return numSegments == 1 ? on - 1 : on;
}

float SwitchAttachment::valueForIndex (int index, int numSegments) noexcept
{
    const auto on = numSegments == 1 ? index == 0 : index == 1;
    return on ? 1.0f : 0.0f;
}

SwitchAttachment::SwitchAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                                    juce::UndoManager* undoManager)
    : SegmentAttachment (segmentSwitch, parameter, undoManager,
                         { indexForValue,
                           [] (int index, int numSegments) -> std::optional<float>
                           {
                               // This always returns a value, so every segment writes one; on a
                               // three-segment switch, index 2 writes 0.
                               return valueForIndex (index, numSegments);
                           } })
{
}

} // namespace vorn::teska
