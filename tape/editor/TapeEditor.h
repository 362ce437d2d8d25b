#pragma once

#include "framework/editor/VornEditor.h"

namespace tape
{

class TapeProcessor;

/** The product's editor window: the family's frame at the tape machine's design size of 820 x 620. */
class TapeEditor : public vorn::VornEditor
{
public:
    explicit TapeEditor (TapeProcessor& tapeProcessor);
    ~TapeEditor() override;

    void layoutContent (juce::Rectangle<int> area) override;

    static constexpr int designWidth = 820;
    static constexpr int designHeight = 620;

    /** The product's accent colours. */
    static vorn::Accent productAccent();
};

} // namespace tape
