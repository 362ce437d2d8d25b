#include "tape/dsp/Wobble.h"

#include "tape/dsp/SamplePair.h"
#include "tape/dsp/Xorshift.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tape
{

namespace
{
constexpr float frequencies[Wobble::numOscillators] = { 0.7f, 1.9f, 6.3f, 9.7f, 13.1f };
constexpr float channelOneOffsets[Wobble::numOscillators] = { 0.5f, 0.37f, 0.5f, 0.31f, 0.43f };

constexpr float wowMs = 1.2f, flutterMs = 0.12f, driftMs = 0.8f;
constexpr std::uint32_t seeds[2] = { 0x9e3779b9u, 0x24234424u };

// The drift draws about three random targets a second at rate 1 and smooths them with a 3.82 Hz
// corner (24.001768 = 2 pi x 3.82); above 0.8 it is limited softly, so it never reaches 1.
constexpr double driftTargetsPerSecond = 3.0;
constexpr float driftSmoothingRadians = 24.001768f;
constexpr float softLimitStart = 0.8f, softLimitRange = 0.2f, softLimitSlope = 5.0f;
// Below this total depth the transport runs true.
constexpr float stillDepth = 1.0e-6f;
} // namespace

void Wobble::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    fs = (float) sampleRate;
    inverseFs = 1.0f / fs;
    dcCoef = (float) (1.0 - std::exp (-1.0 / sampleRate));
}

void Wobble::reset() noexcept
{
    std::fill (std::begin (phase), std::end (phase), 0.0f);

    for (int c = 0; c < 2; ++c)
    {
        driftSources[c] = {};
        driftSources[c].seed = seeds[c];
    }
}

float Wobble::nextDrift (DriftSource& source, int period, float smoothing) noexcept
{
    if (--source.countdown <= 0)
    {
        source.countdown = std::max (1, period);

        source.target = unitUniform (nextXorshift (source.seed));
    }

    source.slow1 += (source.target - source.slow1) * smoothing;
    source.slow2 += (source.slow1 - source.slow2) * smoothing;
    source.dcState += (source.slow2 - source.dcState) * dcCoef;

    float v = source.slow2 - source.dcState;
    const float magnitude = std::abs (v);

    // Soft limit above 0.8, so the drift never reaches 1.
    if (magnitude > softLimitStart)
        v = std::copysign (softLimitStart + softLimitRange * std::tanh (softLimitSlope * (magnitude - softLimitStart)),
                           v);

    return v;
}

bool Wobble::isStill (float wow, float flutter, float drift) noexcept
{
    return wow + flutter + drift < stillDepth;
}

void Wobble::advance (int numSamples, float rateFactor) noexcept
{
    // The steps next takes, rounded the same way. The wrap is a branch: taken rarely, it keeps each
    // phase's chain to one addition per sample.
    // Room for two registers of four; the lanes beyond the oscillators stay at 0.
    constexpr int lanes = 8;
    static_assert (numOscillators <= lanes);
    float step[lanes]{}, p[lanes]{};
    for (int k = 0; k < numOscillators; ++k)
    {
        step[k] = rateFactor * frequencies[k] * inverseFs;
        p[k] = phase[k];
    }

#if TAPE_SAMPLE_PAIR_SSE2
    // Four phases turn side by side in one register, the fifth in another beside lanes that stay at 0.
    // Subtracting 0 from a phase that does not wrap leaves it as it is.
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 lowSteps = _mm_loadu_ps (step), highSteps = _mm_loadu_ps (step + 4);
    __m128 low = _mm_loadu_ps (p), high = _mm_loadu_ps (p + 4);

    for (int i = 0; i < numSamples; ++i)
    {
        low = _mm_add_ps (low, lowSteps);
        high = _mm_add_ps (high, highSteps);
        const __m128 lowWraps = _mm_cmpge_ps (low, one), highWraps = _mm_cmpge_ps (high, one);

        if (_mm_movemask_ps (_mm_or_ps (lowWraps, highWraps)) != 0)
        {
            low = _mm_sub_ps (low, _mm_and_ps (lowWraps, one));
            high = _mm_sub_ps (high, _mm_and_ps (highWraps, one));
        }
    }

    _mm_storeu_ps (p, low);
    _mm_storeu_ps (p + 4, high);
#else
    for (int i = 0; i < numSamples; ++i)
        for (int k = 0; k < numOscillators; ++k)
        {
            const float turned = p[k] + step[k];
            p[k] = turned >= 1.0f ? turned - 1.0f : turned;
        }
#endif

    std::copy (p, p + numOscillators, std::begin (phase));
}

void Wobble::next (float* out, float wow, float flutter, float drift, float rateFactor, float spread) noexcept
{
    for (int k = 0; k < numOscillators; ++k)
    {
        phase[k] += rateFactor * frequencies[k] * inverseFs;
        if (phase[k] >= 1.0f)
            phase[k] -= 1.0f;
    }

    if (isStill (wow, flutter, drift))
    {
        out[0] = out[1] = 0.0f;
        return;
    }

    // About three random targets a second at rate 1. The range check keeps a wild rate from
    // overflowing the conversion to int.
    const double samplesPerTarget = (double) fs / ((double) rateFactor * driftTargetsPerSecond);
    const int period = ! (samplesPerTarget >= 1.0) ? 1 : samplesPerTarget < 1.0e9 ? (int) samplesPerTarget : 1000000000;
    const float smoothing = 1.0f - std::exp (-driftSmoothingRadians * rateFactor * inverseFs);

    const float d0 = nextDrift (driftSources[0], period, smoothing);
    const float d1 = nextDrift (driftSources[1], period, smoothing);
    const float driftPerChannel[2] = { d0, d0 + (d1 - d0) * spread };

    const float samplesPerMs = fs * 0.001f;

    for (int c = 0; c < 2; ++c)
    {
        float s[numOscillators];

        for (int k = 0; k < numOscillators; ++k)
        {
            const float p = phase[k] + (c == 0 ? 0.0f : spread * channelOneOffsets[k]);
            s[k] = std::sin (juce::MathConstants<float>::twoPi * (p - std::floor (p)));
        }

        const float W = 0.7f * s[0] + 0.3f * s[1];
        const float F = 0.5f * s[2] + 0.3f * s[3] + 0.2f * s[4];
        out[c] = (F * flutter * flutterMs + W * wow * wowMs + drift * driftPerChannel[c] * driftMs) * samplesPerMs;
    }
}

} // namespace tape
