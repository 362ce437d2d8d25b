#pragma once

#include "tape/processor/OnePoleLowpass.h"
#include "tape/processor/RandomDrift.h"
#include "tape/processor/Svf.h"

#include <cstdint>

namespace tape
{

/** Tape noise that lives: pink-based hiss shaped by four drifting band filters, a level that drifts and
    wavers and breathes with the programme, short crackles, occasional dropouts, a bright output shelf,
    and a modulation noise that rides on the programme itself.

    Stereo, deterministic after reset. A control update every 64 samples moves drifts, band designs
    and events; levels and band gains move linearly in between. process is noexcept, allocates nothing
    and takes no lock. While the owner does not call it, nothing advances.
*/
class HissGenerator
{
public:
    static constexpr int numBands = 4;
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

    void prepareFilters() noexcept;
    void prepareControl() noexcept;

    float nextLevelTarget (int channel, float sharedDrift, float wobble) noexcept;
    void maybeStartCrackle (int channel) noexcept;
    void maybeStartDropout() noexcept;
    void updateBands() noexcept;

    float nextPink (int channel, float white) noexcept;
    float shapeNoise (int channel, float pinkNoise) noexcept;
    float followProgramme (int channel, float programme) noexcept;
    float nextCrackle (int channel, float white) noexcept;

    float nextWhite() noexcept { return whiteNoise (nextXorshift (seed)); }
    float nextProbability() noexcept { return probabilityFrom (nextWhite()); }

    double sampleRate = 48000.0;
    double controlRate = 48000.0 / controlInterval;
    std::uint32_t seed = 1;

    float pinkPoles[3]{};
    float pink[2][3]{};

    OnePoleLowpass pinkLowpass, crackleLowpass, modulationLowpass; // 250, 2500 and 1500 Hz

    float shelfB0 = 1.0f, shelfB1 = 0.0f, shelfA1 = 0.0f;
    float shelfX1[2]{}, shelfY1[2]{};

    Svf bands[2][numBands];
    float bandGain[2][numBands]{}, bandStep[2][numBands]{};

    // Per band: shared, channel 0, channel 1.
    RandomDrift gainDrift[numBands][3], cutoffDrift[numBands][3];
    RandomDrift levelDrift[3];

    Svf levelWobble; // runs at the control rate

    float level[2]{}, levelStep[2]{};
    float envelope[2]{};
    float attack = 0.0f, release = 0.0f;

    float dropoutDepth[2]{}, dropoutTarget[2]{};
    int dropoutCountdown[2]{};

    int crackleCountdown[2]{}, crackleLength[2] = { 1, 1 };
    float crackleDepth[2]{};

    float slewUp = 0.0f, slewDown = 0.0f, dropoutChance = 0.0f, crackleChance = 0.0f;

    int samplesUntilControl = controlInterval;
    bool firstControl = true;
};

} // namespace tape
