#pragma once

#include "framework/editor/controls/ChoiceBox.h"
#include "framework/editor/controls/Knob.h"
#include "framework/editor/controls/OutputStrip.h"
#include "framework/editor/controls/SegmentSwitch.h"
#include "framework/editor/controls/SwitchAttachment.h"
#include "framework/editor/frame/VornEditor.h"
#include "tape/editor/TapeDeck.h"
#include "tape/editor/TapePlates.h"

namespace tape
{

class TapeProcessor;

/** The product's window: the family's frame at the tape machine's design size of 820 x 620, holding the
    animated tape deck at the top, the two control plates below it and the output strip with the Output knob
    and the AUTO lamp on the right. Mode and Quality sit in the footer, and the settings menu offers the panel
    finish ("Colour"), which is kept in the plug-in state and read by every teska widget through one finish
    provider.

    A user edit of Output switches AUTO off inside the same gesture, so both undo as one step; automation,
    presets and A/B leave AUTO alone. Message thread only. */
class TapeEditor : public vorn::VornEditor
{
public:
    explicit TapeEditor (TapeProcessor& processor);
    ~TapeEditor() override;

    void layoutContent (juce::Rectangle<int> area) override;

    static constexpr int designWidth = 820;
    static constexpr int designHeight = 620;

    /** The product's accent colours. */
    static vorn::Accent productAccent();

    /** The finish stored in the processor's state: purple when "teskaFinish" is 1 or absent, else black. */
    vorn::teska::Finish readFinish() const;

    /** Appends the "Colour" submenu; choosing a finish stores it in the state and repaints at once. */
    void addColourMenu (juce::PopupMenu& menu);

    juce::Component& getContent() noexcept { return content; }
    vorn::HeaderBar& getHeader() noexcept { return header; }
    vorn::FooterBar& getFooter() noexcept { return footer; }
    TapeDeck& getDeck() noexcept { return deck; }
    TapePlates& getPlates() noexcept { return plates; }
    vorn::Knob& getOutputKnob() noexcept { return outputKnob; }
    vorn::teska::OutputStrip& getOutputStrip() noexcept { return outputStrip; }
    vorn::ChoiceBox& getQualityBox() noexcept { return qualityBox; }
    vorn::ChoiceBox& getModeBox() noexcept { return modeBox; }
    vorn::teska::SegmentSwitch& getAutoSwitch() noexcept { return autoSwitch; }

private:
    TapeProcessor& tapeProcessor() noexcept;
    void switchAutoGainOff();
    /** Lets the plates, the strip and the AUTO switch paint in the finish the state holds. */
    void shareFinish();
    /** The help texts of the controls the editor owns itself (the plates describe theirs). */
    void describeControls();

    TapeDeck deck;
    TapePlates plates;
    vorn::Knob outputKnob;
    vorn::teska::OutputStrip outputStrip;
    vorn::ChoiceBox qualityBox, modeBox;
    vorn::teska::SegmentSwitch autoSwitch;
    vorn::teska::SwitchAttachment autoAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeEditor)
};

} // namespace tape
