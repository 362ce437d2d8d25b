#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

namespace
{

TEST (TapeEditor, OpensAtItsDesignSizeAndPaintsHeadless)
{
    tape::TapeProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 620);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 820);
    EXPECT_EQ (image.getHeight(), 620);

    editor.reset();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

} // namespace
