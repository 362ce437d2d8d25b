#pragma once

#include "tape/processor/HysteresisState.h"
#include "tape/processor/PathFeed.h"
#include "tape/processor/SwitchableOversampler.h"
#include "tape/processor/TapeChunk.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace tape
{

/** The Vintage saturation path: its oversampler with the two channels' hysteresis between the two
    halves, the bias it runs at, the dry twin that runs the dry through the same filters, the chunk
    buffers of both, and the catch-up that brings the path up to date when it starts again while the
    Modern path plays.

    Only prepare allocates (the oversamplers and buffers); everything else is noexcept and safe on the
    audio thread.
*/
class VintagePath
{
public:
    /** Builds all four factors of both oversamplers and the chunk buffers for two channels and maxChunk
        samples. */
    void prepare (int maxChunk);
    void reset() noexcept;

    /** A new factor for the path and its twin (the larger of the Quality index and the path's minimum);
        when it changes, the hysteresis is seeded again at the bias and a catch-up under way starts over. */
    void setFactorIndex (int index) noexcept;
    int getFactorIndex() const noexcept { return vintageOversampler.getFactorIndex(); }

    /** Latency of the path at factor index k, in host samples (any thread). */
    int getLatencySamples (int k) const noexcept { return vintageOversampler.getLatencySamples (k); }

    /** The stored samples the path has still to replay before it is level with the input: its backlog
        while it catches up, else the whole history of historyFill samples. */
    int samplesBehind (int historyFill) const noexcept { return vintageCatchingUp ? vintageBacklog : historyFill; }

    /** A switch that no longer starts the path drops a catch-up under way. */
    void dropCatchUp() noexcept { vintageCatchingUp = false; }

    /** One chunk's share of a catch-up, at the chunk's bias. */
    void catchUp (const TapeChunk& chunk, const PathFeed& feed) noexcept;

    /** The path's first audible chunk: what is left of its history (all of it when it starts at once),
        then its dry twin from the dry history unless that kept in step. */
    void start (const TapeChunk& chunk, const PathFeed& feed) noexcept;

    /** The chunk's wet through the path into getWet(). */
    void saturate (const juce::AudioBuffer<float>& wetBuffer, const TapeChunk& chunk) noexcept;

    /** The chunk's dry through the twin into getDryTwin(). */
    void runDryTwin (const juce::AudioBuffer<float>& dryBuffer, int numSamples) noexcept;

    const juce::AudioBuffer<float>& getWet() const noexcept { return vintageBuffer; }
    const juce::AudioBuffer<float>& getDryTwin() const noexcept { return vintageDryBuffer; }

    bool isCatchingUp() const noexcept { return vintageCatchingUp; }

    /** Integration sub-steps the hysteresis has taken, and field updates it was given, over both
        channels since construction (priming replays included). Audio thread only. */
    std::uint64_t getHysteresisSubSteps() const noexcept
    {
        return hysteresis[0].getSubStepCount() + hysteresis[1].getSubStepCount();
    }
    std::uint64_t getHysteresisSteps() const noexcept
    {
        return hysteresis[0].getStepCount() + hysteresis[1].getStepCount();
    }

    /** Samples replayed through the path and its dry twin since construction, for tests (audio thread). */
    std::uint64_t getReplayed() const noexcept { return replayedVintage; }
    std::uint64_t getReplayedTwin() const noexcept { return replayedVintageTwin; }

private:
    void restartVintagePath (float bias, int numSamples, const PathFeed& feed) noexcept;
    void replayVintageShare (int share, int fromChunk, const PathFeed& feed) noexcept;
    void primeVintagePath (int fromNewest, int count, const PathFeed& feed) noexcept;
    void primeVintageDryTwin (int fromNewest, int count, const PathFeed& feed) noexcept;
    void seedHysteresis (float bias) noexcept;
    void processVintage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float bias) noexcept;

    SwitchableOversampler vintageOversampler, vintageDryOversampler;
    juce::AudioBuffer<float> vintageBuffer, vintageDryBuffer;

    HysteresisState hysteresis[2];
    float vintageBias = 0.0f;

    // The backlog counts the stored samples the catch-up has still to replay, the newest last. The dry
    // twin replays in step with the path where the crossfade's first chunk could not afford its whole
    // history.
    bool vintageCatchingUp = false, vintageTwinInStep = false;
    int vintageBacklog = 0;

    std::uint64_t replayedVintage = 0, replayedVintageTwin = 0;
};

} // namespace tape
