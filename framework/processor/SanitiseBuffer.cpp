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

            // Selected rather than branched on, so that the loop runs several samples at once.
            const float x = samples[i];
            const float limited = x > limit ? limit : (x < -limit ? -limit : x);
            samples[i] = (bits & exponentBits) == exponentBits ? 0.0f : limited;
        }
    }
}

} // namespace vorn
