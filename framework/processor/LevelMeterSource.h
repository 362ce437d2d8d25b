#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace vorn
{

/** Carries block levels from the audio thread to the editor without a lock.

    One writer (the audio thread, accumulate once per block) and one reader (the message thread, drain once
    per display frame). Between two drains the peak holds the largest sample of every block and the sum of
    squares and the count add up. Only the first two channels are metered. The counts are 64-bit, so a
    meter that nobody drains never wraps. No allocation, no lock.
*/
class LevelMeterSource
{
public:
    static constexpr int maxChannels = 2;

    /** What a drain took out of one channel's cells. A count of 0 means no audio arrived since the last. */
    struct Reading
    {
        float peak = 0.0f;
        float sumOfSquares = 0.0f;
        std::int64_t sampleCount = 0;
    };

    /** Audio thread. An empty block writes nothing at all. */
    void accumulate (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Message thread: exchanges the channel's count, peak and sum of squares with 0. */
    Reading drain (int channel) noexcept;

    std::atomic<float> peak[maxChannels]{};
    std::atomic<float> sumOfSquares[maxChannels]{};
    std::atomic<std::int64_t> sampleCount[maxChannels]{};
    /** Channels metered in the last non-empty block, 1 or 2. */
    std::atomic<int> numChannels{ maxChannels };
};

} // namespace vorn
