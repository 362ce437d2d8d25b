#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tape
{

/** Gives a chunk's work buffer two channels of numSamples, cleared, unless it has that shape already.
    Allocates: call only while preparing. */
inline void shapeWorkBuffer (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != numSamples)
    {
        buffer.setSize (2, numSamples);
        buffer.clear();
    }
}

} // namespace tape
