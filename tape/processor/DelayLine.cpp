/*
 * Sizes the delay ring to a power of two and clears it; the header holds the reads and writes.
 */
#include "tape/processor/DelayLine.h"

#include <algorithm>

namespace tape
{

void DelayLine::prepare (int length)
{
    // Smearing the top bit into every lower bit and then adding one: length 1000 gives 1024, and
    // 1024 gives 2048.
    int bits = std::max (length, 1);
    bits |= bits >> 1;
    bits |= bits >> 2;
    bits |= bits >> 4;
    bits |= bits >> 8;
    bits |= bits >> 16;
    size = bits + 1;
    buffer.assign ((size_t) (2 * size), 0.0f);
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

} // namespace tape
