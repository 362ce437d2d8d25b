#include "framework/processor/SanitiseBuffer.h"

#include <cstdint>
#include <cstring>

namespace vorn
{

void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.hasBeenCleared())
        return;

    constexpr std::uint32_t exponentBits = 0x7f800000u;
    constexpr float limit = 1.0e6f;
    const int numSamples = buffer.getNumSamples();

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            // Tested on the bits, so the check survives fast-math builds where isfinite may be folded away.
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));

            if ((bits & exponentBits) == exponentBits)
                samples[i] = 0.0f;
            else if (samples[i] > limit)
                samples[i] = limit;
            else if (samples[i] < -limit)
                samples[i] = -limit;
        }
    }
}

} // namespace vorn
