#include "tape/dsp/DelayLine.h"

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
    buffer.assign ((size_t) (2 * size), 0.0f);
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

void DelayLine::delayWhole (const float* input, float* output, int numSamples, int k) noexcept
{
    // Each sample is read k samples behind itself, so the reads start k behind the first write; the
    // whole stretch goes in before any of it comes out.
    const int mask = size - 1;
    const int readIndex = (writeIndex - k) & mask;
    const int firstWrite = std::min (numSamples, size - writeIndex);
    const int firstRead = std::min (numSamples, size - readIndex);
    float* const ring = buffer.data();

    std::copy (input, input + 2 * firstWrite, ring + 2 * writeIndex);
    std::copy (input + 2 * firstWrite, input + 2 * numSamples, ring);
    std::copy (ring + 2 * readIndex, ring + 2 * (readIndex + firstRead), output);
    std::copy (ring, ring + 2 * (numSamples - firstRead), output + 2 * firstRead);

    writeIndex = (writeIndex + numSamples) & mask;
}

} // namespace tape
