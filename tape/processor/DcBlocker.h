#pragma once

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

private:
    float r = 0.999f;
    float x1[maxChannels]{}, y1[maxChannels]{};
};

} // namespace tape
