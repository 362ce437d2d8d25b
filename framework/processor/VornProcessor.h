#pragma once

#include "framework/platform/Clock.h"
#include "framework/processor/ABCompare.h"
#include "framework/processor/AlignedBypass.h"
#include "framework/processor/Declicker.h"
#include "framework/processor/DeltaMix.h"
#include "framework/processor/FactoryPreset.h"
#include "framework/processor/LevelMatcher.h"
#include "framework/processor/LevelMeterSource.h"
#include "framework/processor/PresetManager.h"
#include "framework/processor/ProductInfo.h"
#include "framework/processor/RestartDetector.h"
#include "framework/processor/StateOwner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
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

    The frame (prepareToPlay, processBlock) keeps a dry copy of the input delayed by the product's
    latency, crossfades between it and the processed signal for the host bypass, hides the product's
    start-up and latency changes behind short mutes and dips, matches loudness ("Match"), plays processed
    minus dry ("Delta"), restarts the product after a host reset or a pause in the stream and removes the
    click of the restart, cleans the input of NaN, infinities and huge values, and feeds the meters.
    processBlock takes no lock and allocates only for a block longer than any before since prepareToPlay.
*/
class VornProcessor : public juce::AudioProcessor, public juce::AudioProcessorListener, public StateOwner
{
public:
    struct Options
    {
        bool sidechainInput = false;
        bool monoToStereo = false;
    };

    VornProcessor (ProductInfo product, std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
                   const juce::String& productWord, std::vector<FactoryPreset> factoryPresets);
    VornProcessor (ProductInfo product, std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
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
    /** Called by the product with the latency it now has, in samples: from prepareDsp, and from
        processDsp on the audio thread. The dry path follows at once, or with a crossfade while the dry is
        audible; the host hears of it when the product's parameters agree (or give no figure). */
    void setDspLatency (int samples);

    /** The clock the frame reads to notice pauses between blocks; the system's by default. Set it only
        while no block is being processed; it must outlive the processor's use of it. */
    void setClock (Clock& newClock) noexcept { clock = &newClock; }

    /** The product's name, version, maker and parameter rules, as it handed them over. */
    const ProductInfo& getProduct() const noexcept { return product; }

    /** The editor's scale factor from the state; 1.0 when absent or not a usable number. */
    float getUiScale() const;
    void setUiScale (float scale);

    /** A property of the state's root ("presetName", "uiScale", "teskaFinish", ...). The host may save or
        restore the state on any thread, so the root is read and written only under the state lock; a read
        sees a restore at once, even one whose tree the message thread has yet to take over. Writes go
        without undo, on the message thread only. */
    juce::var getStateProperty (const juce::Identifier& name, const juce::var& fallback = {}) const override;
    bool hasStateProperty (const juce::Identifier& name) const;
    void setStateProperty (const juce::Identifier& name, const juce::var& value) override;
    RestoredValues getRestoredValues() const override;
    bool setStatePropertyUnlessRestored (const juce::Identifier& name, const juce::var& value,
                                         std::uint64_t restoresBegun) override;

    /** Adds a change that has already happened to the current undo transaction (message thread only). */
    void recordParameterStep (juce::RangedAudioParameter& parameter, float before, float after) override;
    void recordStateStep (std::function<void (bool after)> apply) override;

    void beginGroupedChanges() override;
    void endGroupedChanges() override;

    /** The editor's equal-loudness bypass: engages bypass with Match on, and back. Returns the new state. */
    bool toggleMatchBypass();

    juce::UndoManager undoManager{ 30000, 30 };

private:
    friend void writeSavedState (VornProcessor&, juce::MemoryBlock&);
    friend bool readSavedState (VornProcessor&, const void*, int);
    friend void takeOverWaitingState (VornProcessor&);

    /** Guards the live state tree's root, and the restored state waiting for it, against a save or restore
        on the host's thread. Held only while the tree is copied or taken over, or one of its root properties
        is read or written. */
    juce::CriticalSection stateLock;
    /** A state restored on another thread, waiting for the message thread to take it into the live tree
        (invalid when none waits). The parameter tree writes the parameters into the live tree on its
        message-thread timer under a lock of its own, which no one else can take: so only the message
        thread changes that tree, and until it has, every reader of the state reads this one. */
    juce::ValueTree waitingState;
    /** The restores begun so far and what the latest gives the parameters (state lock held). */
    RestoredValues restored;
    /** Moves on with every restore: undo steps from before it no longer act. */
    std::atomic<juce::uint32> stateGeneration{ 0 };

    /** What a restore on a host thread leaves to the message thread: clearing the history, taking over the
        live tree. */
    struct MessageThreadTask : juce::AsyncUpdater
    {
        std::function<void()> run;
        void handleAsyncUpdate() override { run(); }
    };
    MessageThreadTask historyClearer, stateTakeover;

    /** Called by the state reader once the new state stands: old undo steps go. */
    void forgetHistoryAfterRestore();
    /** The root that the state's readers see: the waiting restored state when there is one (state lock held). */
    const juce::ValueTree& stateRoot() const;

    /** The host hears of latency on the message thread only: setLatencySamples takes JUCE's listener lock
        and makes the wrapper post a message. The audio thread publishes the figure here and this timer
        passes it on; the frame hides the change from the ears meanwhile. */
    struct LatencyReporter : juce::Timer
    {
        std::function<void()> report;
        void timerCallback() override { report(); }
    };
    LatencyReporter latencyReporter;
    /** Latency waiting for the message thread to report it; -1 for none. */
    std::atomic<int> latencyForHost{ -1 };
    /** The latency last reported to the host, readable on the audio thread. */
    std::atomic<int> hostLatency{ 0 };
    /** Restores under way: a latency they imply reaches the host after them, through the timer. */
    std::atomic<int> restoring{ 0 };

    /** Tells the host (through JUCE's base) the latency the dry path really applies. */
    void reportLatencyToHost (int samples);

protected:
    /** The bus set every product of the family starts from: stereo in and out, and an optional sidechain. */
    static BusesProperties createBusesProperties (bool sidechainInput);

    /** The clock the frame reads; products take their own time stamps from it too. */
    const Clock& getClock() const noexcept { return *clock; }

private:
    std::set<int> openGestures;
    /** Depth of the bulk writes under way (message thread only): their gestures open no transaction. */
    int groupedChanges = 0;
    /** Per parameter index, the last finite normalised value it announced: what a non-finite value from
        the host is replaced by. Written from either thread. */
    std::unique_ptr<std::atomic<float>[]> lastFiniteValues;
    /** Puts a parameter that announced a non-finite value back on its last finite one, and says so. */
    void restoreFiniteValue (int parameterIndex);
    /** Normalised value of each parameter with an open gesture, as it stood before its latest change. */
    std::map<int, float> gestureValues;

    const ProductInfo product;

public:
    juce::AudioProcessorValueTreeState valueTreeState;

private:
    juce::AudioParameterBool* bypassParameter = nullptr;
    bool monoToStereo = false;

public:
    PresetManager presetManager;
    ABCompare abCompare;

    LevelMeterSource inputMeter, outputMeter;

private:
    juce::AudioBuffer<float> dryBuffer, auxDryBuffer, sidechainCopy;
    /** Dry delay, bypass ramp, start-up mute and latency dip. */
    AlignedBypass bypass;
    DeltaMix deltaMix;

public:
    std::atomic<bool> deltaEnabled{ false };

private:
    LevelMatcher levelMatcher;

public:
    std::atomic<bool> levelMatchEnabled{ false };
    bool matchBypassActive = false;
    /** The loudness match's gain in dB, published once per processed block. */
    std::atomic<float>& levelMatchGainDb = levelMatcher.levelMatchGainDb;

protected:
    /** Clears the dry path and sets its delay to the current latency at once. */
    void resetDryDelayToLatency() noexcept;

private:
    bool savedLevelMatch = false;
    int currentDspLatency = 0;

protected:
    /** True during the product's first processDsp call after a prepare, reset, pause or bypassed block. */
    bool firstBlockAfterReset = true;

private:
    static constexpr int maxDryDelay = AlignedBypass::maxDelay;

    /** A reset request restarts the product; a pause in a real-time stream does too. */
    void restartIfAsked (juce::uint32 now, juce::int64 position) noexcept;
    /** The product starts again: fresh block, cleared dry path, no mute, window or dip. */
    void restartProduct() noexcept;
    /** The sidechain bus's channels as a view of the host buffer, or null when there are none. */
    juce::AudioBuffer<float>* referToSidechain (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& view,
                                                int numSamples) const noexcept;
    /** A mono input on a stereo output: the input goes to both channels, the sidechain kept safe first. */
    void spreadMonoInput (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>*& sidechain,
                          juce::AudioBuffer<float>& sidechainView, int numSamples);
    /** A block longer than any before: the dry buffers grow (the one allocation on the audio thread). */
    void growDryBuffers (int numSamples);
    /** The block while the processed signal is (partly) heard: the product, then match and crossfade. */
    void processFrameBlock (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain, int numChannels,
                            int numSamples);
    /** Fully bypassed: the aligned dry, with the product not run. */
    void passThroughBlock (juce::AudioBuffer<float>& main, int numChannels, int numSamples);
    bool isBypassed() const noexcept { return bypassParameter->get(); }

    std::atomic<bool> resetRequested{ false };
    RestartDetector restartDetector;
    Declicker declicker;
    std::atomic<bool> prepared{ false };
    std::atomic<bool> preparing{ false };
    Clock* clock = &Clock::system();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornProcessor)
};

} // namespace vorn
