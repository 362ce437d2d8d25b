#include "tape/editor/TapeEditor.h"

#include "framework/editor/HelpText.h"
#include "framework/editor/TeskaFinish.h"
#include "framework/processor/FindParameter.h"
#include "framework/processor/StateIDs.h"
#include "tape/processor/TapeParameters.h"
#include "tape/processor/TapeProcessor.h"

namespace tape
{

vorn::Accent TapeEditor::productAccent()
{
    return { juce::Colour (0xffdc8a5c), juce::Colour (0xff9c4a3a), juce::Colour (0xffc4693f),
             juce::Colour (0xffdcb7a2) };
}

TapeEditor::TapeEditor (TapeProcessor& p)
    : vorn::VornEditor (p, "Tape", productAccent(), designWidth, designHeight)
    , deck (p)
    , plates (p)
    , outputKnob (vorn::findParameter (p.valueTreeState, ParamIDs::output), &p.undoManager, "Output",
                  vorn::Knob::bipolar)
    , outputStrip (p.outputMeter, { &outputKnob }, "Peak")
    , qualityBox (vorn::findParameter<juce::AudioParameterChoice> (p.valueTreeState, ParamIDs::oversampling),
                  &p.undoManager, "Quality")
    , modeBox (vorn::findParameter<juce::AudioParameterChoice> (p.valueTreeState, ParamIDs::mode), &p.undoManager,
               "Mode")
    , autoSwitch ({ "AUTO" }, "Auto gain")
    , autoAttachment (autoSwitch, vorn::findParameter (p.valueTreeState, ParamIDs::autoGain), &p.undoManager)
{
    content.addAndMakeVisible (deck);
    content.addAndMakeVisible (plates);
    content.addAndMakeVisible (outputStrip);

    outputStrip.attachSwitch (&autoSwitch, 0);

    const auto finish = [this]
    {
        return readFinish();
    };
    plates.finishProvider = finish;
    outputStrip.finishProvider = finish;
    autoSwitch.finishProvider = finish;

    outputKnob.onUserEdit = [this]
    {
        switchAutoGainOff();
    };

    vorn::setControlHelp (outputKnob, "Output: level after the tape. Turning it switches AUTO off");
    vorn::setControlHelp (qualityBox, "Quality: oversampling, higher = less aliasing, more CPU. 4x is a good default");
    vorn::setControlHelp (modeBox, "Mode: Modern = the classic curve; Vintage = magnetic hysteresis (Jiles-Atherton), "
                                   "rounder transients, more CPU (runs at 16x at 44.1/48 kHz)");
    vorn::setControlHelp (autoSwitch, "Auto gain: keeps loudness steady as you change Input, for fair comparison");

    footer.addChip (modeBox, modeBox.getIdealWidth());
    footer.addChip (qualityBox, qualityBox.getIdealWidth());

    header.extendSettingsMenu = [this] (juce::PopupMenu& menu)
    {
        addColourMenu (menu);
    };

    finishSetup();
}

TapeEditor::~TapeEditor() = default;

TapeProcessor& TapeEditor::tapeProcessor() noexcept
{
    return static_cast<TapeProcessor&> (vornProcessor);
}

vorn::teska::Finish TapeEditor::readFinish() const
{
    const int stored = vornProcessor.getStateProperty (vorn::StateIDs::teskaFinish, 1);
    return stored == 1 ? vorn::teska::Finish::purple : vorn::teska::Finish::black;
}

void TapeEditor::switchAutoGainOff()
{
    // Called inside the knob's own gesture, so the host sees both changes together and they undo as one.
    auto& autoGain = vorn::findParameter (tapeProcessor().valueTreeState, ParamIDs::autoGain);
    if (autoGain.getValue() < 0.5f)
        return;

    autoGain.beginChangeGesture();
    autoGain.setValueNotifyingHost (0.0f);
    autoGain.endChangeGesture();
}

void TapeEditor::addColourMenu (juce::PopupMenu& menu)
{
    // The host may save or restore the state on its own thread, so the live tree is only touched through the
    // processor's locked accessors: the menu works on a detached copy of the one property, and the choice is
    // carried over from there.
    juce::ValueTree choice ("Finish");
    choice.setProperty (vorn::StateIDs::teskaFinish, vornProcessor.getStateProperty (vorn::StateIDs::teskaFinish, 1),
                        nullptr);

    vorn::teska::addFinishMenu (menu, choice,
                                [safe = juce::Component::SafePointer<TapeEditor> (this), choice]
                                {
                                    if (auto* editor = safe.getComponent())
                                    {
                                        editor->vornProcessor.setStateProperty (vorn::StateIDs::teskaFinish,
                                                                                choice[vorn::StateIDs::teskaFinish]);
                                        editor->content.repaint();
                                    }
                                });
}

void TapeEditor::layoutContent (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int h2 = juce::jmax (0, h - 20);
    const int s = juce::jmin (w, 88);
    const int w2 = w - s;

    outputStrip.setBounds (x + w2 + 6, y + 10, juce::jmax (0, s - 12), h2);

    deck.setBounds (x, y, juce::jmax (0, w2 - 2), juce::jmax (0, h2 - 308));
    deck.setDeckArea ({ 22, 10, w2 - 36, h2 - 328 });

    plates.setBounds (x, y + h2 - 336, w2, juce::jmax (0, h - h2 + 336));
    plates.plate1 = { 22, 32, w2 - 36, 150 };
    plates.plate2 = { 22, 196, w2 - 36, 150 };
    plates.layoutPlateControls();
    plates.repaint();
}

} // namespace tape
