#include "tape/dsp/HysteresisState.h"

#include "tape/dsp/DecibelGain.h"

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

/** The lookup itself, for the solver's inner loop to inline. */
forcedinline LangevinEntry lookupIn (const LangevinTable& table, float u) noexcept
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
    const auto i = (int) p;
    const float f = p - (float) i;
    const auto& lo = table[(size_t) i];
    const auto& hi = table[(size_t) i + 1];
    const float value = lo.value + f * (hi.value - lo.value);
    const float slope = lo.slope + f * (hi.slope - lo.slope);
    return { u < 0.0f ? -value : value, slope };
}

/** diff != 0 && (diff > 0) == (d > 0) for d = +1 or -1, as one test: the solver's chain waits on this
    decision twice per sub-step, and it costs less as one branch than as the three the plain form compiles
    to. With d = +-1 the product is exact, so it is positive just when diff is non-zero and of d's sign; a
    NaN diff acts, as in the plain form, only when d is negative. */
forcedinline bool irreversibleActs (float diff, float d) noexcept
{
    return (diff * d > 0.0f) | (std::isnan (diff) & (d < 0.0f));
}

/** dM/dH for magnetisation m at field h, moving in direction d (+1 or -1). */
forcedinline float slopeOfMagnetisation (const LangevinTable& table, float m, float h, float d) noexcept
{
    const auto l = lookupIn (table, (h + coupling * m) * inverseShape);
    const float diff = l.value - m;

    // The irreversible part only acts while the field drives the magnetisation towards the anhysteretic
    // curve (diff non-zero and of d's sign); against it the domain walls stay pinned.
    float irreversible = 0.0f;
    if (irreversibleActs (diff, d))
        irreversible = irreversibleShare * diff / (irreversibleShare * d * pinning - coupling * diff);

    return (reversibleGain * l.slope + irreversible) / (1.0f - couplingTerm * l.slope);
}

/** How step integrates one field update: the sanitised target, the number of sub-steps (0 when the
    field does not move) and the sub-step size, its single-precision copy and the direction. */
struct StepPlan
{
    double target = 0.0, h = 0.0;
    float hf = 0.0f, d = 1.0f;
    int count = 0;
};

forcedinline StepPlan planStep (double field, double from) noexcept
{
    if (! std::isfinite (field))
        field = 0.0;

    StepPlan plan;
    plan.target = std::clamp (field, -HysteresisState::fieldLimit, HysteresisState::fieldLimit);
    const double dH = plan.target - from;

    if (dH == 0.0)
        return plan;

    plan.count = (int) std::min<double> (HysteresisState::maxSubSteps, 1.0 + std::trunc (4.0 * std::abs (dH)));
    plan.h = dH / plan.count;
    plan.hf = (float) plan.h;
    plan.d = (float) std::copysign (1.0, dH); // dH is not 0 here; no branch on the direction
    return plan;
}

/** M within -1..1, and 0 when the integration ran away to a non-finite value. */
forcedinline double limitMagnetisation (double m) noexcept
{
    if (std::abs (m) <= 1.0)
        return m;

    return std::isfinite (m) ? std::clamp (m, -1.0, 1.0) : 0.0;
}
} // namespace

/** The midpoint integration of one field update: the magnetisation and the field, accumulating in double,
    and the sub-step of the update in progress. */
struct HysteresisState::Integration
{
    double M = 0.0, fieldNow = 0.0;
    StepPlan plan;

    float halfHf = 0.0f; // hf / 2: halving is exact, so k1 * halfHf is the k1 * hf * 0.5 of the method

    forcedinline void start (double field, const StepPlan& next) noexcept
    {
        fieldNow = field;
        plan = next;
        halfHf = plan.hf * 0.5f;
    }

    forcedinline void subStep (const LangevinTable& table) noexcept
    {
        const auto m = (float) M;
        const auto hh = (float) fieldNow;
        const float k1 = slopeOfMagnetisation (table, m, hh, plan.d);
        const float mMid = m + k1 * halfHf;
        const float k2 = slopeOfMagnetisation (table, mMid, hh + halfHf, plan.d);
        M += (double) (k2 * plan.hf);
        fieldNow += plan.h;
    }
};

/** The bias each sample of a block runs at, and the anhysteretic value at it that the output removes:
    constant, or a linear ramp from the previous bias that reaches the new one on the last sample. */
struct HysteresisState::BiasSchedule
{
    BiasSchedule (float previousBias, float bias, int numSamplesToUse) noexcept
        : ramps (! (previousBias == bias))
        , from (previousBias)
        , span ((double) bias - from)
        , fixed (bias)
        , fixedOffset (ramps ? 0.0 : langevin (bias))
        , numSamples (numSamplesToUse)
    {
    }

    double biasAt (int j) const noexcept { return ramps ? from + (j + 1) * span / numSamples : fixed; }
    double offsetAt (double b) const noexcept { return ramps ? langevin (b) : fixedOffset; }

    bool ramps;
    double from, span, fixed, fixedOffset;
    int numSamples;
};

//==============================================================================
const LangevinTable& getLangevinTable() noexcept
{
    static const LangevinTable table = buildLangevinTable();
    return table;
}

LangevinEntry lookupLangevin (const LangevinTable& table, float u) noexcept
{
    return lookupIn (table, u);
}

double langevin (double x) noexcept
{
    return lookupLangevin (getLangevinTable(), (float) (2.5 * x)).value;
}

//==============================================================================
double HysteresisState::step (double field) noexcept
{
    ++steps;
    const auto plan = planStep (field, H);

    if (plan.count == 0)
        return M;

    const auto& table = getLangevinTable();
    Integration integration{ M, H, {} };
    integration.start (H, plan);

    for (int s = 0; s < plan.count; ++s)
        integration.subStep (table);

    subSteps += (std::uint64_t) plan.count;
    M = limitMagnetisation (integration.M);
    H = plan.target;
    return M;
}

/** Where one channel is in its block while the two channels run side by side. With `ramps` false the
    bias is constant and so is the offset each output removes. */
template <bool ramps>
struct HysteresisState::PairLane
{
    HysteresisState& state;
    float* samples; // the input, overwritten by the output sample by sample
    const BiasSchedule& schedule;
    const double norm;
    Integration integration;
    int next = 0, current = 0, remaining = 0;
    double H = 0.0;      // the target of the last sample taken up
    double offset = 0.0; // the anhysteretic value at its bias

    PairLane (HysteresisState& stateToUse, float* samplesToUse, const BiasSchedule& scheduleToUse,
              double normToUse) noexcept
        : state (stateToUse)
        , samples (samplesToUse)
        , schedule (scheduleToUse)
        , norm (normToUse)
        , integration{ stateToUse.M, stateToUse.H, {} }
        , H (stateToUse.H)
    {
    }

    forcedinline double offsetAt (double bias) const noexcept
    {
        if constexpr (ramps)
            return schedule.offsetAt (bias);
        else
            return schedule.fixedOffset;
    }

    forcedinline void write (int j, double magnetisation, double offsetToRemove) noexcept
    {
        samples[j] = (float) ((magnetisation - offsetToRemove) * norm);
    }

    /** Takes up the next sample that moves the field (the ones that do not keep the magnetisation);
        remaining stays 0 when the block is done. A sample is read before its output replaces it. */
    forcedinline void startNext (int numSamples) noexcept
    {
        while (next < numSamples)
        {
            const int j = next++;
            const double b = schedule.biasAt (j);
            const auto plan = planStep ((double) samples[j] + b, H);
            ++state.steps;

            if (plan.count == 0)
            {
                write (j, integration.M, offsetAt (b));
                continue;
            }

            integration.start (H, plan);
            H = plan.target;
            current = j;
            offset = offsetAt (b);
            remaining = plan.count;
            state.subSteps += (std::uint64_t) plan.count;
            return;
        }
    }

    /** One sub-step; after the last one of its sample the lane writes the sample and takes up the next. */
    forcedinline void advance (const LangevinTable& table, int numSamples) noexcept
    {
        integration.subStep (table);

        if (--remaining == 0)
        {
            integration.M = limitMagnetisation (integration.M);
            write (current, integration.M, offset);
            startNext (numSamples);
        }
    }

    void finish() noexcept
    {
        state.M = integration.M;
        state.H = H;
    }
};

/** Two channels' blocks through their states at once. The two integrations are independent chains of
    dependent arithmetic, so running them in the same loop lets one proceed while the other waits. Each
    lane works through its own samples: a lane that finishes the sub-steps of one sample takes up its next
    sample straight away instead of waiting for the other lane. Per lane the operations are those of step,
    in the same order. */
template <bool ramps>
void HysteresisState::runPair (HysteresisState* states, float* const* samples, int numSamples,
                               const BiasSchedule& schedule, double norm) noexcept
{
    PairLane<ramps> first (states[0], samples[0], schedule, norm), second (states[1], samples[1], schedule, norm);
    first.startNext (numSamples);
    second.startNext (numSamples);

    const auto& table = getLangevinTable();

    while (first.remaining > 0 && second.remaining > 0)
    {
        first.advance (table, numSamples);
        second.advance (table, numSamples);
    }

    while (first.remaining > 0)
        first.advance (table, numSamples);

    while (second.remaining > 0)
        second.advance (table, numSamples);

    first.finish();
    second.finish();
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
    state.processBlock (samples, numSamples, previousBias, bias, normalisation);
}

void processHysteresisPair (HysteresisState* states, float* const* samples, int numSamples, float previousBias,
                            float bias, float normalisation) noexcept
{
    HysteresisState::processPair (states, samples, numSamples, previousBias, bias, normalisation);
}

void HysteresisState::processBlock (float* samples, int numSamples, float previousBias, float bias,
                                    float normalisation) noexcept
{
    const BiasSchedule schedule (previousBias, bias, numSamples);
    const double norm = normalisation;

    // A bias change spreads over the block so that the offset it removes moves without a step.
    for (int j = 0; j < numSamples; ++j)
    {
        const double b = schedule.biasAt (j);
        samples[j] = (float) ((step ((double) samples[j] + b) - schedule.offsetAt (b)) * norm);
    }
}

void HysteresisState::processPair (HysteresisState* states, float* const* samples, int numSamples, float previousBias,
                                   float bias, float normalisation) noexcept
{
    const BiasSchedule schedule (previousBias, bias, numSamples);

    if (schedule.ramps)
        runPair<true> (states, samples, numSamples, schedule, normalisation);
    else
        runPair<false> (states, samples, numSamples, schedule, normalisation);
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
