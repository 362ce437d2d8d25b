#pragma once

#include "tape/dsp/Xorshift.h"

#include <cstdint>

namespace tape
{

/** A slow random source: uniform noise through two cascaded one-pole low-passes, scaled to unit
    variance and clamped to -2.5..2.5. Runs at the control rate of its owner; next is noexcept and
    allocates nothing. */
struct RandomDrift
{
    float coef = 0.0f, scale = 1.0f, state1 = 0.0f, state2 = 0.0f;
    std::uint32_t seed = 1;

    /** Sets coef and scale for a corner of cornerHz at controlRate; the state is kept. */
    void design (float cornerHz, double controlRate) noexcept;

    /** Seeds the source and starts it at the value 0.6 u, with u the seed's uniform value. */
    void start (std::uint32_t newSeed) noexcept;

    float next() noexcept
    {
        const float u = unitUniform (nextXorshift (seed));
        state1 += (u - state1) * coef;
        state2 += (state1 - state2) * coef;
        const float y = state2 * scale;
        return y < -2.5f ? -2.5f : (y > 2.5f ? 2.5f : y);
    }
};

/** Starts a source with the next seed of one fixed sequence; index counts the sources started so far. */
inline void startFromSequence (RandomDrift& source, std::uint32_t& index) noexcept
{
    source.start (0x9e3779b9u + ++index * 0x6a09e667u);
}

/** Sets a group of 4 x 3 drift sources to the defaults {0, 1, 0, 0, 1}. */
void initDriftSources (RandomDrift (&sources)[4][3]) noexcept;

} // namespace tape
