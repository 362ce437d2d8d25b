#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace testing_support
{

/** Counts the change gestures a processor reports to its listeners, as a host would see them. */
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    int total() const
    {
        int n = 0;
        for (auto& [index, count] : begins)
            n += count;
        return n;
    }

    int beginsFor (const juce::String& id) const
    {
        for (auto& [index, count] : begins)
            if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
                p != nullptr && p->getParameterID() == id)
                return count;
        return 0;
    }

    juce::AudioProcessor& processor;
    std::map<int, int> begins, ends;
};

/** A parameter's value in real units. */
inline float realValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

inline float realValue (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    return realValue (*state.getParameter (id));
}

/** Sets a parameter in real units, outside any gesture (as host automation does). */
inline void setRealValue (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

inline void setRealValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    setRealValue (*state.getParameter (id), value);
}

/** The same on a processor of the family, through its parameter tree. */
template <typename Processor>
void setRealValue (Processor& processor, const juce::String& id, float value)
{
    setRealValue (processor.valueTreeState, id, value);
}

} // namespace testing_support
