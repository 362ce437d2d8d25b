#pragma once

#include "tape/dsp/OnePoleLowpass.h"

#include <juce_dsp/juce_dsp.h>

namespace tape
{

/** The Modern curve's asymmetry factor a = 1.2 x asymmetry + 1 for an effective asymmetry 0..1. */
inline float modernAsymmetryFactor (float asymmetry) noexcept
{
    return 1.2f * asymmetry + 1.0f;
}

/** The Modern curve f(x): x / sqrt(1 + x^2) for x >= 0 and x / sqrt(1 + w x^2) below, w = a^2 for the
    asymmetry factor a >= 1. The positive half tends to +1, the negative half to -1/a. */
inline float modernCurve (float x, float w) noexcept
{
    return x >= 0.0f ? x / std::sqrt (1.0f + x * x) : x / std::sqrt (1.0f + w * x * x);
}

/** The antiderivative F of the Modern curve, continuous at 0 with F(0) = 1. */
inline double modernCurveAntiderivative (double x, double w) noexcept
{
    // The constant is grouped so that w = 1 adds exactly 0 and the two halves mirror bit for bit. The
    // division by w is a product with 1/w, which a loop computes once: it costs the saturator one
    // division per sample less, and the result only its last bit now and then.
    const double reciprocal = 1.0 / w;
    return x >= 0.0 ? std::sqrt (1.0 + x * x) : std::sqrt (1.0 + w * x * x) * reciprocal + (1.0 - reciprocal);
}

/** True when two neighbouring samples lie so close that the antiderivative difference would divide by
    almost nothing; the curve is then taken at their midpoint instead. */
inline bool takesMidpoint (double difference) noexcept
{
    constexpr double smallestDifference = 1.0e-6;
    return ! (std::abs (difference) > smallestDifference);
}

/** The anti-aliased curve between the previous sample x1 and the current one x: the mean of f over
    [x1, x], from the antiderivative in double precision (wd = a^2), or f at the midpoint (wf = a^2 in
    single precision) when the two are nearly equal. */
inline float antiAliasedCurve (float x, float x1, double wd, float wf) noexcept
{
    const double d = (double) x - (double) x1;

    if (takesMidpoint (d))
        return modernCurve ((x + x1) * 0.5f, wf);

    return (float) ((modernCurveAntiderivative (x, wd) - modernCurveAntiderivative (x1, wd)) / d);
}

/** The Modern saturator at the oversampled rate: the asymmetric soft clipper with first-order
    antiderivative anti-aliasing, whose distortion residual is partly darkened by a one-pole low-pass.

    Keeps, per channel, the previous input (the memory of the anti-aliasing) and the low-pass state.
    process is noexcept, allocates nothing and takes no lock. The output is not bounded: at high drive a
    bright input keeps the part of its residual that lies above the low-pass corner.
*/
class ModernSaturator
{
public:
    static constexpr int maxChannels = 2;

    /** The rate the saturator runs at (host rate times the oversampling factor): redesigns the low-pass
        for the cutoff it holds and clears the state. */
    void prepare (double oversampledRate) noexcept
    {
        lowpass.prepare (oversampledRate);
        reset();
    }

    /** The residual low-pass corner; redesigns it. */
    void setCutoff (float cutoffHz) noexcept { lowpass.setCutoff (cutoffHz); }

    /** Clears the previous inputs and the low-pass states. */
    void reset() noexcept;

    /** Saturates channels 0..numChannels-1 of an oversampled block in place. asymmetryFactor is
        a = 1.2 x asymmetry + 1; blend is the share of the low-passed residual (the rest of the residual
        stays bright). */
    void process (juce::dsp::AudioBlock<float> block, int numChannels, float asymmetryFactor, float blend) noexcept;

    const OnePoleLowpass& getLowpass() const noexcept { return lowpass; }
    float getPreviousInput (int channel) const noexcept { return previousInput[channel]; }

private:
    void processPair (float* left, float* right, int numSamples, double wd, float wf, float blend) noexcept;

    OnePoleLowpass lowpass;
    float previousInput[maxChannels]{};
};

/** The gain that brings a 0.25-amplitude probe sine, driven by driveDb and saturated by the plain Modern
    curve with its residual low-pass (at a reference rate of 192 kHz), back to its undriven level.
    periodSamples is the probe period at that rate (clamped to 16..1920). Returns 0.05..16; 1 when the
    output has no measurable variance. Reads no shared state, allocates nothing: any thread. */
float estimateModernMakeup (float driveDb, float asymmetry, float lowpassHz, float blend, int periodSamples) noexcept;

/** The probe period the makeup calibration uses: 1 kHz at the reference rate. */
constexpr int modernMakeupProbePeriod = 192;

} // namespace tape
