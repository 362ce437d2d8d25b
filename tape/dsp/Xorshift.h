#pragma once

#include <cstdint>

namespace tape
{

/** One step of the 32-bit xorshift generator (13, 17, 5) that every random source of the engine uses;
    returns the new state. */
inline std::uint32_t nextXorshift (std::uint32_t& state) noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

/** A generator state as a uniform value in -1..1 (24 bits). */
inline float unitUniform (std::uint32_t state) noexcept
{
    return (float) (state >> 8) * 1.1920929e-7f - 1.0f;
}

/** A generator state as white noise of unit variance, uniform in -sqrt (3)..sqrt (3). */
inline float whiteNoise (std::uint32_t state) noexcept
{
    return (float) (state >> 8) * 2.0647654e-7f - 1.7320508f;
}

/** A white-noise value as a probability draw in 0..1. */
inline float probabilityFrom (float white) noexcept
{
    return white * 0.28867510f + 0.5f;
}

/** The next white-noise value from a generator, and the next probability draw. */
inline float nextWhite (std::uint32_t& state) noexcept
{
    return whiteNoise (nextXorshift (state));
}

inline float nextProbability (std::uint32_t& state) noexcept
{
    return probabilityFrom (nextWhite (state));
}

} // namespace tape
