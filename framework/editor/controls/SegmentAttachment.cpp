#include "framework/editor/controls/SegmentAttachment.h"

namespace vorn::teska
{

void SegmentAttachment::WriteToParameter::operator() (int segment) const
{
    if (auto* s = owner->target.getComponent())
        if (const auto value = owner->mapping.valueForSegment (segment, s->getNumSegments()))
            owner->attachment.setValueAsCompleteGesture (*value);
}

SegmentAttachment::SegmentAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                                      juce::UndoManager* undoManager, SegmentMapping segmentMapping)
    : target (&segmentSwitch)
    , mapping (std::move (segmentMapping))
    , attachment (
          parameter,
          [this] (float value)
          {
              if (auto* s = target.getComponent())
                  s->setIndexSilently (mapping.segmentForValue (value, s->getNumSegments()));
          },
          undoManager)
{
    segmentSwitch.onChange = WriteToParameter{ this };
    // Read here as well: off the message thread the attachment's first value comes later.
    segmentSwitch.setIndexSilently (
        mapping.segmentForValue (parameter.convertFrom0to1 (parameter.getValue()), segmentSwitch.getNumSegments()));
    attachment.sendInitialUpdate();
}

SegmentAttachment::~SegmentAttachment()
{
    // Only our own callback is taken away: a binder that replaced it keeps its own.
    if (auto* s = target.getComponent())
        if (auto* write = s->onChange.target<WriteToParameter>(); write != nullptr && write->owner == this)
            s->onChange = nullptr;
}

} // namespace vorn::teska
