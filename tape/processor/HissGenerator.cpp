#include "tape/processor/HissGenerator.h"

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
constexpr float pi = 3.14159265f;
constexpr float twoPi = 6.2831855f;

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
    const auto fs = (float) sampleRate;
    const auto a = (float) controlRate;

    p0 = std::exp (-twoPi * 16.5f / fs);
    p1 = std::exp (-twoPi * 264.0f / fs);
    p2 = std::exp (-twoPi * 3946.0f / fs);

    const float cutoffs[] = { 250.0f, 2500.0f, 1500.0f };
    OnePoleLowpass* lowpasses[] = { &pinkLowpass, &crackleLowpass, &modulationLowpass };

    for (int i = 0; i < 3; ++i)
    {
        lowpasses[i]->setSampleRate (sampleRate);
        lowpasses[i]->setCutoff (cutoffs[i]);
        lowpasses[i]->reset();
    }

    for (auto& channel : bands)
        for (auto& band : channel)
        {
            band.setSampleRate (sampleRate);
            band.reset();
        }

    // First-order high shelf: unity at DC, a zero at 2200 Hz and a pole at 12 kHz (or 0.45 fs).
    const float o = 1.0f / std::tan (pi * std::min (0.45f * fs, 12000.0f) / fs);
    const float m = 1.0f / std::tan (pi * 2200.0f / fs);
    shelfB0 = (1.0f + m) / (1.0f + o);
    shelfB1 = (1.0f - m) / (1.0f + o);
    shelfA1 = (1.0f - o) / (1.0f + o);

    attack = 1.0f - std::exp (-1.0f / (0.005f * fs));
    release = 1.0f - std::exp (-1.0f / (0.08f * fs));

    initDriftSources (gainDrift);
    initDriftSources (cutoffDrift);

    for (int i = 0; i < numBands; ++i)
        for (int s = 0; s < 3; ++s)
        {
            gainDrift[i][s].design (bandVoicings[i].gainDriftHz, controlRate);
            cutoffDrift[i][s].design (0.4f * bandVoicings[i].gainDriftHz, controlRate);
        }

    for (auto& source : levelDrift)
    {
        source = RandomDrift{};
        source.design (0.07f, controlRate);
    }

    levelWobble.setSampleRate (controlRate);
    levelWobble.setCoefficients (designBandPass (std::tan (pi * std::min (0.49f * a, 5.5f) / a), 1.0f / 0.9f));

    slewUp = 1.0f / (0.015f * a);
    slewDown = 1.0f / (0.04f * a);
    dropoutChance = 1.0f / (4.0f * a);
    crackleChance = 2.5f / a;

    reset();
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

    firstControl = true;
    updateControl();
}

//==============================================================================
void HissGenerator::updateControl() noexcept
{
    samplesUntilControl = controlInterval;
    const auto fs = (float) sampleRate;

    const float shared = levelDrift[0].next();
    const float wobble = levelWobble.processSample (0, nextWhite()) * 6.2f * 0.09f;
    float levelTarget[2];

    for (int c = 0; c < 2; ++c)
    {
        const float d = levelDrift[1 + c].next();

        if (dropoutCountdown[c] > 0)
            --dropoutCountdown[c];
        else
            dropoutTarget[c] = 0.0f;

        // Into a dropout within 15 ms, out of it within 40 ms.
        if (dropoutTarget[c] > dropoutDepth[c])
            dropoutDepth[c] = std::min (dropoutTarget[c], dropoutDepth[c] + slewUp);
        else
            dropoutDepth[c] = std::max (dropoutTarget[c], dropoutDepth[c] - slewDown);

        levelTarget[c] = std::exp ((0.66f * d + 0.75f * shared) * 0.17f + wobble) * (1.0f - dropoutDepth[c]);

        if (crackleCountdown[c] <= 0 && crackleChance > nextProbability())
        {
            const float p = nextProbability();
            crackleLength[c] = crackleCountdown[c] = std::max (8, (int) ((0.011f * p + 0.004f) * fs));
            crackleDepth[c] = 0.25f + 0.45f * nextProbability();
        }
    }

    if (dropoutChance > nextProbability())
    {
        const float depth = 1.0f - std::pow (10.0f, -(3.0f + 7.0f * nextProbability()) / 20.0f);
        const int duration = (int) ((0.21f * nextProbability() + 0.04f) * fs / (float) controlInterval);
        const float both = nextProbability();
        const float which = nextProbability();

        for (int c = 0; c < 2; ++c)
            if (both < 0.6f || (c == 0) == (which < 0.5f))
            {
                dropoutTarget[c] = depth;
                dropoutCountdown[c] = duration;
            }
    }

    for (int i = 0; i < numBands; ++i)
    {
        const auto& voicing = bandVoicings[i];
        const float sharedGain = 0.6f * gainDrift[i][0].next();
        const float sharedCutoff = 0.6f * cutoffDrift[i][0].next();
        const float k = 1.0f / std::max (0.01f, voicing.q);

        for (int c = 0; c < 2; ++c)
        {
            const float gainDriftValue = 0.8f * gainDrift[i][1 + c].next() + sharedGain;
            const float cutoffDriftValue = 0.8f * cutoffDrift[i][1 + c].next() + sharedCutoff;

            const float fc = std::min (0.45f * fs, voicing.centreHz * std::exp2 (0.3f * cutoffDriftValue));
            bands[c][i].setCoefficients (designBandPass (std::tan (pi * std::min (0.49f * fs, fc) / fs), k));

            const float gainTarget = std::exp (0.4f * gainDriftValue) * voicing.gain;
            if (firstControl)
                bandGain[c][i] = gainTarget;
            bandStep[c][i] = (gainTarget - bandGain[c][i]) / (float) controlInterval;
        }
    }

    for (int c = 0; c < 2; ++c)
    {
        if (firstControl)
            level[c] = levelTarget[c];
        levelStep[c] = (levelTarget[c] - level[c]) / (float) controlInterval;
    }

    firstControl = false;
}

//==============================================================================
void HissGenerator::process (float hissGain, float wetL, float wetR, float* outL, float* outR) noexcept
{
    if (--samplesUntilControl < 1)
        updateControl();

    // Unit-variance noise per channel, the two channels correlated by 0.25.
    const float common = nextWhite();
    const float noise[2] = { 0.8660254f * nextWhite() + 0.5f * common, 0.8660254f * nextWhite() + 0.5f * common };
    const float wet[2] = { wetL, wetR };
    float out[2];

    for (int c = 0; c < 2; ++c)
    {
        const float x = noise[c];
        auto& b = pink[c];
        b[0] = p0 * b[0] + 0.099046f * x;
        b[1] = p1 * b[1] + 0.2965164f * x;
        b[2] = p2 * b[2] + 1.0526913f * x;
        const float pinkNoise = (b[0] + b[1] + b[2] + 0.1848f * x) * 0.22f;
        const float low = pinkLowpass.processSample (c, pinkNoise);

        float banded = 0.0f;
        for (int i = 0; i < numBands; ++i)
        {
            bandGain[c][i] += bandStep[c][i];
            banded += bandGain[c][i] * bands[c][i].processSample (0, pinkNoise);
        }

        level[c] += levelStep[c];

        // A programme sample that is not finite is taken as silence, so the envelope never latches.
        float magnitude = std::abs (wet[c]);
        if (! (magnitude <= 3.0e38f))
            magnitude = 0.0f;
        envelope[c] += (magnitude - envelope[c]) * (magnitude > envelope[c] ? attack : release);

        float body = (banded + (pinkNoise - low) * 0.45f) * level[c] * (1.0f + std::min (envelope[c], 1.0f));

        if (crackleCountdown[c] > 0)
        {
            const float window =
                0.5f - 0.5f * std::cos (twoPi * (float) crackleCountdown[c] / (float) crackleLength[c]);
            body += window * crackleDepth[c] * (x - crackleLowpass.processSample (c, x));
            --crackleCountdown[c];
        }

        const float y = shelfB0 * body + shelfB1 * shelfX1[c] - shelfA1 * shelfY1[c];
        shelfX1[c] = body;
        shelfY1[c] = std::abs (y) < 1.0e-20f ? 0.0f : y;

        const float grain = modulationLowpass.processSample (c, x);
        out[c] = (grain * 3.2f * (wet[c] * 0.3164557f) + y * 0.3846f * 1.5f) * hissGain;
    }

    *outL += out[0];
    *outR += out[1];
}

} // namespace tape
