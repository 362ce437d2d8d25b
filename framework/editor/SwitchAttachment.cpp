#include "framework/editor/SwitchAttachment.h"

namespace vorn::teska
{

int SwitchAttachment::indexForValue (float value, int numSegments) noexcept
{
    const auto on = value >= 0.5f ? 1 : 0;
    return numSegments == 1 ? on - 1 : on;
}

float SwitchAttachment::valueForIndex (int index, int numSegments) noexcept
{
    const auto on = numSegments == 1 ? index == 0 : index == 1;
    return on ? 1.0f : 0.0f;
}

void SwitchAttachment::WriteToParameter::operator() (int index) const
{
    if (auto* s = owner->target.getComponent())
        owner->attachment.setValueAsCompleteGesture (valueForIndex (index, s->getNumSegments()));
}

SwitchAttachment::SwitchAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                                    juce::UndoManager* undoManager)
    : target (&segmentSwitch)
    , attachment (
          parameter,
          [this] (float value)
          {
              if (auto* s = target.getComponent())
                  s->setIndexSilently (indexForValue (value, s->getNumSegments()));
          },
          undoManager)
{
    segmentSwitch.onChange = WriteToParameter{ this };
    // Read here as well: off the message thread the attachment's first value comes later.
    segmentSwitch.setIndexSilently (
        indexForValue (parameter.convertFrom0to1 (parameter.getValue()), segmentSwitch.getNumSegments()));
    attachment.sendInitialUpdate();
}

SwitchAttachment::~SwitchAttachment()
{
    // Only our own callback is taken away: a binder that replaced it keeps its own.
    if (auto* s = target.getComponent())
        if (auto* write = s->onChange.target<WriteToParameter>(); write != nullptr && write->owner == this)
            s->onChange = nullptr;
}

} // namespace vorn::teska
