/*
 * Designs second-order low-pass coefficients for the HF loss filter. A matched design maps an
 * analog prototype's poles through z = exp(sT) and chooses the numerator so the squared magnitude
 * agrees at DC, at Nyquist and at a match frequency. Above 0.2 fs the result is blended toward
 * rows interpolated from a correction table, and from 0.24 fs up the table alone is used.
 * HfLossFilter::reset clears each channel's state and keeps the coefficients.
 */
#include "tape/dsp/HfLossFilter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// A Butterworth-like prototype, damped a touch more than the square root of 2.
constexpr AnalogBiquad hfLossPrototype{ 0.0, 0.0, 1.0, 1.4144271226587684, 1.0 };

// Near Nyquist the matched design's -3 dB point drifts; these rows, for fc / fs = 0.20, 0.21, ... 0.46,
// hold {b0, b1, a1, a2} of a low-pass that keeps it. b2 follows from unity gain at DC.
constexpr int tableRows = 27;
constexpr double correctionTable[tableRows][4] = {
    { 0.488906, 0.118688, -0.630291, 0.179999 },   { 0.516045, 0.120047, -0.589462, 0.161247 },
    { 0.542296, 0.120457, -0.551385, 0.14308 },    { 0.567614, 0.11992, -0.515995, 0.125405 },
    { 0.591966, 0.118455, -0.483206, 0.108144 },   { 0.615327, 0.116083, -0.452943, 0.091233 },
    { 0.637686, 0.112843, -0.4251, 0.074623 },     { 0.659035, 0.108779, -0.399576, 0.058276 },
    { 0.679378, 0.103945, -0.376261, 0.042168 },   { 0.698723, 0.098398, -0.355043, 0.026283 },
    { 0.717085, 0.092223, -0.335774, 0.010618 },   { 0.734483, 0.085453, -0.318385, -0.00483 },
    { 0.750939, 0.078174, -0.302733, -0.02005 },   { 0.766481, 0.070459, -0.288698, -0.03503 },
    { 0.781139, 0.06238, -0.27616, -0.049753 },    { 0.794943, 0.054007, -0.265005, -0.0642 },
    { 0.807927, 0.04541, -0.255118, -0.078349 },   { 0.820125, 0.036654, -0.24639, -0.09218 },
    { 0.831573, 0.027803, -0.238716, -0.105671 },  { 0.842306, 0.018913, -0.231999, -0.118803 },
    { 0.85236, 0.009943, -0.226257, -0.131593 },   { 0.861771, 0.001221, -0.221072, -0.143923 },
    { 0.870572, -0.007611, -0.216831, -0.155927 }, { 0.878799, -0.016095, -0.212972, -0.167436 },
    { 0.886484, -0.024481, -0.209752, -0.17855 },  { 0.89366, -0.032742, -0.207105, -0.189267 },
    { 0.900357, -0.04071, -0.20481, -0.199525 },
};

constexpr double tableStart = 0.2, tableStep = 0.01, tableEnd = 0.46, blendEnd = 0.24;
} // namespace

// |H(jx)|^2 of (b2 s^2 + b1 s + b0) / (s^2 + a1 s + a0), with x the angular frequency in units of
// the cutoff.
double AnalogBiquad::magnitudeSquared (double x) const noexcept
{
    const double x2 = x * x;
    const double numerator = (b0 - b2 * x2) * (b0 - b2 * x2) + (b1 * x) * (b1 * x);
    const double denominator = (a0 - x2) * (a0 - x2) + (a1 * x) * (a1 * x);
    return numerator / denominator;
}

void placePolePair (BiquadCoefficients& coefficients, double w, double zeta) noexcept
{
    // Underdamped poles are a conjugate pair of radius exp(-zeta w) and angle sqrt(1 - zeta^2) w.
    // Overdamped poles are two real poles at exp(-w d) and exp(-w / d). The prototype's zeta is
    // about 0.707, so it takes the first branch.
    if (zeta <= 1.0)
    {
        coefficients.a1 = -2.0 * std::exp (-zeta * w) * std::cos (std::sqrt (1.0 - zeta * zeta) * w);
        coefficients.a2 = std::exp (-2.0 * zeta * w);
    }
    else
    {
        const double d = zeta + std::sqrt (zeta * zeta - 1.0);
        coefficients.a1 = -(std::exp (-w * d) + std::exp (-w / d));
        coefficients.a2 = std::exp (-w * d) * std::exp (-w / d);
    }
}

BiquadCoefficients designMatchedSecondOrder (const AnalogBiquad& prototype, double cutoffHz, double sampleRate,
                                             double matchHz) noexcept
{
    BiquadCoefficients c;

    // The prototype's natural frequency is sqrt(a0), so it scales w and divides a1 into zeta.
    const double root = std::sqrt (prototype.a0);
    const double w = juce::MathConstants<double>::twoPi * cutoffHz / sampleRate * root;
    const double zeta = prototype.a1 / (2.0 * root);
    placePolePair (c, w, zeta);

    const double p1 = c.a1, p2 = c.a2;
    // D0 and D1 are the denominator's squared magnitudes at z = 1 (DC) and z = -1 (Nyquist).
    const double D0 = (1.0 + p1 + p2) * (1.0 + p1 + p2);
    const double D1 = (1.0 - p1 + p2) * (1.0 - p1 + p2);
    const double sinMatch = std::sin (juce::MathConstants<double>::pi * matchHz / sampleRate);
    const double phi1 = sinMatch * sinMatch;
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;

    const double B0 = D0 * prototype.magnitudeSquared (0.0);
    // Nyquist, fs / 2, lies at fs / (2 fc) in cutoff units.
    const double B1 = D1 * prototype.magnitudeSquared (sampleRate / (2.0 * cutoffHz));
    const double Bm = prototype.magnitudeSquared (matchHz / cutoffHz);

    // Solves for the B2 that makes the digital squared magnitude at matchHz equal the prototype's
    // Bm.
    double B2 = (Bm * (D0 * phi0 + D1 * phi1 - 4.0 * p2 * phi2) - B0 * phi0 - B1 * phi1) / phi2;

    const double q0 = std::sqrt (std::max (B0, 0.0));
    const double q1 = std::sqrt (std::max (B1, 0.0));
    const double W = 0.5 * (q0 + q1);
    // The floor at -W^2 keeps the square root below real.
    B2 = std::max (B2, -W * W);

    c.b0 = 0.5 * (W + std::sqrt (W * W + B2));
    c.b1 = 0.5 * (q0 - q1);
    // Recovers b2 from B2 = -4 b0 b2.
    c.b2 = c.b0 != 0.0 ? -B2 / (4.0 * c.b0) : 0.0;
    return c;
}

BiquadCoefficients designHfLossLowpass (float cutoffHz, double sampleRate) noexcept
{
    // A NaN ratio would slip past every comparison below and index the table out of bounds.
    if (! std::isfinite (cutoffHz) || ! std::isfinite (sampleRate))
        return {};

    const double cutoff = cutoffHz;
    const double r = cutoff / sampleRate;
    const auto matched = designMatchedSecondOrder (hfLossPrototype, cutoff, sampleRate, cutoff);

    // At or below 0.2 fs the matched design is used unchanged.
    if (r <= tableStart)
        return matched;

    // For example, r = 0.215 gives x = 1.5, so i = 1 and f = 0.5, which averages rows 1 and 2.
    // Ratios above 0.46 stay at 0.46.
    const double x = (std::min (r, tableEnd) - tableStart) / tableStep;
    // The cap keeps i + 1 inside the table. At r = 0.46, x = 26 gives i = 25 and f = 1, which is
    // exactly the last row.
    const int i = std::min ((int) x, tableRows - 2);
    const double f = x - (double) i;

    double row[4];
    for (int k = 0; k < 4; ++k)
        row[k] = correctionTable[i][k] + f * (correctionTable[i + 1][k] - correctionTable[i][k]);

    BiquadCoefficients table;
    table.b0 = row[0];
    table.b1 = row[1];
    table.a1 = row[2];
    table.a2 = row[3];
    // Sets b0 + b1 + b2 = 1 + a1 + a2, so the gain at DC is exactly 1.
    table.b2 = 1.0 + table.a1 + table.a2 - table.b0 - table.b1;

    if (r >= blendEnd)
        return table;

    // Blends linearly over 0.20 .. 0.24. For example, r = 0.22 gives t = 0.5, halfway between the
    // matched and table coefficients.
    const double t = (r - tableStart) / (blendEnd - tableStart);
    const auto blend = [t] (double m, double tableValue)
    {
        return m + (tableValue - m) * t;
    };
    return { blend (matched.b0, table.b0), blend (matched.b1, table.b1), blend (matched.b2, table.b2),
             blend (matched.a1, table.a1), blend (matched.a2, table.a2) };
}

void HfLossFilter::reset() noexcept
{
    // Each channel's state is cleared; the coefficients are not touched.
    for (auto& channel : state)
        channel.reset();
}

} // namespace tape
