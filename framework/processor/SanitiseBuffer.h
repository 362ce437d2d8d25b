#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn
{

/** Makes a host's block safe to process: in every channel each infinity or NaN becomes 0 and each sample
    beyond +-1e6 is clipped there, keeping its sign. Samples of magnitude exactly 1e6 pass unchanged.
    No allocation, no lock; a buffer flagged clear is left as it is. */
void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept;

} // namespace vorn
