/*
 * Sets the per-channel level of the hiss at each control update. prepare turns the time constants
 * into per-sample envelope coefficients and per-update slews and chances. nextShared draws the
 * drift and the band-passed waver that both channels share. nextTarget folds those into each
 * channel's own drift and its dropout depth. maybeStartDropout may arm a dropout, and rampTo sets
 * the linear step towards the new targets. reset advances driftIndex once per drift source.
 */
#include "tape/engine/HissLevel.h"

#include "tape/dsp/DecibelGain.h"
#include "tape/engine/HissVoicing.h"

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// Time constants, in seconds: the programme envelope, and the slew into and out of a dropout.
constexpr float envelopeAttackSeconds = 0.005f, envelopeReleaseSeconds = 0.08f;
constexpr float dropoutInSeconds = 0.015f, dropoutOutSeconds = 0.04f;
// On average one dropout every 4 s.
constexpr float secondsPerDropout = 4.0f;
// Corners of the level drift and of the level's waver.
constexpr float levelDriftHz = 0.07f, levelWobbleHz = 5.5f;
} // namespace

void HissLevel::prepare (double newSampleRate, double controlRate) noexcept
{
    sampleRate = newSampleRate;
    const auto fs = (float) sampleRate;
    const auto rate = (float) controlRate;

    // One-pole coefficients 1 - exp(-1 / (τ fs)); at 48 kHz the 5 ms attack gives about 0.0042.
    attack = 1.0f - std::exp (-1.0f / (envelopeAttackSeconds * fs));
    release = 1.0f - std::exp (-1.0f / (envelopeReleaseSeconds * fs));

    for (auto& source : drifts)
    {
        source = RandomDrift{};
        source.design (levelDriftHz, controlRate);
    }

    wobble.prepare (controlRate);
    wobble.setCoefficients (hiss::designBandPass (
        std::tan (hiss::pi * std::min (hiss::highestCornerShare * rate, levelWobbleHz) / rate), 1.0f / 0.9f));

    // These apply per control update. At 48 kHz the control rate is 750 Hz, so slewUp is about
    // 0.089 and dropoutChance is 1/3000 per update.
    slewUp = 1.0f / (dropoutInSeconds * rate);
    slewDown = 1.0f / (dropoutOutSeconds * rate);
    dropoutChance = 1.0f / (secondsPerDropout * rate);
}

void HissLevel::reset (std::uint32_t& driftIndex) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        envelope[c] = 0.0f;
        current[c] = step[c] = 0.0f;
        dropoutDepth[c] = dropoutTarget[c] = 0.0f;
        dropoutCountdown[c] = 0;
    }

    wobble.reset();

    for (auto& source : drifts)
        startFromSequence (source, driftIndex);
}

HissLevel::SharedDrift HissLevel::nextShared (std::uint32_t& seed) noexcept
{
    const float shared = drifts[0].next();
    return { shared, wobble.processSample (0, nextWhite (seed)) * 6.2f * 0.09f };
}

float HissLevel::nextTarget (int channel, SharedDrift shared) noexcept
{
    const float drift = drifts[1 + channel].next();

    // The countdown runs in control updates. Once it is spent, the target returns to zero and the
    // depth slews back out.
    if (dropoutCountdown[channel] > 0)
        --dropoutCountdown[channel];
    else
        dropoutTarget[channel] = 0.0f;

    // Into a dropout within 15 ms, out of it within 40 ms.
    auto& depth = dropoutDepth[channel];
    if (dropoutTarget[channel] > depth)
        depth = std::min (dropoutTarget[channel], depth + slewUp);
    else
        depth = std::max (dropoutTarget[channel], depth - slewDown);

    // A depth of zero leaves the drifted level untouched; a depth of 0.29 scales it by 0.71.
    return std::exp ((0.66f * drift + 0.75f * shared.drift) * 0.17f + shared.wobble) * (1.0f - depth);
}

void HissLevel::maybeStartDropout (std::uint32_t& seed) noexcept
{
    if (! (dropoutChance > nextProbability (seed)))
        return;

    // 3 to 10 dB down for 40 to 250 ms, on both channels or on one.
    const float depth = 1.0f - gainFromDecibels (-(3.0f + 7.0f * nextProbability (seed)));
    // The duration is in control updates: at 48 kHz, a draw of 0 gives 0.04 × 48000 / 64 = 30
    // updates, 40 ms. The depth for 3 dB down is 1 - 0.708 = 0.292.
    const int duration =
        (int) ((0.21f * nextProbability (seed) + 0.04f) * (float) sampleRate / (float) controlInterval);
    const float both = nextProbability (seed);
    const float which = nextProbability (seed);

    // A draw of both below 0.6 takes both channels; otherwise which picks channel 0 below 0.5,
    // else channel 1. A dropout already armed is replaced.
    for (int c = 0; c < 2; ++c)
        if (both < 0.6f || (c == 0) == (which < 0.5f))
        {
            dropoutTarget[c] = depth;
            dropoutCountdown[c] = duration;
        }
}

void HissLevel::rampTo (const float* targets, bool first) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        if (first)
            current[c] = targets[c];
        // The level reaches the target after controlInterval samples; on the first update the step
        // is zero.
        step[c] = (targets[c] - current[c]) / (float) controlInterval;
    }
}

} // namespace tape
