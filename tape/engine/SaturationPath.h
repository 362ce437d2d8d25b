#pragma once

#include "tape/engine/PathFeed.h"
#include "tape/dsp/SwitchableOversampler.h"
#include "tape/engine/TapeChunk.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace tape
{

/** What the Modern and Vintage saturation paths share: an oversampler with the path's model between its
    two halves, the dry twin that runs the dry through the same filters, and the catch-up that brings the
    path up to date when it starts again while the other one plays.

    A path that starts again is reset and given its history before it is heard: all of it in the chunk
    it starts in, or, while the crossfade waits for it, a share per chunk. The model (the saturator or the
    hysteresis) is the derived class's. Only prepare allocates (the oversamplers); everything else is
    noexcept and safe on the audio thread.
*/
class SaturationPath
{
public:
    virtual ~SaturationPath() = default;

    /** Builds all four factors of both oversamplers for two channels and the engine's chunk. */
    void prepare (double newSampleRate);
    void reset() noexcept;

    int getFactorIndex() const noexcept { return oversampler.getFactorIndex(); }

    /** Latency of the path at a factor index, in host samples (any thread). */
    int getLatencySamples (int factorIndex) const noexcept { return oversampler.getLatencySamples (factorIndex); }

    /** The stored samples the path has still to replay before it is level with the input: its backlog
        while it catches up, else the whole history of historyFill samples. */
    int samplesBehind (int historyFill) const noexcept
    {
        return catchUpState.running ? catchUpState.backlog : historyFill;
    }

    /** A switch that no longer starts the path drops a catch-up under way. */
    void dropCatchUp() noexcept { catchUpState.running = false; }
    bool isCatchingUp() const noexcept { return catchUpState.running; }

    /** One chunk's share of a catch-up: the oldest samples still to replay, the chunk's length and extra
        more. Once the stored history is nearly worked off the share runs on into the chunk's own first
        samples, so that the backlog keeps shrinking by the extra until it is small enough for the chunk
        the crossfade starts in. twinInStep (read when the catch-up begins): the dry twin replays beside
        the path, else it replays its whole history when the path starts. */
    void catchUp (const TapeChunk& chunk, const PathFeed& feed, int extra, bool twinInStep) noexcept;

    /** The path's first audible chunk: what is left of its history (all of it when it starts at once),
        then its dry twin's unless that kept in step. */
    void start (const TapeChunk& chunk, const PathFeed& feed) noexcept;

    /** The chunk's wet through the path, in place. */
    void saturate (juce::AudioBuffer<float>& buffer, const TapeChunk& chunk) noexcept;

    /** The chunk's dry through the twin into dryTwinBuffer. */
    void runDryTwin (const juce::AudioBuffer<float>& dryBuffer, juce::AudioBuffer<float>& dryTwinBuffer,
                     int numSamples) noexcept;

    /** Samples replayed through the path and its dry twin since construction, for tests (audio thread). */
    std::uint64_t getReplayed() const noexcept { return replayed; }
    std::uint64_t getReplayedTwin() const noexcept { return replayedTwin; }

protected:
    /** Both oversamplers at a new factor; a catch-up under way starts over, since what it replayed went
        through the old one. */
    void switchFactor (int index) noexcept;

    /** Clears the model's state. */
    virtual void resetModel() noexcept = 0;

    /** Clears or seeds the model for a path that starts again. */
    virtual void restartModel (const TapeChunk& chunk) noexcept = 0;

    /** The model on an oversampled block of numChannels channels; replaying: the block is history or a
        catch-up's share, not the audible chunk. */
    virtual void saturateUp (juce::dsp::AudioBlock<float> up, int numChannels, const TapeChunk& chunk,
                             bool replaying) noexcept = 0;

    double sampleRate = 48000.0;

private:
    /** Where a catch-up stands: the stored samples it has still to replay (the newest last) and whether
        the dry twin replays beside the path. */
    struct CatchUp
    {
        bool running = false, twinInStep = false;
        int backlog = 0;
    };

    void restart (const TapeChunk& chunk, const PathFeed& feed, bool twinInStep) noexcept;
    void replayShare (const TapeChunk& chunk, int share, int fromChunk, const PathFeed& feed) noexcept;
    void replayChunkStart (const TapeChunk& chunk, int numSamples, const PathFeed& feed) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, const TapeChunk& chunk,
                  bool replaying) noexcept;

    SwitchableOversampler oversampler, dryOversampler;
    CatchUp catchUpState;
    std::uint64_t replayed = 0, replayedTwin = 0;
};

} // namespace tape
