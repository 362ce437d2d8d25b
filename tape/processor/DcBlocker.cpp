#include "tape/processor/DcBlocker.h"

namespace tape
{

void DcBlocker::prepare (double sampleRate) noexcept
{
    // 6 pi: a corner at 3 Hz.
    r = 1.0f - 18.849556f / (float) sampleRate;
    reset();
}

void DcBlocker::reset() noexcept
{
    for (int c = 0; c < maxChannels; ++c)
        x1[c] = y1[c] = 0.0f;
}

} // namespace tape
