/*
 * Provides a minimal AudioProcessor that owns only the parameters passed to it. Tests can then
 * drive those parameters and see their notifications through a real processor. Every other
 * override is empty or returns a fixed value: no audio, MIDI, editor, programs or state.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace testsupport
{

/** A bare processor that only holds the parameters it is given, so that their change gestures reach
    its listeners as a host would see them. */
class ParameterHost : public juce::AudioProcessor
{
public:
    // The fold adds the parameters in argument order, so index i is the i-th argument; release
    // hands each parameter to the processor.
    template <typename... Parameters>
    explicit ParameterHost (std::unique_ptr<Parameters>... parameters)
    {
        (addParameter (parameters.release()), ...);
    }

    juce::RangedAudioParameter& at (int index)
    {
        // The index must name a parameter that derives from RangedAudioParameter.
        return *dynamic_cast<juce::RangedAudioParameter*> (getParameters()[index]);
    }

    const juce::String getName() const override { return "Host"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

} // namespace testsupport
