#include "tape/editor/TapeEditor.h"

#include "framework/editor/controls/HelpText.h"
#include "framework/editor/teska/TeskaFinish.h"
#include "framework/processor/FindParameter.h"
#include "framework/processor/StateIDs.h"
#include "tape/processor/TapeParameters.h"
#include "tape/processor/TapeProcessor.h"

namespace tape
{

namespace
{
/** The content's layout in design pixels. The output strip stands in a column on the right, inset from the
    content's top and bottom; the deck and the two plates share the width left of it. The deck's transport
    area and both plates start at one left edge and have one width, and the plates overlap the deck's bottom. */
namespace contentLayout
{
constexpr int columnMargin = 10;     // above and below the strip's column
constexpr int stripColumnWidth = 88; // the most the strip's column takes
constexpr int stripInset = 6;        // the strip inside its column, left and right
constexpr int deckRightGap = 2;      // between the deck and the strip's column
constexpr int plateLeft = 22;        // the left edge of the deck area and the plates
constexpr int plateRight = 14;       // from their right edge to the strip's column
constexpr int platesRise = 336;      // the plates' top above the column's bottom
constexpr int platesOverDeck = 28;   // how far the plates reach over the deck's bottom
constexpr int deckAreaTop = 10;      // the transport inside the deck, top and bottom
constexpr int plate1Top = 32;        // in the plates' coordinates
constexpr int plate2Top = 196;
constexpr int plateHeight = 150;
} // namespace contentLayout
} // namespace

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

    // After the header, Tab reads the plates before the strip on their right, which starts higher up.
    plates.setExplicitFocusOrder (2);
    outputStrip.setExplicitFocusOrder (3);

    outputStrip.attachSwitch (&autoSwitch, 0);
    shareFinish();

    outputKnob.onUserEdit = [this]
    {
        switchAutoGainOff();
    };

    describeControls();

    footer.addChip (modeBox, modeBox.getIdealWidth());
    footer.addChip (qualityBox, qualityBox.getIdealWidth());

    header.extendSettingsMenu = [this] (juce::PopupMenu& menu)
    {
        addColourMenu (menu);
    };

    finishSetup();
}

TapeEditor::~TapeEditor() = default;

void TapeEditor::shareFinish()
{
    const auto finish = [this]
    {
        return readFinish();
    };
    plates.finishProvider = finish;
    outputStrip.finishProvider = finish;
    autoSwitch.finishProvider = finish;
}

void TapeEditor::describeControls()
{
    vorn::setControlHelp (outputKnob, "Output: level after the tape. Turning it switches AUTO off");
    vorn::setControlHelp (qualityBox, "Quality: oversampling, higher = less aliasing, more CPU. 4x is a good default");
    vorn::setControlHelp (modeBox, "Mode: Modern = the classic curve; Vintage = magnetic hysteresis (Jiles-Atherton), "
                                   "rounder transients, more CPU (runs at 16x at 44.1/48 kHz)");
    vorn::setControlHelp (autoSwitch, "Auto gain: keeps loudness steady as you change Input, for fair comparison");
}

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
    using namespace contentLayout;

    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int columnHeight = juce::jmax (0, h - 2 * columnMargin);
    const int stripColumn = juce::jmin (w, stripColumnWidth);
    const int w2 = w - stripColumn;
    const int plateWidth = w2 - (plateLeft + plateRight);
    const int platesTop = columnHeight - platesRise;
    const int deckHeight = platesTop + platesOverDeck;

    outputStrip.setBounds (x + w2 + stripInset, y + columnMargin, juce::jmax (0, stripColumn - 2 * stripInset),
                           columnHeight);

    deck.setBounds (x, y, juce::jmax (0, w2 - deckRightGap), juce::jmax (0, deckHeight));
    deck.setDeckArea ({ plateLeft, deckAreaTop, plateWidth, deckHeight - 2 * deckAreaTop });

    plates.setBounds (x, y + platesTop, w2, juce::jmax (0, h - platesTop));
    plates.plate1 = { plateLeft, plate1Top, plateWidth, plateHeight };
    plates.plate2 = { plateLeft, plate2Top, plateWidth, plateHeight };
    plates.layoutPlateControls();
    plates.repaint();
}

} // namespace tape
