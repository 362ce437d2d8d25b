#include "tape/editor/ChoiceSwitchAttachment.h"

#include <algorithm>

namespace tape
{

int ChoiceSwitchAttachment::segmentForValue (float value) const noexcept
{
    const auto choice = juce::roundToInt (value);
    const auto found = std::find (segmentToChoice.begin(), segmentToChoice.end(), choice);
    return found == segmentToChoice.end() ? 0 : (int) std::distance (segmentToChoice.begin(), found);
}

void ChoiceSwitchAttachment::WriteToParameter::operator() (int segment) const
{
    const auto& table = owner->segmentToChoice;
    if (segment >= 0 && segment < (int) table.size())
        owner->attachment.setValueAsCompleteGesture ((float) table[(size_t) segment]);
}

ChoiceSwitchAttachment::ChoiceSwitchAttachment (vorn::teska::SegmentSwitch& segmentSwitch,
                                                juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager,
                                                std::vector<int> table)
    : target (&segmentSwitch)
    , segmentToChoice (std::move (table))
    , attachment (
          parameter,
          [this] (float value)
          {
              if (auto* s = target.getComponent())
                  s->setIndexSilently (segmentForValue (value));
          },
          undoManager)
{
    segmentSwitch.onChange = WriteToParameter{ this };
    // Read here as well: off the message thread the attachment's first value comes later.
    segmentSwitch.setIndexSilently (segmentForValue (parameter.convertFrom0to1 (parameter.getValue())));
    attachment.sendInitialUpdate();
}

ChoiceSwitchAttachment::~ChoiceSwitchAttachment()
{
    // Only our own callback is taken away: a binder that replaced it keeps its own.
    if (auto* s = target.getComponent())
        if (auto* write = s->onChange.target<WriteToParameter>(); write != nullptr && write->owner == this)
            s->onChange = nullptr;
}

} // namespace tape
