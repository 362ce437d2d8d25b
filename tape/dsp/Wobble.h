#pragma once

#include <cstdint>

namespace tape
{

/** The speed instability of the transport as a delay offset per sample and channel: wow (0.7 and
    1.9 Hz), flutter (6.3, 9.7 and 13.1 Hz) and a slow random drift, at most 1.2 ms, 0.12 ms and 0.8 ms
    at full depth.

    Deterministic after reset; next is noexcept, allocates nothing and takes no lock.
*/
class Wobble
{
public:
    static constexpr int numOscillators = 5;

    /** Sets the sample rate and the drift's DC-tracking coefficient; the state is kept. */
    void prepare (double sampleRate) noexcept;

    /** Phases to 0, drift sources to their seeds with empty states. */
    void reset() noexcept;

    /** Writes the offsets in samples (positive = longer delay) for this sample into out[0] and out[1].
        wow, flutter and drift are depths 0..1, rateFactor scales every speed (0.5..2), spread (0..1)
        decorrelates channel 1. The oscillators advance on every call, even at zero depth. */
    void next (float* out, float wow, float flutter, float drift, float rateFactor, float spread) noexcept;

    /** True when these depths leave the transport running true: next then gives both offsets 0. */
    static bool isStill (float wow, float flutter, float drift) noexcept;

    /** What numSamples calls of next do to the oscillators at a steady rateFactor, for depths at which
        isStill holds (the drift sources stand still then). */
    void advance (int numSamples, float rateFactor) noexcept;

private:
    struct DriftSource
    {
        std::uint32_t seed = 0;
        float target = 0.0f, slow1 = 0.0f, slow2 = 0.0f, dcState = 0.0f;
        int countdown = 0;
    };

    float nextDrift (DriftSource& source, int period, float smoothing) noexcept;

    double sampleRate = 48000.0;
    float fs = 48000.0f, inverseFs = 1.0f / 48000.0f;
    float dcCoef = 0.0f;
    float phase[numOscillators]{};
    DriftSource driftSources[2];
};

} // namespace tape
