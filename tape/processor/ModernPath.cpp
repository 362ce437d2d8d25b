#include "tape/processor/ModernPath.h"

#include <cmath>

namespace tape
{

void ModernPath::prepare (double newSampleRate, int maxChunk)
{
    sampleRate = newSampleRate;

    for (auto* oversampler : { &modernOversampler, &modernDryOversampler })
        oversampler->build (2, maxChunk);
}

void ModernPath::reset() noexcept
{
    modernOversampler.reset();
    modernDryOversampler.reset();
    modernSaturator.reset();
    modernCatchingUp = false;
}

void ModernPath::setFactorIndex (int index) noexcept
{
    modernOversampler.setFactorIndex (index);
    modernDryOversampler.setFactorIndex (index);
    modernCatchingUp = false; // what a catch-up replayed went through the old factor

    // The saturator runs at the new rate from cleared state; the next chunk designs its low-pass.
    modernSaturator.prepare (std::ldexp (sampleRate, index));
    lastLowpassHz = -1.0f;
}

void ModernPath::followLowpass (float cutoffHz) noexcept
{
    if (cutoffHz != lastLowpassHz)
        redesignSaturatorLowpass (cutoffHz);
}

/** The Modern path and its dry twin from rest, about to be given their history. */
void ModernPath::restartModernPath (const PathFeed& feed) noexcept
{
    modernOversampler.reset();
    modernDryOversampler.reset();
    modernSaturator.reset();
    modernCatchingUp = true;
    modernBacklog = feed.wetHistory.fillCount;
}

/** The oldest samples still to replay, as many as the chunk's length and its extra, running on into the
    chunk's own first samples once the stored history is nearly worked off, as the Vintage catch-up. */
void ModernPath::catchUp (const TapeChunk& chunk, const PathFeed& feed) noexcept
{
    const int n = chunk.numSamples;
    if (! modernCatchingUp)
        restartModernPath (feed);

    const int share = juce::jmin (modernBacklog + n, n + feed.pace.modernExtra (n));
    replayModernShare (chunk, share, share - juce::jmin (modernBacklog, share), feed);
    modernBacklog += n - share;
}

void ModernPath::replayModernShare (const TapeChunk& chunk, int share, int fromChunk, const PathFeed& feed) noexcept
{
    const int fromHistory = share - fromChunk;
    primeModernPath (chunk.asymmetryFactor, chunk.saturatorBlend, modernBacklog, fromHistory, feed);
    primeModernDryTwin (modernBacklog, fromHistory, feed);

    if (fromChunk > 0)
    {
        auto& scratchBuffer = feed.scratchBuffer;

        for (int c = 0; c < 2; ++c)
            scratchBuffer.copyFrom (c, 0, feed.wetBuffer, c, 0, fromChunk);
        processModern (scratchBuffer, 2, fromChunk, chunk.asymmetryFactor, chunk.saturatorBlend);

        for (int c = 0; c < 2; ++c)
            scratchBuffer.copyFrom (c, 0, feed.dryBuffer, c, 0, fromChunk);
        modernDryOversampler.processUpDown (scratchBuffer, 2, fromChunk);

        replayedModern += (std::uint64_t) fromChunk;
        replayedModernTwin += (std::uint64_t) fromChunk;
    }
}

void ModernPath::start (const TapeChunk& chunk, const PathFeed& feed) noexcept
{
    if (! modernCatchingUp)
        restartModernPath (feed);

    replayModernShare (chunk, modernBacklog, 0, feed);
    modernCatchingUp = false;
}

void ModernPath::runDryTwin (const juce::AudioBuffer<float>& dryBuffer, juce::AudioBuffer<float>& dryTwinBuffer,
                             int numSamples) noexcept
{
    modernDryOversampler.processUpDown (dryBuffer, dryTwinBuffer, 2, numSamples);
}

//==============================================================================
void ModernPath::primeModernPath (float au, float blend, int fromNewest, int count, const PathFeed& feed) noexcept
{
    feed.replay (feed.wetHistory, 2, fromNewest, count, replayedModern,
                 [&] (juce::AudioBuffer<float>& b, int k) { processModern (b, 2, k, au, blend); });
}

void ModernPath::primeModernDryTwin (int fromNewest, int count, const PathFeed& feed) noexcept
{
    feed.replayDryTwin (modernDryOversampler, fromNewest, count, replayedModernTwin);
}

//==============================================================================
void ModernPath::redesignSaturatorLowpass (float cutoffHz) noexcept
{
    lastLowpassHz = cutoffHz;
    modernSaturator.setCutoff (cutoffHz);
}

void ModernPath::processModern (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, float au,
                                float blend) noexcept
{
    // The oversampler always runs both channels; for mono the second carries silence and is left alone.
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
    modernSaturator.process (modernOversampler.processUp (block), numChannels, au, blend);
    modernOversampler.processDown (block);
}

} // namespace tape
