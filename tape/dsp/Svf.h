#pragma once

#include "tape/dsp/SamplePair.h"

namespace tape
{

/** Coefficients of a trapezoidal state-variable filter: a1..a3 shape the two integrators, m0..m2 mix
    input, band and low outputs. The defaults are the identity. */
struct SvfCoefficients
{
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
};

/** The head-bump bell: a peak of gainDb at frequencyHz with Q 0.9, in single precision. At 0 dB it is
    the identity (m1 = 0). Non-finite inputs give the identity. */
SvfCoefficients designHeadBumpBell (float gainDb, float frequencyHz, double sampleRate) noexcept;

/** Trapezoidal (zero-delay feedback) state-variable filter for up to two channels sharing one set of
    coefficients.

    processSample is noexcept, allocates nothing and takes no lock. Built as the identity.
*/
class Svf
{
public:
    static constexpr int maxChannels = 2;

    /** Sets the rate the filter runs at and clears its states; the coefficients are kept. */
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
    }
    double getSampleRate() const noexcept { return sampleRate; }

    void setCoefficients (const SvfCoefficients& newCoefficients) noexcept { coefficients = newCoefficients; }
    const SvfCoefficients& getCoefficients() const noexcept { return coefficients; }

    /** Clears the integrator states of both channels; the coefficients are kept. */
    void reset() noexcept;

    float processSample (int channel, float x) noexcept
    {
        auto& ic1eq = state[channel][0];
        auto& ic2eq = state[channel][1];
        const auto& k = coefficients;

        const float u = x - ic2eq;
        const float band = k.a1 * ic1eq + k.a2 * u;
        const float low = ic2eq + k.a2 * ic1eq + k.a3 * u;
        ic1eq = 2.0f * band - ic1eq;
        ic2eq = 2.0f * low - ic2eq;
        return k.m0 * x + k.m1 * band + k.m2 * low;
    }

    /** Both channels side by side, lane by lane the same arithmetic as processSample. A run of samples
        takes the state out with getPair and hands it back with setPair, so it stays in registers. */
    struct Pair
    {
        FloatPair a1, a2, a3, m0, m1, m2;
        FloatPair ic1eq, ic2eq;

        void setCoefficients (const SvfCoefficients& k) noexcept
        {
            a1 = FloatPair::both (k.a1);
            a2 = FloatPair::both (k.a2);
            a3 = FloatPair::both (k.a3);
            m0 = FloatPair::both (k.m0);
            m1 = FloatPair::both (k.m1);
            m2 = FloatPair::both (k.m2);
        }

        FloatPair processSample (FloatPair x) noexcept
        {
            const FloatPair two = FloatPair::both (2.0f);
            const FloatPair u = x - ic2eq;
            const FloatPair band = a1 * ic1eq + a2 * u;
            const FloatPair low = ic2eq + a2 * ic1eq + a3 * u;
            ic1eq = two * band - ic1eq;
            ic2eq = two * low - ic2eq;
            return m0 * x + m1 * band + m2 * low;
        }
    };

    Pair getPair() const noexcept
    {
        Pair pair;
        pair.setCoefficients (coefficients);
        pair.ic1eq = FloatPair::of (state[0][0], state[1][0]);
        pair.ic2eq = FloatPair::of (state[0][1], state[1][1]);
        return pair;
    }

    void setPair (const Pair& pair) noexcept
    {
        state[0][0] = pair.ic1eq.left();
        state[1][0] = pair.ic1eq.right();
        state[0][1] = pair.ic2eq.left();
        state[1][1] = pair.ic2eq.right();
    }

private:
    double sampleRate = 44100.0;
    SvfCoefficients coefficients;
    float state[maxChannels][2]{};
};

} // namespace tape
