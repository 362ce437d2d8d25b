#pragma once

#include "tape/dsp/SamplePair.h"

#include <cstddef>
#include <vector>

namespace tape
{

/** A power-of-two ring of two channels side by side, with a four-point Catmull-Rom read, for the wobble
    and dry delays.

    Sized only by prepare; write and read allocate nothing. A read at delay d (in samples, after the
    current sample was written) is clamped to 1 .. size - 4, each channel at its own delay.
*/
class DelayLine
{
public:
    /** Sizes the ring to the smallest power of two strictly greater than length, zeroed. */
    void prepare (int length);
    void clear() noexcept;

    void write (FloatPair sample) noexcept
    {
        sample.storeInterleaved (slot (0));
        writeIndex = (writeIndex + 1) & (size - 1);
    }

    /** Each channel's interpolated sample at its own delay. */
    FloatPair read (float leftDelay, float rightDelay) const noexcept
    {
        const float dl = clampDelay (leftDelay), dr = clampDelay (rightDelay);
        const int kl = (int) dl, kr = (int) dr;
        const float tl = dl - (float) kl, tr = dr - (float) kr;

        // ym is one sample newer than y0, y1 and y2 one and two older.
        FloatPair ym, y0, y1, y2;

        if (kl == kr)
        {
            y0 = FloatPair::loadInterleaved (slot (1 + kl));

            // A whole-sample delay is the sample itself (the cubic's other terms all vanish at t = 0).
            if (tl == 0.0f && tr == 0.0f)
                return y0;

            ym = FloatPair::loadInterleaved (slot (kl));
            y1 = FloatPair::loadInterleaved (slot (2 + kl));
            y2 = FloatPair::loadInterleaved (slot (3 + kl));
        }
        else
        {
            y0 = FloatPair::of (slot (1 + kl)[0], slot (1 + kr)[1]);

            if (tl == 0.0f && tr == 0.0f)
                return y0;

            ym = FloatPair::of (slot (kl)[0], slot (kr)[1]);
            y1 = FloatPair::of (slot (2 + kl)[0], slot (2 + kr)[1]);
            y2 = FloatPair::of (slot (3 + kl)[0], slot (3 + kr)[1]);
        }

        const FloatPair t = FloatPair::of (tl, tr);
        const FloatPair half = FloatPair::both (0.5f);
        const FloatPair c1 = half * (y1 - ym);
        const FloatPair c2 = ym - FloatPair::both (2.5f) * y0 + FloatPair::both (2.0f) * y1 - half * y2;
        const FloatPair c3 = FloatPair::both (1.5f) * (y0 - y1) + half * (y2 - ym);
        return whereZero (t, y0, ((c3 * t + c2) * t + c1) * t + y0);
    }

    /** Both channels at one whole delay k, which must lie within 1 .. size - 4: the same as read (k, k),
        without the clamping and the interpolation that a whole delay does not need. */
    FloatPair readWhole (int k) const noexcept { return FloatPair::loadInterleaved (slot (1 + k)); }

    /** True when delayWhole may take numSamples at whole delay k: k within 1 .. size - 4, and a stretch
        short enough that none of its writes lands on a sample one of its reads still needs. */
    bool canDelayWhole (int numSamples, int k) const noexcept
    {
        return k >= 1 && k <= size - 4 && numSamples <= size - k;
    }

    /** What numSamples write and readWhole (k) calls in turn give, as whole stretches: input holds the
        samples and output receives the reads, both channels of each sample side by side (they may be the
        same array). Only where canDelayWhole holds. */
    void delayWhole (const float* input, float* output, int numSamples, int k) noexcept;

    int getSize() const noexcept { return size; }

private:
    float clampDelay (float delay) const noexcept
    {
        // NaN fails the comparison: it is read as the shortest delay.
        if (! (delay >= 1.0f))
            return 1.0f;

        const auto longest = (float) (size - 4);
        return delay < longest ? delay : longest;
    }

    /** The two channels of the sample `back` samples before the write position. */
    float* slot (int back) noexcept { return buffer.data() + 2 * ((writeIndex - back) & (size - 1)); }
    const float* slot (int back) const noexcept { return buffer.data() + 2 * ((writeIndex - back) & (size - 1)); }

    std::vector<float> buffer = std::vector<float> (8, 0.0f);
    int size = 4;
    int writeIndex = 0;
};

} // namespace tape
