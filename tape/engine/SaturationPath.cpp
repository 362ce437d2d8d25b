#include "tape/engine/SaturationPath.h"

namespace tape
{

void SaturationPath::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (auto* stage : { &oversampler, &dryOversampler })
        stage->build (2, maxChunk);
}

void SaturationPath::reset() noexcept
{
    oversampler.reset();
    dryOversampler.reset();
    resetModel();
    catchUpState.running = false;
}

void SaturationPath::switchFactor (int index) noexcept
{
    oversampler.setFactorIndex (index);
    dryOversampler.setFactorIndex (index);
    catchUpState.running = false;
}

/** The path and its dry twin from rest, about to be given their history. */
void SaturationPath::restart (const TapeChunk& chunk, const PathFeed& feed, bool twinInStep) noexcept
{
    oversampler.reset();
    dryOversampler.reset();
    restartModel (chunk);
    catchUpState = { true, twinInStep, feed.wetHistory.fillCount };
}

void SaturationPath::catchUp (const TapeChunk& chunk, const PathFeed& feed, int extra, bool twinInStep) noexcept
{
    const int n = chunk.numSamples;
    if (! catchUpState.running)
        restart (chunk, feed, twinInStep);

    auto& backlog = catchUpState.backlog;
    const int share = juce::jmin (backlog + n, n + extra);
    replayShare (chunk, share, share - juce::jmin (backlog, share), feed);

    // Counted against the history as it stands once this chunk has been written to it.
    backlog += n - share;
}

void SaturationPath::start (const TapeChunk& chunk, const PathFeed& feed) noexcept
{
    // Started at once, the dry twin replays its history beside the path.
    if (! catchUpState.running)
        restart (chunk, feed, true);

    const bool twinBehind = ! catchUpState.twinInStep;
    replayShare (chunk, catchUpState.backlog, 0, feed);
    catchUpState = {};

    if (twinBehind)
    {
        const int fill = feed.dryHistory.fillCount;
        dryOversampler.reset();
        feed.replayDryTwin (dryOversampler, fill, fill, replayedTwin);
    }
}

/** share samples through the path (and its dry twin in step): the backlog's oldest, then the first
    fromChunk samples of the chunk itself. */
void SaturationPath::replayShare (const TapeChunk& chunk, int share, int fromChunk, const PathFeed& feed) noexcept
{
    const int fromHistory = share - fromChunk;
    const int fromNewest = catchUpState.backlog;

    feed.replay (feed.wetHistory, 2, fromNewest, fromHistory, replayed,
                 [&] (juce::AudioBuffer<float>& piece, int numSamples)
                 { process (piece, 2, numSamples, chunk, true); });
    if (catchUpState.twinInStep)
        feed.replayDryTwin (dryOversampler, fromNewest, fromHistory, replayedTwin);

    if (fromChunk > 0)
        replayChunkStart (chunk, fromChunk, feed);
}

void SaturationPath::replayChunkStart (const TapeChunk& chunk, int numSamples, const PathFeed& feed) noexcept
{
    auto& scratchBuffer = feed.scratchBuffer;

    for (int c = 0; c < 2; ++c)
        scratchBuffer.copyFrom (c, 0, feed.wetBuffer, c, 0, numSamples);
    process (scratchBuffer, 2, numSamples, chunk, true);
    replayed += (std::uint64_t) numSamples;

    if (catchUpState.twinInStep)
    {
        for (int c = 0; c < 2; ++c)
            scratchBuffer.copyFrom (c, 0, feed.dryBuffer, c, 0, numSamples);
        dryOversampler.processUpDown (scratchBuffer, 2, numSamples);
        replayedTwin += (std::uint64_t) numSamples;
    }
}

void SaturationPath::saturate (juce::AudioBuffer<float>& buffer, const TapeChunk& chunk) noexcept
{
    process (buffer, chunk.numChannels, chunk.numSamples, chunk, false);
}

void SaturationPath::runDryTwin (const juce::AudioBuffer<float>& dryBuffer, juce::AudioBuffer<float>& dryTwinBuffer,
                                 int numSamples) noexcept
{
    dryOversampler.processUpDown (dryBuffer, dryTwinBuffer, 2, numSamples);
}

void SaturationPath::process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, const TapeChunk& chunk,
                              bool replaying) noexcept
{
    // The oversampler always runs both channels; for mono the second carries silence and is left alone.
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
    saturateUp (oversampler.processUp (block), numChannels, chunk, replaying);
    oversampler.processDown (block);
}

} // namespace tape
