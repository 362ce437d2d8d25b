#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tape
{

class TapeProcessor;

/** The product's editor window. */
class TapeEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit TapeEditor (TapeProcessor& processor);
};

} // namespace tape
