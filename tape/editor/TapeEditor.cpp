#include "tape/editor/TapeEditor.h"

#include "tape/processor/TapeProcessor.h"

namespace tape
{

TapeEditor::TapeEditor (TapeProcessor& processor) : juce::GenericAudioProcessorEditor (processor)
{
    setSize (820, 620);
}

} // namespace tape
