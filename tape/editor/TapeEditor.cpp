#include "tape/editor/TapeEditor.h"

#include "tape/processor/TapeProcessor.h"

namespace tape
{

vorn::Accent TapeEditor::productAccent()
{
    return { juce::Colour (0xffdc8a5c), juce::Colour (0xff9c4a3a), juce::Colour (0xffc4693f),
             juce::Colour (0xffdcb7a2) };
}

TapeEditor::TapeEditor (TapeProcessor& tapeProcessor)
    : vorn::VornEditor (tapeProcessor, "Tape", productAccent(), designWidth, designHeight)
{
    finishSetup();
}

TapeEditor::~TapeEditor() = default;

void TapeEditor::layoutContent (juce::Rectangle<int>) {}

} // namespace tape
