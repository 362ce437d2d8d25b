#pragma once

#include "tape/dsp/RandomDrift.h"
#include "tape/dsp/Svf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tape
{

/** The level of the tape hiss: a slow drift of each channel around a shared one, a quick waver, the
    occasional dropout on one channel or both, and the breathing with the programme's envelope.

    Targets move at the owner's control updates, levels glide linearly in between. noexcept throughout,
    no allocation: safe on the audio thread.
*/
class HissLevel
{
public:
    static constexpr int controlInterval = 64;

    /** What both channels' targets share at one control update. */
    struct SharedDrift
    {
        float drift, wobble;
    };

    void prepare (double newSampleRate, double controlRate) noexcept;

    /** Clears the states and starts the drift sources from the seed sequence at driftIndex. */
    void reset (std::uint32_t& driftIndex) noexcept;

    /** The shared drift and the waver, which draws from the generator at seed. */
    SharedDrift nextShared (std::uint32_t& seed) noexcept;

    /** A channel's next level target, its dropout moving on by one update. */
    float nextTarget (int channel, SharedDrift shared) noexcept;

    /** Draws whether a dropout starts, and on which channels. */
    void maybeStartDropout (std::uint32_t& seed) noexcept;

    /** The glide to both channels' targets; the first update after reset jumps there. */
    void rampTo (const float* targets, bool first) noexcept;

    /** A channel's level at the next sample. */
    float next (int channel) noexcept { return current[channel] += step[channel]; }

    /** 1 plus the programme's envelope (at most 1) for the channel's programme sample. A programme
        sample that is not finite is taken as silence, so the envelope never latches. */
    float followProgramme (int channel, float programme) noexcept
    {
        constexpr float largestMagnitude = 3.0e38f;
        float magnitude = std::abs (programme);
        if (! (magnitude <= largestMagnitude))
            magnitude = 0.0f;

        auto& follower = envelope[channel];
        follower += (magnitude - follower) * (magnitude > follower ? attack : release);
        return 1.0f + std::min (follower, 1.0f);
    }

private:
    friend struct HissGeneratorProbe; // tests read the levels and dropouts through it

    double sampleRate = 48000.0;

    RandomDrift drifts[3]; // shared, channel 0, channel 1
    Svf wobble;            // runs at the control rate

    float current[2]{}, step[2]{};
    float envelope[2]{};
    float attack = 0.0f, release = 0.0f;

    float dropoutDepth[2]{}, dropoutTarget[2]{};
    int dropoutCountdown[2]{};
    float slewUp = 0.0f, slewDown = 0.0f, dropoutChance = 0.0f;
};

} // namespace tape
