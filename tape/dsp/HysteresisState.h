#pragma once

#include <array>
#include <cstdint>

namespace tape
{

/** One entry of the Langevin table: L(x) = coth(x) - 1/x and its derivative L'(x). */
struct LangevinEntry
{
    float value = 0.0f, slope = 0.0f;
};

/** L and L' for x = i / 200, i = 0..4001 (x from 0 to 20.005). */
using LangevinTable = std::array<LangevinEntry, 4002>;

/** The Langevin table, built on the first call (thread-safe), then read-only and shared for good. */
const LangevinTable& getLangevinTable() noexcept;

/** L and L' at a scaled argument u: interpolated from the table below |u| = 20, from the asymptote
    sign(u) - 1/u at and beyond it. A NaN argument reads as 0. Never reads outside the table. */
LangevinEntry lookupLangevin (const LangevinTable& table, float u) noexcept;

/** The anhysteretic magnetisation for the field x: L(2.5 x). Odd, 0 at 0. */
double langevin (double x) noexcept;

/** The Jiles-Atherton magnetic hysteresis of the tape for one channel, magnetisation normalised to
    saturation.

    step integrates the magnetisation to a new field with as many midpoint sub-steps as the size of the
    field change asks for (at most 64). The slope runs in single precision over the Langevin table; only
    the magnetisation and the field accumulate in double. noexcept, no allocation, no lock.
*/
class HysteresisState
{
public:
    static constexpr double fieldLimit = 30.0;
    static constexpr int maxSubSteps = 64;

    /** Advances to the new field and returns the new magnetisation, always within -1..1. A NaN or
        infinite field counts as 0; fields beyond +-30 are clamped. A repeated field changes nothing. */
    double step (double field) noexcept;

    /** processHysteresis for this state (see there). */
    void processBlock (float* samples, int numSamples, float previousBias, float bias, float normalisation) noexcept;

    /** processHysteresisPair (see there). */
    static void processPair (HysteresisState* states, float* const* samples, int numSamples, float previousBias,
                             float bias, float normalisation) noexcept;

    /** Starts the state at rest at a bias: the field at the bias, the magnetisation on the anhysteretic
        curve there (0 for a bias of 0). A non-finite bias counts as 0. */
    void seed (float bias) noexcept;

    /** Back to {0, 0}. The sub-step count is kept. */
    void reset() noexcept;

    double getMagnetisation() const noexcept { return M; }
    double getField() const noexcept { return H; }

    /** How many integration sub-steps, and how many field updates, this state has taken since it was
        made; cheap enough to keep running, read them on the thread that steps. */
    std::uint64_t getSubStepCount() const noexcept { return subSteps; }
    std::uint64_t getStepCount() const noexcept { return steps; }

private:
    struct BiasSchedule;
    struct Integration;
    template <bool ramps>
    struct PairLane;

    template <bool ramps>
    static void runPair (HysteresisState* states, float* const* samples, int numSamples, const BiasSchedule& schedule,
                         double norm) noexcept;

    double M = 0.0, H = 0.0;
    std::uint64_t subSteps = 0, steps = 0;
};

/** Runs one channel of the oversampled Vintage path in place: each sample plus the bias drives the
    state, and the magnetisation less the anhysteretic value at the bias, times normalisation, is the
    output. When the bias differs from previousBias (a NaN counts as different) it ramps linearly from
    previousBias to bias over the block, reaching bias on the last sample. */
void processHysteresis (HysteresisState& state, float* samples, int numSamples, float previousBias, float bias,
                        float normalisation) noexcept;

/** processHysteresis on two channels at once, each with its own state; the result is the same as two
    separate calls. */
void processHysteresisPair (HysteresisState* states, float* const* samples, int numSamples, float previousBias,
                            float bias, float normalisation) noexcept;

/** The model's small-signal gain for a sine of amplitude 0.25 x drive around the bias, relative to the
    undriven sine. Uses a state of its own, allocates nothing: any thread. */
double measureVintageGain (double drive, double bias) noexcept;

/** 1 / measureVintageGain (1, 0), computed on the first call (thread-safe). */
float getVintageNormalisation() noexcept;

/** The DC bias the Vintage path runs at for an effective asymmetry 0..1: the stand-in for asymmetry. */
inline float vintageBiasFor (float asymmetry) noexcept
{
    return 0.15f * asymmetry;
}

/** The makeup gain that brings the normalised Vintage path back to the probe level at a drive of
    driveDb and an effective asymmetry: 1 / (gain x normalisation), clamped to 0.05..16, or 1 when the
    model passes almost nothing. Any thread. */
float estimateVintageMakeup (float driveDb, float asymmetry) noexcept;

} // namespace tape
