#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{

/** Two settings of the effect, A and B, to switch between. */
class ABCompare : public juce::ChangeBroadcaster
{
public:
    explicit ABCompare (juce::AudioProcessorValueTreeState& state);

    int getActive() const;

private:
    juce::AudioProcessorValueTreeState* valueTreeState;
    juce::ValueTree slots[2];
    int active = 0;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABCompare)
};

} // namespace vorn
