#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <vector>

namespace testing_tone
{

constexpr double pi = 3.14159265358979323846;

/** A sine of the given frequency and amplitude. */
inline std::vector<float> sine (double frequencyHz, double sampleRate, int numSamples, double amplitude = 0.5)
{
    std::vector<float> s ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        s[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * frequencyHz * i / sampleRate));
    return s;
}

/** Complex amplitude of frequencyHz in x[start .. start + length), by correlation with a complex tone. */
inline std::complex<double> toneAt (const std::vector<float>& x, double frequencyHz, double sampleRate, int start,
                                    int length)
{
    std::complex<double> sum;
    for (int i = start; i < start + length; ++i)
        sum += (double) x[(size_t) i] * std::polar (1.0, -2.0 * pi * frequencyHz * i / sampleRate);
    return sum * (2.0 / length);
}

/** Gain in dB at frequencyHz of a running single-channel process, measured on a sine after it settled. */
inline double gainDbAt (const std::function<float (float)>& process, double frequencyHz, double sampleRate)
{
    // Whole periods for the window, a long lead for the filter to settle.
    const int settle = (int) (sampleRate * 0.5);
    const int periods = std::max (20, (int) std::ceil (frequencyHz * 0.25));
    const int length = (int) std::lround (periods * sampleRate / frequencyHz);
    const auto in = sine (frequencyHz, sampleRate, settle + length);

    std::vector<float> out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = process (in[i]);

    const double a = std::abs (toneAt (out, frequencyHz, sampleRate, settle, length));
    const double b = std::abs (toneAt (in, frequencyHz, sampleRate, settle, length));
    return 20.0 * std::log10 (a / b);
}

inline double rms (const std::vector<float>& x, int start = 0)
{
    double sum = 0.0;
    for (size_t i = (size_t) start; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) std::max<size_t> (1, x.size() - (size_t) start));
}

/** The largest magnitude in x[start .. end), the end clamped to the signal's length. */
inline double peak (const std::vector<float>& x, int start = 0, int end = std::numeric_limits<int>::max())
{
    double p = 0.0;
    for (size_t i = (size_t) start; i < std::min (x.size(), (size_t) end); ++i)
        p = std::max (p, (double) std::abs (x[i]));
    return p;
}

/** The largest change between neighbouring samples from start on. */
inline double largestStep (const std::vector<float>& x, int start = 1)
{
    double step = 0.0;
    for (size_t i = (size_t) std::max (1, start); i < x.size(); ++i)
        step = std::max (step, (double) std::abs (x[i] - x[i - 1]));
    return step;
}

} // namespace testing_tone
