#pragma once

#include "tape/engine/HissBands.h"
#include "tape/engine/HissCrackle.h"
#include "tape/engine/HissLevel.h"
#include "tape/dsp/OnePoleLowpass.h"

#include <cstdint>

namespace tape
{

/** Tape noise that lives: the banded hiss body (HissBands) at a level that drifts and wavers and
    breathes with the programme, with its dropouts (HissLevel), short crackles (HissCrackle), a bright
    output shelf, and a modulation noise that rides on the programme itself.

    Stereo, deterministic after reset: every noise draws from one generator, in a fixed order. A control
    update every 64 samples moves drifts, band designs and events; levels and band gains move linearly
    in between. process is noexcept, allocates nothing and takes no lock. While the owner does not call
    it, nothing advances.
*/
class HissGenerator
{
public:
    static constexpr int numBands = HissBands::numBands;
    static constexpr int controlInterval = 64;

    /** Computes every coefficient for sampleRate, then resets. */
    void prepare (double newSampleRate) noexcept;

    /** Clears and seeds all state, then runs one control update. */
    void reset() noexcept;

    /** The control update: drifts, events, band designs and the level and gain ramps. */
    void updateControl() noexcept;

    /** Computes one hiss sample per channel for the programme samples wetL and wetR, scales it by
        hissGain and adds it to *outL and *outR (which may be the programme samples themselves). */
    void process (float hissGain, float wetL, float wetR, float* outL, float* outR) noexcept;

private:
    friend struct HissGeneratorProbe; // tests read the event and level state through it

    float shelve (int channel, float body) noexcept;

    std::uint32_t seed = 1;

    HissBands bands;
    HissLevel level;
    HissCrackle crackles;
    OnePoleLowpass modulationLowpass; // 1500 Hz

    float shelfB0 = 1.0f, shelfB1 = 0.0f, shelfA1 = 0.0f;
    float shelfX1[2]{}, shelfY1[2]{};

    int samplesUntilControl = controlInterval;
    bool firstControl = true;
};

} // namespace tape
