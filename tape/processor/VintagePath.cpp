#include "tape/processor/VintagePath.h"

#include "tape/processor/WorkBuffer.h"

namespace tape
{

void VintagePath::prepare (int maxChunk)
{
    for (auto* oversampler : { &vintageOversampler, &vintageDryOversampler })
        oversampler->build (2, maxChunk);

    for (auto* buffer : { &vintageBuffer, &vintageDryBuffer })
        shapeWorkBuffer (*buffer, maxChunk);
}

void VintagePath::reset() noexcept
{
    vintageOversampler.reset();
    vintageDryOversampler.reset();
    for (auto& state : hysteresis)
        state.reset();

    vintageCatchingUp = false;
}

void VintagePath::setFactorIndex (int index) noexcept
{
    if (index == vintageOversampler.getFactorIndex())
        return;

    vintageOversampler.setFactorIndex (index);
    vintageDryOversampler.setFactorIndex (index);
    seedHysteresis (vintageBias);

    // What a catch-up replayed went through the old rate: it starts over.
    vintageCatchingUp = false;
}

/** The Vintage path from rest at a bias, about to be given its history; its dry twin too when it is to
    replay in step. */
void VintagePath::restartVintagePath (float bias, int numSamples, const PathFeed& feed) noexcept
{
    vintageOversampler.reset();
    vintageBias = bias;
    seedHysteresis (vintageBias);
    vintageCatchingUp = true;
    vintageBacklog = feed.wetHistory.fillCount;

    vintageTwinInStep = ! feed.pace.vintageTwinPrimedAtStart (numSamples);
    if (vintageTwinInStep)
        vintageDryOversampler.reset();
}

/** The oldest samples still to replay, as many as the chunk's length and its extra. Once the stored
    history is nearly worked off the share runs on into the chunk's own first samples, so that the
    backlog keeps shrinking by the extra until it is small enough for the chunk the crossfade starts in. */
void VintagePath::catchUp (const TapeChunk& chunk, const PathFeed& feed) noexcept
{
    const int n = chunk.numSamples;
    if (! vintageCatchingUp)
        restartVintagePath (chunk.vintageBias, n, feed);

    const int share = juce::jmin (vintageBacklog + n, n + feed.pace.vintageExtra (n));
    replayVintageShare (share, share - juce::jmin (vintageBacklog, share), feed);

    // Counted against the history as it stands once this chunk has been written to it.
    vintageBacklog += n - share;
}

/** share samples through the Vintage path (and its dry twin in step): the backlog's oldest, then the
    first fromChunk samples of the chunk itself. */
void VintagePath::replayVintageShare (int share, int fromChunk, const PathFeed& feed) noexcept
{
    const int fromHistory = share - fromChunk;
    primeVintagePath (vintageBacklog, fromHistory, feed);
    if (vintageTwinInStep)
        primeVintageDryTwin (vintageBacklog, fromHistory, feed);

    if (fromChunk > 0)
    {
        auto& scratchBuffer = feed.scratchBuffer;

        for (int c = 0; c < 2; ++c)
            scratchBuffer.copyFrom (c, 0, feed.wetBuffer, c, 0, fromChunk);
        processVintage (scratchBuffer, 2, fromChunk, vintageBias);
        replayedVintage += (std::uint64_t) fromChunk;

        if (vintageTwinInStep)
        {
            for (int c = 0; c < 2; ++c)
                scratchBuffer.copyFrom (c, 0, feed.dryBuffer, c, 0, fromChunk);
            vintageDryOversampler.processUpDown (scratchBuffer, 2, fromChunk);
            replayedVintageTwin += (std::uint64_t) fromChunk;
        }
    }
}

void VintagePath::start (const TapeChunk& chunk, const PathFeed& feed) noexcept
{
    if (! vintageCatchingUp)
    {
        restartVintagePath (chunk.vintageBias, chunk.numSamples, feed);
        vintageTwinInStep = false; // nothing to keep in step with: the whole history now
    }

    const bool twinInStep = vintageTwinInStep;
    replayVintageShare (vintageBacklog, 0, feed);
    vintageCatchingUp = false;
    vintageTwinInStep = false;

    if (! twinInStep)
    {
        vintageDryOversampler.reset();
        primeVintageDryTwin (feed.dryHistory.fillCount, feed.dryHistory.fillCount, feed);
    }
}

void VintagePath::saturate (const juce::AudioBuffer<float>& wetBuffer, const TapeChunk& chunk) noexcept
{
    const int n = chunk.numSamples;

    for (int c = 0; c < 2; ++c)
        vintageBuffer.copyFrom (c, 0, wetBuffer, c, 0, n);

    processVintage (vintageBuffer, chunk.numChannels, n, chunk.vintageBias);
}

void VintagePath::runDryTwin (const juce::AudioBuffer<float>& dryBuffer, int numSamples) noexcept
{
    vintageDryOversampler.processUpDown (dryBuffer, vintageDryBuffer, 2, numSamples);
}

//==============================================================================
void VintagePath::primeVintagePath (int fromNewest, int count, const PathFeed& feed) noexcept
{
    feed.replay (feed.wetHistory, 2, fromNewest, count, replayedVintage,
                 [&] (juce::AudioBuffer<float>& b, int k) { processVintage (b, 2, k, vintageBias); });
}

void VintagePath::primeVintageDryTwin (int fromNewest, int count, const PathFeed& feed) noexcept
{
    feed.replayDryTwin (vintageDryOversampler, fromNewest, count, replayedVintageTwin);
}

//==============================================================================
void VintagePath::seedHysteresis (float bias) noexcept
{
    for (auto& state : hysteresis)
        state.seed (bias);
}

void VintagePath::processVintage (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                                  float bias) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
    const auto up = vintageOversampler.processUp (block);
    const float normalisation = getVintageNormalisation();

    // Each channel ramps from the previous bias on its own, so both end exactly at the new one. Two
    // channels step side by side.
    if (numChannels >= 2)
    {
        float* const channels[2] = { up.getChannelPointer (0), up.getChannelPointer (1) };
        processHysteresisPair (hysteresis, channels, (int) up.getNumSamples(), vintageBias, bias, normalisation);
    }
    else
    {
        processHysteresis (hysteresis[0], up.getChannelPointer (0), (int) up.getNumSamples(), vintageBias, bias,
                           normalisation);
    }

    vintageBias = bias;
    vintageOversampler.processDown (block);
}

} // namespace tape
