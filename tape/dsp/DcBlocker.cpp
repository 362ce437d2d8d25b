#include "tape/dsp/DcBlocker.h"

namespace tape
{

void DcBlocker::prepare (double sampleRate) noexcept
{
    // 2 pi x 3 Hz, in single precision.
    constexpr float cornerRadians = 18.849556f;
    r = 1.0f - cornerRadians / (float) sampleRate;
    reset();
}

void DcBlocker::reset() noexcept
{
    for (int c = 0; c < maxChannels; ++c)
        x1[c] = y1[c] = 0.0f;
}

} // namespace tape
