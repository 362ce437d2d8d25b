/*
 * Builds the hiss body at each control update and per sample. prepare turns the rate into the
 * pink-noise poles, the 250 Hz lowpass and each band's drift designs at the control rate. reset
 * clears filter, pink and gain state and starts every drift source from the seed sequence,
 * advancing driftIndex. update draws one shared and one per-channel drift per band, redesigns each
 * band-pass around its drifted centre and sets the per-sample gain step that process adds, so the
 * gains glide between updates.
 */
#include "tape/engine/HissBands.h"

#include "tape/engine/HissVoicing.h"

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// Centre in Hz, Q, gain multiplier and the corner in Hz of the gain drift; the centre drift's
// corner is derived from that corner.
struct BandVoicing
{
    float centreHz, q, gain, gainDriftHz;
};

// The centre of each band drifts with a corner at 0.4 times that of its gain.
constexpr BandVoicing bandVoicings[HissBands::numBands] = {
    { 320.0f, 0.8f, 0.4f, 0.35f },
    { 1400.0f, 1.0f, 0.8f, 0.5f },
    { 4200.0f, 1.1f, 1.15f, 0.8f },
    { 9500.0f, 0.9f, 1.0f, 1.2f },
};
} // namespace

void HissBands::prepare (double newSampleRate, double controlRate) noexcept
{
    sampleRate = newSampleRate;
    const auto fs = (float) sampleRate;

    // Each pole is exp(-2π f / fs): at 48 kHz the 264 Hz pole is exp(-0.0346), about 0.966.
    pinkPoles[0] = std::exp (-hiss::twoPi * 16.5f / fs);
    pinkPoles[1] = std::exp (-hiss::twoPi * 264.0f / fs);
    pinkPoles[2] = std::exp (-hiss::twoPi * 3946.0f / fs);

    pinkLowpass.prepare (sampleRate);
    pinkLowpass.setCutoff (250.0f);

    for (auto& channel : bands)
        for (auto& band : channel)
            band.prepare (sampleRate);

    initDriftSources (gainDrift);
    initDriftSources (cutoffDrift);

    for (int i = 0; i < numBands; ++i)
        for (auto source = 0; source < 3; ++source)
        {
            gainDrift[i][source].design (bandVoicings[i].gainDriftHz, controlRate);
            cutoffDrift[i][source].design (0.4f * bandVoicings[i].gainDriftHz, controlRate);
        }
}

void HissBands::reset (std::uint32_t& driftIndex) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        pink[c][0] = pink[c][1] = pink[c][2] = 0.0f;

        for (int i = 0; i < numBands; ++i)
        {
            bands[c][i].reset();
            gain[c][i] = step[c][i] = 0.0f;
        }
    }

    pinkLowpass.reset();

    // Every source starts at a random value.
    for (auto* group : { &gainDrift, &cutoffDrift })
        for (auto& band : *group)
            for (auto& source : band)
                startFromSequence (source, driftIndex);
}

void HissBands::update (bool first) noexcept
{
    const auto fs = (float) sampleRate;

    for (int i = 0; i < numBands; ++i)
    {
        const auto& voicing = bandVoicings[i];
        const float sharedGain = 0.6f * gainDrift[i][0].next();
        const float sharedCutoff = 0.6f * cutoffDrift[i][0].next();
        const float damping = 1.0f / std::max (0.01f, voicing.q);

        for (int c = 0; c < 2; ++c)
        {
            const float gainDriftValue = 0.8f * gainDrift[i][1 + c].next() + sharedGain;
            const float cutoffDriftValue = 0.8f * cutoffDrift[i][1 + c].next() + sharedCutoff;

            // A drift value of 1 raises the centre by 2^0.3, so the 320 Hz band moves to about 394
            // Hz; the centre is capped below the top of the band range, then again before the tan
            // prewarp.
            const float centre =
                std::min (hiss::highestBandShare * fs, voicing.centreHz * std::exp2 (0.3f * cutoffDriftValue));
            bands[c][i].setCoefficients (hiss::designBandPass (
                std::tan (hiss::pi * std::min (hiss::highestCornerShare * fs, centre) / fs), damping));

            const float gainTarget = std::exp (0.4f * gainDriftValue) * voicing.gain;
            if (first)
                gain[c][i] = gainTarget;
            // process adds the step once per sample, so the gain reaches its target after
            // controlInterval samples: from 0.8 to 0.96 the step is 0.0025. On the first update
            // the gain already equals its target, so the step is zero.
            step[c][i] = (gainTarget - gain[c][i]) / (float) controlInterval;
        }
    }
}

} // namespace tape
