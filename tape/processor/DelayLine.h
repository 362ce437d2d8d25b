#pragma once

#include <cstddef>
#include <vector>

namespace tape
{

/** A power-of-two float ring with a four-point Catmull-Rom read, for the wobble and dry delays.

    Sized only by prepare; write and read allocate nothing. A read at delay d (in samples, after the
    current sample was written) is clamped to 1 .. size - 4.
*/
class DelayLine
{
public:
    /** Sizes the ring to the smallest power of two strictly greater than length, zeroed. */
    void prepare (int length);
    void clear() noexcept;

    void write (float sample) noexcept
    {
        buffer[(std::size_t) writeIndex] = sample;
        writeIndex = (writeIndex + 1) & (size - 1);
    }

    float read (float delay) const noexcept;

    int getSize() const noexcept { return size; }

private:
    std::vector<float> buffer = std::vector<float> (4, 0.0f);
    int size = 4;
    int writeIndex = 0;
};

} // namespace tape
