#include "tape/engine/HissGenerator.h"

#include "tape/engine/HissVoicing.h"
#include "tape/dsp/Xorshift.h"

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// Shelf states below this are flushed to zero.
constexpr float denormalThreshold = 1.0e-20f;
} // namespace

//==============================================================================
void HissGenerator::prepare (double sampleRate) noexcept
{
    const double controlRate = sampleRate / controlInterval;
    const auto fs = (float) sampleRate;

    bands.prepare (sampleRate, controlRate);
    level.prepare (sampleRate, controlRate);
    crackles.prepare (sampleRate, controlRate);

    modulationLowpass.prepare (sampleRate);
    modulationLowpass.setCutoff (1500.0f);

    // First-order high shelf: unity at DC, a zero at 2200 Hz and a pole at 12 kHz (or 0.45 fs).
    const float pole = 1.0f / std::tan (hiss::pi * std::min (hiss::highestBandShare * fs, 12000.0f) / fs);
    const float zero = 1.0f / std::tan (hiss::pi * 2200.0f / fs);
    shelfB0 = (1.0f + zero) / (1.0f + pole);
    shelfB1 = (1.0f - zero) / (1.0f + pole);
    shelfA1 = (1.0f - pole) / (1.0f + pole);

    reset();
}

void HissGenerator::reset() noexcept
{
    seed = 0x2545f491u;

    for (int c = 0; c < 2; ++c)
        shelfX1[c] = shelfY1[c] = 0.0f;

    modulationLowpass.reset();
    crackles.reset();

    // Every drift source gets its own seed from one fixed sequence: the bands' first, then the level's.
    std::uint32_t driftIndex = 0;
    bands.reset (driftIndex);
    level.reset (driftIndex);

    firstControl = true;
    updateControl();
}

//==============================================================================
void HissGenerator::updateControl() noexcept
{
    samplesUntilControl = controlInterval;

    const auto shared = level.nextShared (seed);
    float levelTarget[2];

    // Each channel's level, then its crackle draw, before the next channel: the draws keep their order.
    for (int c = 0; c < 2; ++c)
    {
        levelTarget[c] = level.nextTarget (c, shared);
        crackles.maybeStart (c, seed);
    }

    level.maybeStartDropout (seed);
    bands.update (firstControl);
    level.rampTo (levelTarget, firstControl);

    firstControl = false;
}

//==============================================================================
void HissGenerator::process (float hissGain, float wetL, float wetR, float* outL, float* outR) noexcept
{
    if (--samplesUntilControl < 1)
        updateControl();

    // Unit-variance noise per channel, the two channels correlated by 0.25.
    const float common = nextWhite (seed);
    const float noise[2] = { 0.8660254f * nextWhite (seed) + 0.5f * common,
                             0.8660254f * nextWhite (seed) + 0.5f * common };
    const float wet[2] = { wetL, wetR };
    float out[2];

    for (int c = 0; c < 2; ++c)
    {
        const float white = noise[c];
        const float shaped = bands.process (c, white);
        const float levelNow = level.next (c);
        float body = shaped * levelNow * level.followProgramme (c, wet[c]);

        if (crackles.isRunning (c))
            body += crackles.next (c, white);

        const float hissSample = shelve (c, body);

        // Modulation noise: low-passed white noise riding on the programme, so loud passages get grainy.
        const float grain = modulationLowpass.processSample (c, white);
        out[c] = (grain * 3.2f * (wet[c] * 0.3164557f) + hissSample * 0.3846f * 1.5f) * hissGain;
    }

    *outL += out[0];
    *outR += out[1];
}

float HissGenerator::shelve (int channel, float body) noexcept
{
    const float y = shelfB0 * body + shelfB1 * shelfX1[channel] - shelfA1 * shelfY1[channel];
    shelfX1[channel] = body;
    shelfY1[channel] = std::abs (y) < denormalThreshold ? 0.0f : y;
    return y;
}

} // namespace tape
