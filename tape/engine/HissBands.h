#pragma once

#include "tape/dsp/OnePoleLowpass.h"
#include "tape/dsp/RandomDrift.h"
#include "tape/dsp/Svf.h"

#include <cstdint>

namespace tape
{

/** The body of the tape hiss: pink noise through four band-passes whose gains and centres drift, each
    channel around a drift the two share, beside a little of the pink's upper part.

    The drifts and band designs move at the owner's control updates; the band gains glide linearly in
    between. noexcept throughout, no allocation: safe on the audio thread.
*/
class HissBands
{
public:
    static constexpr int numBands = 4;
    static constexpr int controlInterval = 64;

    void prepare (double newSampleRate, double controlRate) noexcept;

    /** Clears the states and starts the drift sources from the seed sequence at driftIndex. */
    void reset (std::uint32_t& driftIndex) noexcept;

    /** Drifts and band designs; the first update after reset applies the gains without a ramp. */
    void update (bool first) noexcept;

    /** The shaped noise of one channel for its unit-variance white sample. Called per sample: inline. */
    float process (int channel, float white) noexcept
    {
        const float pinkNoise = nextPink (channel, white);
        const float low = pinkLowpass.processSample (channel, pinkNoise);
        float banded = 0.0f;

        for (int i = 0; i < numBands; ++i)
        {
            gain[channel][i] += step[channel][i];
            banded += gain[channel][i] * bands[channel][i].processSample (0, pinkNoise);
        }

        return banded + (pinkNoise - low) * 0.45f;
    }

private:
    friend struct HissGeneratorProbe; // tests read the band designs and gain steps through it

    float nextPink (int channel, float white) noexcept
    {
        auto& state = pink[channel];
        state[0] = pinkPoles[0] * state[0] + 0.099046f * white;
        state[1] = pinkPoles[1] * state[1] + 0.2965164f * white;
        state[2] = pinkPoles[2] * state[2] + 1.0526913f * white;
        return (state[0] + state[1] + state[2] + 0.1848f * white) * 0.22f;
    }

    double sampleRate = 48000.0;

    float pinkPoles[3]{};
    float pink[2][3]{};
    OnePoleLowpass pinkLowpass; // 250 Hz

    Svf bands[2][numBands];
    float gain[2][numBands]{}, step[2][numBands]{};

    // Per band: shared, channel 0, channel 1.
    RandomDrift gainDrift[numBands][3], cutoffDrift[numBands][3];
};

} // namespace tape
