#pragma once

namespace vorn
{

/** Digital biquad (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), in double precision; the defaults
    pass the signal. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** One channel's state of a biquad in transposed direct form II, double precision. processSample is
    noexcept and allocates nothing; the coefficients are handed in, so several stages or channels can share
    one set. */
struct BiquadState
{
    double s1 = 0.0, s2 = 0.0;

    double processSample (const BiquadCoefficients& k, double x) noexcept
    {
        const double y = k.b0 * x + s1;
        s1 = k.b1 * x - k.a1 * y + s2;
        s2 = k.b2 * x - k.a2 * y;
        return y;
    }

    void reset() noexcept { s1 = s2 = 0.0; }
};

} // namespace vorn
