#pragma once

#include "tape/engine/HissVoicing.h"
#include "tape/dsp/OnePoleLowpass.h"

#include <cmath>
#include <cstdint>

namespace tape
{

/** The crackles of the tape hiss: short bursts of the upper part of the white noise under a raised-cosine
    window, started at random on each channel, never while one runs there.

    noexcept throughout, no allocation: safe on the audio thread.
*/
class HissCrackle
{
public:
    void prepare (double newSampleRate, double controlRate) noexcept;
    void reset() noexcept;

    /** Draws, at a control update, whether a crackle starts on the channel, and its length and depth. */
    void maybeStart (int channel, std::uint32_t& seed) noexcept;

    bool isRunning (int channel) const noexcept { return countdown[channel] > 0; }

    /** The running crackle's next sample on the channel, from its white sample. */
    float next (int channel, float white) noexcept
    {
        const float window =
            0.5f - 0.5f * std::cos (hiss::twoPi * (float) countdown[channel] / (float) length[channel]);
        const float crackle = window * depth[channel] * (white - lowpass.processSample (channel, white));
        --countdown[channel];
        return crackle;
    }

private:
    friend struct HissGeneratorProbe; // tests read the crackles through it

    double sampleRate = 48000.0;
    OnePoleLowpass lowpass; // 2500 Hz
    float chance = 0.0f;    // per control update

    int countdown[2]{}, length[2] = { 1, 1 };
    float depth[2]{};
};

} // namespace tape
