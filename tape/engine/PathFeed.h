#pragma once

#include "tape/dsp/HistoryRing.h"
#include "tape/dsp/SwitchableOversampler.h"
#include "tape/engine/TapeChunk.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace tape
{

/** What a saturation path that starts again is brought up to date from: the chunk's wet and dry input,
    the history of both before the chunk, and the buffer replays run through.

    The engine and the Mode crossfade own all of it, and the crossfade hands the paths a feed for the
    chunk; the feed only refers to it. Nothing here allocates: safe on the audio thread.
*/
struct PathFeed
{
    const juce::AudioBuffer<float>& wetBuffer;
    const juce::AudioBuffer<float>& dryBuffer;
    const HistoryRing& wetHistory;
    const HistoryRing& dryHistory;
    juce::AudioBuffer<float>& scratchBuffer;

    /** Replays count stored samples, starting fromNewest samples behind the newest end of the ring, in
        pieces of at most a chunk, and adds them to the path's replayed count. */
    template <typename PathFunction>
    void replay (const HistoryRing& ring, int numChannels, int fromNewest, int count, std::uint64_t& replayed,
                 PathFunction&& path) const noexcept
    {
        int index = (ring.writeIndex - fromNewest) & (HistoryRing::length - 1);
        int remaining = count;

        while (remaining > 0)
        {
            const int piece = juce::jmin (remaining, maxChunk);

            for (int i = 0; i < piece; ++i)
            {
                for (int c = 0; c < numChannels; ++c)
                    scratchBuffer.setSample (c, i, ring.samples[c][index]);

                index = (index + 1) & (HistoryRing::length - 1);
            }

            path (scratchBuffer, piece);
            remaining -= piece;
        }

        replayed += (std::uint64_t) juce::jmax (0, count);
    }

    /** The same from the dry history through a dry twin, up and straight down. */
    void replayDryTwin (SwitchableOversampler& twin, int fromNewest, int count, std::uint64_t& replayed) const noexcept
    {
        replay (dryHistory, 2, fromNewest, count, replayed,
                [&] (juce::AudioBuffer<float>& buffer, int numSamples) { twin.processUpDown (buffer, 2, numSamples); });
    }
};

} // namespace tape
