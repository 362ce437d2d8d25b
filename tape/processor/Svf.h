#pragma once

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

private:
    double sampleRate = 44100.0;
    SvfCoefficients coefficients;
    float state[maxChannels][2]{};
};

} // namespace tape
