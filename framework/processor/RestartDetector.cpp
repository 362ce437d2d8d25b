/*
 * Keeps a record of the last block with samples (its clock reading, length and start position),
 * which prepare clears and endBlock updates after each block. endedJustBefore and findPause test
 * the next block against that record.
 */
#include "framework/processor/RestartDetector.h"

#include <cmath>

namespace vorn
{

void RestartDetector::prepare (double sampleRate) noexcept
{
    frameSampleRate = sampleRate;
    lastBlockTimeMs = 0;
    lastBlockLength = 0;
    lastPlayPosition = -1;
    lastBlockStartPosition = -1;
}

bool RestartDetector::endedJustBefore (juce::uint32 now) const noexcept
{
    // A zero reading means no block yet. The unsigned subtraction stays correct across a wrap of
    // the clock.
    return lastBlockTimeMs != 0 && now - lastBlockTimeMs < resetDeclickMs;
}

RestartDetector::Pause RestartDetector::findPause (juce::uint32 now, juce::int64 position, bool realtime) const noexcept
{
    const juce::uint32 sinceLastBlock = now - lastBlockTimeMs;
    // Example: 300 ms after a 512-sample block at 48 kHz, the gap is 300 − 10.7 ≈ 289 ms, which is
    // more than pauseMs.
    const double gapMs = (double) sinceLastBlock - 1000.0 * lastBlockLength / frameSampleRate;

    if (! realtime || lastBlockTimeMs == 0 || gapMs <= pauseMs)
        return Pause::none;

    // The clock ran from the start of the previous block with samples, so the play position is taken
    // from there too.
    const double elapsed = sinceLastBlock * 0.001 * frameSampleRate;
    // Example: a 300 ms pause at 48 kHz is 14400 samples of elapsed time. The allowed distance is
    // 1440 + 7200 = 8640 samples.
    const bool continuous = position >= 0 && lastPlayPosition >= 0 && lastBlockStartPosition >= 0
                            && std::abs ((double) (position - lastBlockStartPosition) - elapsed)
                                   <= continuityShare * elapsed + continuitySeconds * frameSampleRate;
    return continuous ? Pause::continuous : Pause::discontinuous;
}

void RestartDetector::endBlock (juce::uint32 now, juce::int64 position, int numSamples) noexcept
{
    if (numSamples >= 1)
    {
        // A reading of 0 is stored as 1, because 0 would mean no block.
        lastBlockTimeMs = now == 0 ? 1 : now;
        lastBlockLength = numSamples;
        lastBlockStartPosition = position;
    }

    // A block without samples still moves the expected position, but leaves the timing record as
    // it was.
    lastPlayPosition = position < 0 ? -1 : position + numSamples;
}

juce::int64 RestartDetector::readPlayPosition (juce::AudioPlayHead* head)
{
    if (head != nullptr)
        if (const auto info = head->getPosition())
            if (info->getIsPlaying())
                if (const auto samples = info->getTimeInSamples())
                    return *samples;

    return -1;
}

} // namespace vorn
