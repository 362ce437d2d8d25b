/*
 * Builds the segment mapping that the attachment passes to SegmentAttachment: one lambda turns a
 * parameter value into a segment through the table, the other turns a segment back into a choice
 * value. Each lambda holds its own copy of the table.
 */
#include "tape/editor/ChoiceSwitchAttachment.h"

#include <algorithm>

namespace tape
{

namespace
{
/** The position of the first entry naming the value's choice, or 0 when none does. */
int segmentForChoice (const std::vector<int>& segmentToChoice, float value) noexcept
{
    // Rounding makes a value of 1.6 stand for choice 2.
    const auto choice = juce::roundToInt (value);
    const auto found = std::find (segmentToChoice.begin(), segmentToChoice.end(), choice);
    // With the table {2, 0, 1}, value 1 gives segment 2, and value 5 gives segment 0.
    return found == segmentToChoice.end() ? 0 : (int) std::distance (segmentToChoice.begin(), found);
}

vorn::teska::SegmentMapping choiceMapping (const std::vector<int>& table)
{
    return { [table] (float value, int) { return segmentForChoice (table, value); },
             [table] (int segment, int) -> std::optional<float>
             {
                 // A segment outside the table gives no value.
                 if (segment < 0 || segment >= (int) table.size())
                     return std::nullopt;
                 return (float) table[(size_t) segment];
             } };
}
} // namespace

ChoiceSwitchAttachment::ChoiceSwitchAttachment (vorn::teska::SegmentSwitch& segmentSwitch,
                                                juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager,
                                                std::vector<int> segmentToChoice)
    : SegmentAttachment (segmentSwitch, parameter, undoManager, choiceMapping (segmentToChoice))
{
}

} // namespace tape
