#include "tape/processor/DelayLine.h"

#include <algorithm>

namespace tape
{

void DelayLine::prepare (int length)
{
    int bits = std::max (length, 1);
    bits |= bits >> 1;
    bits |= bits >> 2;
    bits |= bits >> 4;
    bits |= bits >> 8;
    bits |= bits >> 16;
    size = bits + 1;
    buffer.assign ((size_t) size, 0.0f);
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

float DelayLine::read (float delay) const noexcept
{
    // NaN fails both comparisons: it is read as the shortest delay.
    if (! (delay >= 1.0f))
        delay = 1.0f;
    delay = std::min (delay, (float) (size - 4));

    const int k = (int) delay;
    const float t = delay - (float) k;
    const int mask = size - 1;

    const float y0 = buffer[(size_t) ((writeIndex - 1 - k) & mask)];

    // A whole-sample delay is the sample itself (the cubic's other terms all vanish at t = 0).
    if (t == 0.0f)
        return y0;

    const float ym = buffer[(size_t) ((writeIndex - k) & mask)];
    const float y1 = buffer[(size_t) ((writeIndex - 2 - k) & mask)];
    const float y2 = buffer[(size_t) ((writeIndex - 3 - k) & mask)];

    const float c1 = 0.5f * (y1 - ym);
    const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym);
    return ((c3 * t + c2) * t + c1) * t + y0;
}

} // namespace tape
