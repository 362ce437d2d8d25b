#pragma once

#include "tape/dsp/SamplePair.h"

namespace tape
{

/** First-order DC blocker with a 3 Hz corner, for up to two channels.

    prepare sets the pole for the sample rate; processSample is noexcept and allocates nothing.
*/
class DcBlocker
{
public:
    static constexpr int maxChannels = 2;

    /** Sets the pole for sampleRate and clears both channels. */
    void prepare (double sampleRate) noexcept;

    /** Clears both channels' previous input and output; the pole is kept. */
    void reset() noexcept;

    float processSample (int channel, float x) noexcept
    {
        // The difference first: added last, a large constant would round away the decaying tail and
        // leave a small offset standing.
        const float y = r * y1[channel] + (x - x1[channel]);
        x1[channel] = x;
        y1[channel] = y;
        return y;
    }

    float getPole() const noexcept { return r; }

    /** Both channels side by side, lane by lane the same arithmetic as processSample. A run of samples
        takes the state out with getPair and hands it back with setPair, so it stays in registers. */
    struct Pair
    {
        FloatPair r, x1, y1;

        FloatPair processSample (FloatPair x) noexcept
        {
            const FloatPair y = r * y1 + (x - x1);
            x1 = x;
            y1 = y;
            return y;
        }
    };

    Pair getPair() const noexcept
    {
        return { FloatPair::both (r), FloatPair::of (x1[0], x1[1]), FloatPair::of (y1[0], y1[1]) };
    }

    void setPair (const Pair& pair) noexcept
    {
        x1[0] = pair.x1.left();
        x1[1] = pair.x1.right();
        y1[0] = pair.y1.left();
        y1[1] = pair.y1.right();
    }

private:
    float r = 0.999f;
    float x1[maxChannels]{}, y1[maxChannels]{};
};

} // namespace tape
