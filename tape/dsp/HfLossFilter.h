#pragma once

#include "framework/processor/Biquad.h"
#include "tape/dsp/SamplePair.h"

namespace tape
{

/** The HF-loss filter's digital biquad: the framework's, shared with the loudness measure. */
using BiquadCoefficients = vorn::BiquadCoefficients;

/** Analogue prototype (b2 s^2 + b1 s + b0) / (s^2 + a1 s + a0), s normalised to the cutoff. */
struct AnalogBiquad
{
    double b2 = 0.0, b1 = 0.0, b0 = 1.0, a1 = 1.0, a0 = 1.0;

    /** |H(j x)|^2. */
    double magnitudeSquared (double x) const noexcept;
};

/** Writes a1 and a2 for the impulse-invariant pole pair of natural frequency w (radians per sample) and
    damping zeta. */
void placePolePair (BiquadCoefficients& coefficients, double w, double zeta) noexcept;

/** Matched second-order design: impulse-invariant poles, numerator matched in magnitude to the
    prototype at DC, at Nyquist and at matchHz. */
BiquadCoefficients designMatchedSecondOrder (const AnalogBiquad& prototype, double cutoffHz, double sampleRate,
                                             double matchHz) noexcept;

/** The HF-loss low-pass: -3 dB at cutoffHz and unity at DC. Up to 0.2 fs it is the matched design;
    from 0.24 fs a correction table keeps the -3 dB point where the matched design would drift near
    Nyquist; in between the two are blended. A non-finite cutoff or sample rate gives the
    pass-through. */
BiquadCoefficients designHfLossLowpass (float cutoffHz, double sampleRate) noexcept;

/** The HF-loss low-pass itself: a transposed direct form II biquad for up to two channels, with
    coefficients and states in double precision.

    processSample is noexcept and allocates nothing. Built as the pass-through.
*/
class HfLossFilter
{
public:
    static constexpr int maxChannels = 2;

    void setCoefficients (const BiquadCoefficients& newCoefficients) noexcept { coefficients = newCoefficients; }
    const BiquadCoefficients& getCoefficients() const noexcept { return coefficients; }

    /** Clears both channels' states; the coefficients are kept. */
    void reset() noexcept;

    float processSample (int channel, float input) noexcept
    {
        return (float) state[channel].processSample (coefficients, (double) input);
    }

    /** Both channels side by side, lane by lane the same arithmetic as processSample. A run of samples
        takes the state out with getPair and hands it back with setPair, so it stays in registers. */
    struct Pair
    {
        DoublePair b0, b1, b2, a1, a2;
        DoublePair s1, s2;

        void setCoefficients (const BiquadCoefficients& k) noexcept
        {
            b0 = DoublePair::both (k.b0);
            b1 = DoublePair::both (k.b1);
            b2 = DoublePair::both (k.b2);
            a1 = DoublePair::both (k.a1);
            a2 = DoublePair::both (k.a2);
        }

        FloatPair processSample (FloatPair input) noexcept
        {
            const DoublePair x = DoublePair::widen (input);
            const DoublePair y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y.narrow();
        }
    };

    Pair getPair() const noexcept
    {
        Pair pair;
        pair.setCoefficients (coefficients);
        pair.s1 = DoublePair::of (state[0].s1, state[1].s1);
        pair.s2 = DoublePair::of (state[0].s2, state[1].s2);
        return pair;
    }

    void setPair (const Pair& pair) noexcept
    {
        state[0].s1 = pair.s1.left();
        state[1].s1 = pair.s1.right();
        state[0].s2 = pair.s2.left();
        state[1].s2 = pair.s2.right();
    }

private:
    BiquadCoefficients coefficients;
    vorn::BiquadState state[maxChannels];
};

} // namespace tape
