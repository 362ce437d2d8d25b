#pragma once

#include "tape/processor/ModernSaturator.h"
#include "tape/processor/PathFeed.h"
#include "tape/processor/SwitchableOversampler.h"
#include "tape/processor/TapeChunk.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace tape
{

/** The Modern saturation path: its oversampler with the saturator between the two halves, the dry twin
    that runs the dry through the same filters, and the catch-up that brings the path up to date when it
    starts again while the Vintage path plays.

    Only prepare allocates (the oversamplers); everything else is noexcept and safe on the audio thread.
*/
class ModernPath
{
public:
    /** Builds all four factors of both oversamplers for two channels and the engine's chunk. */
    void prepare (double newSampleRate, int maxChunk);
    void reset() noexcept;

    /** A new factor for the path and its twin: the saturator runs at the new rate from cleared state and
        designs its low-pass again on the next chunk, and a catch-up under way starts over. */
    void setFactorIndex (int index) noexcept;
    int getFactorIndex() const noexcept { return modernOversampler.getFactorIndex(); }

    /** Latency of the path at factor index k, in host samples (any thread). */
    int getLatencySamples (int k) const noexcept { return modernOversampler.getLatencySamples (k); }

    /** The saturator's residual low-pass for the chunk; redesigned only when the corner moves. */
    void followLowpass (float cutoffHz) noexcept;

    /** The stored samples the path has still to replay before it is level with the input: its backlog
        while it catches up, else the whole history of historyFill samples. */
    int samplesBehind (int historyFill) const noexcept { return modernCatchingUp ? modernBacklog : historyFill; }

    /** A switch that no longer starts the path drops a catch-up under way. */
    void dropCatchUp() noexcept { modernCatchingUp = false; }

    /** One chunk's share of a catch-up, wet and dry twin in step. */
    void catchUp (const TapeChunk& chunk, const PathFeed& feed) noexcept;

    /** The path's first audible chunk: what is left of its history, all of it when it starts at once. */
    void start (const TapeChunk& chunk, const PathFeed& feed) noexcept;

    void processModern (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float au,
                        float blend) noexcept;

    /** The chunk's dry through the twin into dryTwinBuffer. */
    void runDryTwin (const juce::AudioBuffer<float>& dryBuffer, juce::AudioBuffer<float>& dryTwinBuffer,
                     int numSamples) noexcept;

    bool isCatchingUp() const noexcept { return modernCatchingUp; }

    /** Samples replayed through the path and its dry twin since construction, for tests (audio thread). */
    std::uint64_t getReplayed() const noexcept { return replayedModern; }
    std::uint64_t getReplayedTwin() const noexcept { return replayedModernTwin; }

private:
    void restartModernPath (const PathFeed& feed) noexcept;
    void replayModernShare (const TapeChunk& chunk, int share, int fromChunk, const PathFeed& feed) noexcept;
    void primeModernPath (float au, float blend, int fromNewest, int count, const PathFeed& feed) noexcept;
    void primeModernDryTwin (int fromNewest, int count, const PathFeed& feed) noexcept;
    void redesignSaturatorLowpass (float cutoffHz) noexcept;

    double sampleRate = 48000.0;

    SwitchableOversampler modernOversampler, modernDryOversampler;
    ModernSaturator modernSaturator; // the residual low-pass and the previous inputs
    float lastLowpassHz = -1.0f;

    // The stored samples the catch-up has still to replay, the newest last.
    bool modernCatchingUp = false;
    int modernBacklog = 0;

    std::uint64_t replayedModern = 0, replayedModernTwin = 0;
};

} // namespace tape
