/*
 * Generates tape hiss and adds it onto the wet signal, one stereo sample per call. For each
 * channel, white noise that is partly shared between the channels is made pink and shaped by
 * drifting band-passes plus a residue above 250 Hz. The result is scaled by a drifting level that
 * dips during dropouts and rises with the programme's envelope, gets occasional crackles, and
 * passes through a high shelf. Low-passed noise scaled by the programme adds grain. Slow values
 * change only in updateControl, once every controlInterval samples, and per-sample steps glide the
 * level and band gains between updates. prepare must come first, and reset restores fixed seeds.
 */
#include "tape/processor/HissGenerator.h"

#include "tape/processor/DecibelGain.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Time constants, in seconds: the programme envelope, and the slew into and out of a dropout.
constexpr float envelopeAttackSeconds = 0.005f, envelopeReleaseSeconds = 0.08f;
constexpr float dropoutInSeconds = 0.015f, dropoutOutSeconds = 0.04f;
// On average one dropout every 4 s and 2.5 crackle starts a second per channel.
constexpr float secondsPerDropout = 4.0f, cracklesPerSecond = 2.5f;
// Corners of the level drift and of the level's waver.
constexpr float levelDriftHz = 0.07f, levelWobbleHz = 5.5f;
// Filter corners stay below these shares of the rate.
constexpr float highestCornerShare = 0.49f, highestBandShare = 0.45f;
// Shelf states below this are flushed to zero.
constexpr float denormalThreshold = 1.0e-20f;

// One band of the hiss: its centre, its Q (turned into damping as 1/q), its nominal gain, and the
// corner of its gain drift in Hz.
struct BandVoicing
{
    float centreHz, q, gain, gainDriftHz;
};

// The centre of each band drifts with a corner at 0.4 times that of its gain.
constexpr BandVoicing bandVoicings[HissGenerator::numBands] = {
    { 320.0f, 0.8f, 0.4f, 0.35f },
    { 1400.0f, 1.0f, 0.8f, 0.5f },
    { 4200.0f, 1.1f, 1.15f, 0.8f },
    { 9500.0f, 0.9f, 1.0f, 1.2f },
};

/** A band-pass of unity peak gain: the state-variable filter's band output times k. */
SvfCoefficients designBandPass (float g, float k) noexcept
{
    // g is the corner prewarped as tan(pi fc / fs) by every caller, and k is the damping; a2 and
    // a3 each add one more factor of g.
    SvfCoefficients c;
    c.a1 = 1.0f / (1.0f + g * (g + k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    c.m0 = 0.0f;
    c.m1 = k;
    c.m2 = 0.0f;
    return c;
}
} // namespace

//==============================================================================
void HissGenerator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    controlRate = sampleRate / controlInterval;
    // Both designs come before reset, because reset runs updateControl, which reads the drifts,
    // slews and chances they set.
    prepareFilters();
    prepareControl();
    reset();
}

void HissGenerator::prepareFilters() noexcept
{
    const auto fs = (float) sampleRate;

    // Poles of three leaky integrators summed in nextPink, each exp(-2 pi f / fs): 16.5 Hz at 48
    // kHz gives about 0.99784.
    pinkPoles[0] = std::exp (-twoPi * 16.5f / fs);
    pinkPoles[1] = std::exp (-twoPi * 264.0f / fs);
    pinkPoles[2] = std::exp (-twoPi * 3946.0f / fs);

    // In the order of the array below: the pink residue at 250 Hz, the crackle at 2500 Hz and the
    // modulation grain at 1500 Hz.
    const float cutoffs[] = { 250.0f, 2500.0f, 1500.0f };
    OnePoleLowpass* lowpasses[] = { &pinkLowpass, &crackleLowpass, &modulationLowpass };

    for (int i = 0; i < 3; ++i)
    {
        lowpasses[i]->prepare (sampleRate);
        lowpasses[i]->setCutoff (cutoffs[i]);
    }

    for (auto& channel : bands)
        for (auto& band : channel)
            band.prepare (sampleRate);

    // First-order high shelf: unity at DC, a zero at 2200 Hz and a pole at 12 kHz (or 0.45 fs).
    const float pole = 1.0f / std::tan (pi * std::min (highestBandShare * fs, 12000.0f) / fs);
    const float zero = 1.0f / std::tan (pi * 2200.0f / fs);
    // At DC b0 + b1 equals 1 + a1, so the gain is unity; at Nyquist it is zero / pole, about 6.9
    // at 48 kHz, where the pole term is cot(pi/4) = 1.
    shelfB0 = (1.0f + zero) / (1.0f + pole);
    shelfB1 = (1.0f - zero) / (1.0f + pole);
    shelfA1 = (1.0f - pole) / (1.0f + pole);

    // Per-sample coefficients of the envelope follower: 5 ms at 48 kHz is 240 samples, giving
    // about 0.00416.
    attack = 1.0f - std::exp (-1.0f / (envelopeAttackSeconds * fs));
    release = 1.0f - std::exp (-1.0f / (envelopeReleaseSeconds * fs));
}

void HissGenerator::prepareControl() noexcept
{
    const auto rate = (float) controlRate;

    initDriftSources (gainDrift);
    initDriftSources (cutoffDrift);

    // Source 0 of each band is shared by both channels and sources 1 and 2 belong to one channel
    // each; the cutoff drifts more slowly, so band 0's 0.35 Hz becomes 0.14 Hz.
    for (int i = 0; i < numBands; ++i)
        for (auto source = 0; source < 3; ++source)
        {
            gainDrift[i][source].design (bandVoicings[i].gainDriftHz, controlRate);
            cutoffDrift[i][source].design (0.4f * bandVoicings[i].gainDriftHz, controlRate);
        }

    for (auto& source : levelDrift)
    {
        source = RandomDrift{};
        source.design (levelDriftHz, controlRate);
    }

    levelWobble.prepare (controlRate);
    // A 5.5 Hz band-pass at the control rate with a Q of 0.9; at a low control rate the corner is
    // held below 0.49 of that rate, which keeps the tan finite.
    levelWobble.setCoefficients (
        designBandPass (std::tan (pi * std::min (highestCornerShare * rate, levelWobbleHz) / rate), 1.0f / 0.9f));

    // Steps per control update, so moving the depth by 1 takes 15 ms going in and 40 ms coming
    // out.
    slewUp = 1.0f / (dropoutInSeconds * rate);
    slewDown = 1.0f / (dropoutOutSeconds * rate);
    // Chances per control update: at a control rate of 1000 Hz, 1/4000 for a dropout and 0.0025
    // for a crackle.
    dropoutChance = 1.0f / (secondsPerDropout * rate);
    crackleChance = cracklesPerSecond / rate;
}

void HissGenerator::reset() noexcept
{
    seed = 0x2545f491u;

    for (int c = 0; c < 2; ++c)
    {
        pink[c][0] = pink[c][1] = pink[c][2] = 0.0f;
        shelfX1[c] = shelfY1[c] = 0.0f;
        envelope[c] = 0.0f;
        level[c] = levelStep[c] = 0.0f;

        for (int i = 0; i < numBands; ++i)
        {
            bands[c][i].reset();
            bandGain[c][i] = bandStep[c][i] = 0.0f;
        }

        dropoutDepth[c] = dropoutTarget[c] = 0.0f;
        dropoutCountdown[c] = 0;
        crackleCountdown[c] = 0;
        crackleLength[c] = 1;
        crackleDepth[c] = 0.0f;
    }

    for (auto* lowpass : { &pinkLowpass, &crackleLowpass, &modulationLowpass })
        lowpass->reset();

    levelWobble.reset();

    // Every source gets its own seed from one fixed sequence, and starts at a random value.
    std::uint32_t k = 0;
    // The seeds go out in loop order (gain drifts, then cutoff drifts, then level drifts), so
    // reordering the loops hands different sources different sequences.
    const auto startNext = [&k] (RandomDrift& source)
    {
        source.start (0x9e3779b9u + ++k * 0x6a09e667u);
    };

    for (auto* group : { &gainDrift, &cutoffDrift })
        for (auto& band : *group)
            for (auto& source : band)
                startNext (source);

    for (auto& source : levelDrift)
        startNext (source);

    // With firstControl set, the first update jumps the level and band gains onto their targets
    // instead of gliding up from zero.
    firstControl = true;
    updateControl();
}

//==============================================================================
void HissGenerator::updateControl() noexcept
{
    samplesUntilControl = controlInterval;

    // The shared drift and the wobble are drawn once per update and go into both channels' level
    // targets.
    const float shared = levelDrift[0].next();
    const float wobble = levelWobble.processSample (0, nextWhite()) * 6.2f * 0.09f;
    float levelTarget[2];

    // Each channel's level, then its crackle draw, before the next channel: the draws keep their order.
    for (int c = 0; c < 2; ++c)
    {
        levelTarget[c] = nextLevelTarget (c, shared, wobble);
        maybeStartCrackle (c);
    }

    maybeStartDropout();
    updateBands();

    for (int c = 0; c < 2; ++c)
    {
        // Levels jump only on the first update; later each target is approached in steps spread
        // over controlInterval samples.
        if (firstControl)
            level[c] = levelTarget[c];
        levelStep[c] = (levelTarget[c] - level[c]) / (float) controlInterval;
    }

    firstControl = false;
}

float HissGenerator::nextLevelTarget (int channel, float sharedDrift, float wobble) noexcept
{
    const float drift = levelDrift[1 + channel].next();

    // The countdown counts control updates; once it runs out the target returns to 0 and the depth
    // slews back out.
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

    // The level is exp(0.17 (0.66 drift + 0.75 shared) + wobble) times (1 - depth): with both
    // drifts and the wobble at 0 and a depth of 0.292, it comes to 0.708.
    return std::exp ((0.66f * drift + 0.75f * sharedDrift) * 0.17f + wobble) * (1.0f - depth);
}

void HissGenerator::maybeStartCrackle (int channel) noexcept
{
    // A new crackle never starts on a channel while one runs there; it lasts 4 to 15 ms.
    if (crackleCountdown[channel] > 0 || ! (crackleChance > nextProbability()))
        return;

    constexpr int shortestCrackle = 8;
    const float length = nextProbability();
    // The length is in samples (nextCrackle counts it down once per sample): 4 to 15 ms is 192 to
    // 720 samples at 48 kHz, never fewer than 8.
    crackleLength[channel] = crackleCountdown[channel] =
        std::max (shortestCrackle, (int) ((0.011f * length + 0.004f) * (float) sampleRate));
    // Crackle depth lies between 0.25 and 0.70.
    crackleDepth[channel] = 0.25f + 0.45f * nextProbability();
}

void HissGenerator::maybeStartDropout() noexcept
{
    if (! (dropoutChance > nextProbability()))
        return;

    // 3 to 10 dB down for 40 to 250 ms, on both channels or on one.
    const float depth = 1.0f - gainFromDecibels (-(3.0f + 7.0f * nextProbability()));
    // Unlike the crackle length, the duration is counted in control updates.
    const int duration = (int) ((0.21f * nextProbability() + 0.04f) * (float) sampleRate / (float) controlInterval);
    const float both = nextProbability();
    const float which = nextProbability();

    // Both channels when both is below 0.6; otherwise which picks channel 0 below 0.5 and channel
    // 1 otherwise. A new dropout overwrites one that is still running.
    for (int c = 0; c < 2; ++c)
        if (both < 0.6f || (c == 0) == (which < 0.5f))
        {
            dropoutTarget[c] = depth;
            dropoutCountdown[c] = duration;
        }
}

void HissGenerator::updateBands() noexcept
{
    const auto fs = (float) sampleRate;

    for (int i = 0; i < numBands; ++i)
    {
        const auto& voicing = bandVoicings[i];
        // Each band's drift is 0.6 times its shared source plus 0.8 times the channel's own
        // source.
        const float sharedGain = 0.6f * gainDrift[i][0].next();
        const float sharedCutoff = 0.6f * cutoffDrift[i][0].next();
        const float damping = 1.0f / std::max (0.01f, voicing.q);

        for (int c = 0; c < 2; ++c)
        {
            const float gainDriftValue = 0.8f * gainDrift[i][1 + c].next() + sharedGain;
            const float cutoffDriftValue = 0.8f * cutoffDrift[i][1 + c].next() + sharedCutoff;

            // A drift of 1 raises the centre by 2^0.3, about 1.23 times; the 0.45 fs cap already
            // keeps it under the 0.49 fs limit of the design.
            const float centre =
                std::min (highestBandShare * fs, voicing.centreHz * std::exp2 (0.3f * cutoffDriftValue));
            bands[c][i].setCoefficients (
                designBandPass (std::tan (pi * std::min (highestCornerShare * fs, centre) / fs), damping));

            const float gainTarget = std::exp (0.4f * gainDriftValue) * voicing.gain;
            if (firstControl)
                bandGain[c][i] = gainTarget;
            bandStep[c][i] = (gainTarget - bandGain[c][i]) / (float) controlInterval;
        }
    }
}

//==============================================================================
void HissGenerator::process (float hissGain, float wetL, float wetR, float* outL, float* outR) noexcept
{
    // The count is decremented first, so the update lands on every controlInterval-th call, before
    // that sample's steps are added.
    if (--samplesUntilControl < 1)
        updateControl();

    // Unit-variance noise per channel, the two channels correlated by 0.25.
    const float common = nextWhite();
    const float noise[2] = { 0.8660254f * nextWhite() + 0.5f * common, 0.8660254f * nextWhite() + 0.5f * common };
    const float wet[2] = { wetL, wetR };
    float out[2];

    for (int c = 0; c < 2; ++c)
    {
        const float white = noise[c];
        const float shaped = shapeNoise (c, nextPink (c, white));
        level[c] += levelStep[c];
        // followProgramme returns a value from 1 to 2, so a loud programme at most doubles the
        // body.
        float body = shaped * level[c] * followProgramme (c, wet[c]);

        // The crackle uses the same white sample and goes in before the shelf, so the shelf
        // brightens it too.
        if (crackleCountdown[c] > 0)
            body += nextCrackle (c, white);

        const float hissSample = shelfB0 * body + shelfB1 * shelfX1[c] - shelfA1 * shelfY1[c];
        shelfX1[c] = body;
        shelfY1[c] = std::abs (hissSample) < denormalThreshold ? 0.0f : hissSample;

        // Modulation noise: low-passed white noise riding on the programme, so loud passages get grainy.
        const float grain = modulationLowpass.processSample (c, white);
        // Both terms scale with hissGain, and the grain follows the wet sample itself rather than
        // its envelope, so the grain is silent when the programme is.
        out[c] = (grain * 3.2f * (wet[c] * 0.3164557f) + hissSample * 0.3846f * 1.5f) * hissGain;
    }

    *outL += out[0];
    *outR += out[1];
}

float HissGenerator::nextPink (int channel, float white) noexcept
{
    auto& state = pink[channel];
    // Each integrator leaks with its own pole; the sum, plus a direct share of the white noise, is
    // scaled by 0.22.
    state[0] = pinkPoles[0] * state[0] + 0.099046f * white;
    state[1] = pinkPoles[1] * state[1] + 0.2965164f * white;
    state[2] = pinkPoles[2] * state[2] + 1.0526913f * white;
    return (state[0] + state[1] + state[2] + 0.1848f * white) * 0.22f;
}

float HissGenerator::shapeNoise (int channel, float pinkNoise) noexcept
{
    // The pink noise minus its 250 Hz lowpass leaves what lies above that corner; it is added at
    // 0.45 beside the bands.
    const float low = pinkLowpass.processSample (channel, pinkNoise);
    float banded = 0.0f;

    for (int i = 0; i < numBands; ++i)
    {
        bandGain[channel][i] += bandStep[channel][i];
        // Each channel owns its band filters, so each filter runs on its own channel 0.
        banded += bandGain[channel][i] * bands[channel][i].processSample (0, pinkNoise);
    }

    return banded + (pinkNoise - low) * 0.45f;
}

float HissGenerator::followProgramme (int channel, float programme) noexcept
{
    // A programme sample that is not finite is taken as silence, so the envelope never latches.
    constexpr float largestMagnitude = 3.0e38f;
    // NaN fails the comparison and infinity exceeds the limit, so both are treated as 0.
    float magnitude = std::abs (programme);
    if (! (magnitude <= largestMagnitude))
        magnitude = 0.0f;

    auto& follower = envelope[channel];
    // A rising magnitude is followed at the attack rate and a falling one at the release rate.
    follower += (magnitude - follower) * (magnitude > follower ? attack : release);
    return 1.0f + std::min (follower, 1.0f);
}

float HissGenerator::nextCrackle (int channel, float white) noexcept
{
    // A raised cosine over the countdown: 0 at the start, 1 halfway through (countdown 100 of 200
    // gives cos pi = -1), and near 0 at the end.
    const float window =
        0.5f - 0.5f * std::cos (twoPi * (float) crackleCountdown[channel] / (float) crackleLength[channel]);
    // White noise minus its 2500 Hz lowpass leaves the part above that corner, so crackles are
    // clicks rather than thumps.
    const float crackle = window * crackleDepth[channel] * (white - crackleLowpass.processSample (channel, white));
    --crackleCountdown[channel];
    return crackle;
}

} // namespace tape
