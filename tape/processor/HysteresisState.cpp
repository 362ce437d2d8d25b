#include "tape/processor/HysteresisState.h"

#include "tape/processor/DecibelGain.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// The model's constants, the magnetisation normalised to saturation (Ms = 1).
constexpr float inverseShape = 2.5f;          // 1 / a, a = 0.4
constexpr float coupling = 0.0102f;           // alpha
constexpr float pinning = 0.49f;              // k
constexpr float reversibleGain = 2.125f;      // c / a
constexpr float couplingTerm = 0.021675f;     // alpha c / a
const float irreversibleShare = 1.0f - 0.85f; // 1 - c

constexpr int tableSteps = 200; // entries per unit of the scaled argument
constexpr float tableEnd = 20.0f;

LangevinTable buildLangevinTable() noexcept
{
    LangevinTable table;

    for (size_t i = 0; i < table.size(); ++i)
    {
        const double x = (double) i / tableSteps;
        double value, slope;

        if (x < 0.3)
        {
            // Near 0 coth(x) - 1/x cancels; its series is exact to single precision here.
            const double x2 = x * x;
            value =
                x * (1.0 / 3.0 + x2 * (-1.0 / 45.0 + x2 * (2.0 / 945.0 + x2 * (-1.0 / 4725.0 + x2 * 2.0 / 93555.0))));
            slope = 1.0 / 3.0 + x2 * (-1.0 / 15.0 + x2 * (2.0 / 189.0 + x2 * (-1.0 / 675.0 + x2 * 2.0 / 10395.0)));
        }
        else
        {
            const double e = std::exp (-2.0 * x);
            const double coth = x >= 40.0 ? 1.0 : (1.0 + e) / (1.0 - e);
            value = coth - 1.0 / x;
            slope = 1.0 / (x * x) - coth * coth + 1.0;
        }

        table[i] = { (float) value, (float) slope };
    }

    return table;
}

/** dM/dH for magnetisation m at field h, moving in direction d (+1 or -1). */
inline float slopeOfMagnetisation (const LangevinTable& table, float m, float h, float d) noexcept
{
    const auto l = lookupLangevin (table, (h + coupling * m) * inverseShape);
    const float diff = l.value - m;

    // The irreversible part only acts while the field drives the magnetisation towards the anhysteretic
    // curve; against it the domain walls stay pinned.
    float irreversible = 0.0f;
    if (diff != 0.0f && (diff > 0.0f) == (d > 0.0f))
        irreversible = irreversibleShare * diff / (irreversibleShare * d * pinning - coupling * diff);

    return (reversibleGain * l.slope + irreversible) / (1.0f - couplingTerm * l.slope);
}
} // namespace

//==============================================================================
const LangevinTable& getLangevinTable() noexcept
{
    static const LangevinTable table = buildLangevinTable();
    return table;
}

LangevinEntry lookupLangevin (const LangevinTable& table, float u) noexcept
{
    const float magnitude = std::abs (u);

    if (! (magnitude < tableEnd))
    {
        // Only a NaN fails both comparisons; it reads as 0 rather than as an index.
        if (std::isnan (u))
            return table[0];

        const float sign = u > 0.0f ? 1.0f : -1.0f;
        return { sign - 1.0f / u, 1.0f / (u * u) };
    }

    // magnitude < 20 keeps p below 4000, so i + 1 is at most 4000 (4001 if p rounds up): inside the table.
    const float p = magnitude * (float) tableSteps;
    const auto i = (size_t) p;
    const float f = p - (float) i;
    const auto& lo = table[i];
    const auto& hi = table[i + 1];
    const float value = lo.value + f * (hi.value - lo.value);
    const float slope = lo.slope + f * (hi.slope - lo.slope);
    return { u < 0.0f ? -value : value, slope };
}

double langevin (double x) noexcept
{
    return lookupLangevin (getLangevinTable(), (float) (2.5 * x)).value;
}

//==============================================================================
double HysteresisState::step (double field) noexcept
{
    ++steps;

    if (! std::isfinite (field))
        field = 0.0;

    const double target = std::clamp (field, -fieldLimit, fieldLimit);
    const double dH = target - H;

    if (dH == 0.0)
        return M;

    const auto& table = getLangevinTable();
    const int n = (int) std::min<double> (maxSubSteps, 1.0 + std::trunc (4.0 * std::abs (dH)));
    const double h = dH / n;
    const auto hf = (float) h;
    const float d = dH > 0.0 ? 1.0f : -1.0f;
    double fieldNow = H;

    for (int s = 0; s < n; ++s)
    {
        const auto m = (float) M;
        const auto hh = (float) fieldNow;
        const float k1 = slopeOfMagnetisation (table, m, hh, d);
        const float mMid = m + k1 * hf * 0.5f;
        const float k2 = slopeOfMagnetisation (table, mMid, hh + hf * 0.5f, d);
        M += (double) (k2 * hf);
        fieldNow += h;
    }

    subSteps += (std::uint64_t) n;
    M = std::isfinite (M) ? std::clamp (M, -1.0, 1.0) : 0.0;
    H = target;
    return M;
}

void HysteresisState::seed (float bias) noexcept
{
    const double b = std::isfinite (bias) ? (double) bias : 0.0;
    H = std::clamp (b, -fieldLimit, fieldLimit);
    M = b == 0.0 ? 0.0 : langevin (H);
}

void HysteresisState::reset() noexcept
{
    M = 0.0;
    H = 0.0;
}

//==============================================================================
void processHysteresis (HysteresisState& state, float* samples, int numSamples, float previousBias, float bias,
                        float normalisation) noexcept
{
    const double norm = normalisation;

    if (previousBias == bias)
    {
        const double anhysteretic = langevin (bias);

        for (int j = 0; j < numSamples; ++j)
            samples[j] = (float) ((state.step ((double) samples[j] + bias) - anhysteretic) * norm);

        return;
    }

    // A bias change spreads over the block so that the offset it removes moves without a step.
    const double from = previousBias;
    const double span = (double) bias - from;

    for (int j = 0; j < numSamples; ++j)
    {
        const double b = from + (j + 1) * span / numSamples;
        samples[j] = (float) ((state.step ((double) samples[j] + b) - langevin (b)) * norm);
    }
}

double measureVintageGain (double drive, double bias) noexcept
{
    constexpr int period = 64;
    HysteresisState state;
    const double anhysteretic = langevin (bias);
    double sum = 0.0, sumOfSquares = 0.0;

    for (int p = 0; p < 5; ++p)
        for (int j = 0; j < period; ++j)
        {
            const double x = 0.25 * drive * std::sin (juce::MathConstants<double>::twoPi * j / period) + bias;
            const double e = state.step (x) - anhysteretic;

            // The first three periods carry the state onto its loop.
            if (p >= 3)
            {
                sum += e;
                sumOfSquares += e * e;
            }
        }

    constexpr double count = 2 * period;
    const double mean = sum / count;
    const double variance = std::max (0.0, sumOfSquares / count - mean * mean);
    return std::sqrt (variance) / (0.25 / std::sqrt (2.0));
}

float getVintageNormalisation() noexcept
{
    static const auto normalisation = (float) (1.0 / measureVintageGain (1.0, 0.0));
    return normalisation;
}

float estimateVintageMakeup (float driveDb, float asymmetry) noexcept
{
    const double p = measureVintageGain ((double) gainFromDecibels (driveDb), (double) vintageBiasFor (asymmetry))
                     * (double) getVintageNormalisation();
    return p < 1.0e-6 ? 1.0f : (float) std::clamp (1.0 / p, 0.05, 16.0);
}

} // namespace tape
