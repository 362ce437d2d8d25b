#pragma once

#include "framework/processor/ABCompare.h"
#include "framework/processor/FactoryPreset.h"
#include "framework/processor/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

namespace vorn
{

/** Appends the framework's host bypass parameter ("bypass") to a product's parameter list. */
void addBypassParameter (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters);

/** The audio processor every product of the family derives from.

    It owns the parameter tree (with the host bypass parameter last), the undo history, the preset
    manager and the A/B comparison, and wraps the product's processing in the framework's frame. The
    product implements the hooks (prepareDsp, processDsp, ...) and reports its latency through
    setDspLatency. Host automation never reaches the undo history: only changes inside a change gesture
    made on the message thread are recorded, and overlapping gestures share one transaction.
*/
class VornProcessor : public juce::AudioProcessor, public juce::AudioProcessorListener
{
public:
    struct Options
    {
        bool sidechainInput = false;
        bool monoToStereo = false;
    };

    VornProcessor (std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
                   const juce::String& productWord, std::vector<FactoryPreset> factoryPresets);
    VornProcessor (std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
                   const juce::String& productWord, std::vector<FactoryPreset> factoryPresets, Options options);
    ~VornProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override = 0;
    const juce::String getProgramName (int) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    void changeProgramName (int, const juce::String&) override {}

    //==============================================================================
    // Product hooks.
    virtual void prepareDsp (double sampleRate, int maximumBlockSize) = 0;
    virtual void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) = 0;
    virtual void resetDsp() {}
    virtual bool renderAlignedDry (juce::AudioBuffer<float>& destination, int numChannels, int numSamples);
    virtual void onBypassedBlock (juce::AudioBuffer<float>& main);
    virtual void migrateState (juce::ValueTree& state, int fromVersion);
    /** The latency the product's current parameters imply, or -1 when unknown. Called from both threads. */
    virtual int getDspLatencySamples() { return -1; }

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    //==============================================================================
    /** Called by the product with the latency it now has, in samples. */
    void setDspLatency (int samples);

    float getUiScale() const;
    void setUiScale (float scale);

    /** The editor's equal-loudness bypass: engages bypass with Match on, and back. Returns the new state. */
    bool toggleMatchBypass();

    juce::UndoManager undoManager { 30000, 30 };

protected:
    /** The bus set every product of the family starts from: stereo in and out, and an optional sidechain. */
    static BusesProperties createBusesProperties (bool sidechainInput);

private:
    std::set<int> openGestures;

public:
    juce::AudioProcessorValueTreeState valueTreeState;

private:
    juce::AudioParameterBool* bypassParameter = nullptr;
    bool monoToStereo = false;

public:
    PresetManager presetManager;
    ABCompare abCompare;

    std::atomic<bool> deltaEnabled { false };
    std::atomic<bool> levelMatchEnabled { false };
    bool matchBypassActive = false;
    std::atomic<float> levelMatchGainDb { 0.0f };

protected:
    /** True during the product's first processDsp call after a prepare, reset, pause or bypassed block. */
    bool firstBlockAfterReset = true;

private:
    bool savedLevelMatch = false;
    int currentDspLatency = 0;
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> prepared { false };
    std::atomic<bool> preparing { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornProcessor)
};

} // namespace vorn
