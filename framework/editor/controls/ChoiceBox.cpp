/*
 * Implements the choice parameter's drop-down box. Its attachment sends every parameter change
 * into parameterChanged, which stores the rounded index and repaints. Menu, wheel, key and
 * accessibility input all leave through setValueAsCompleteGesture. Painting runs in two stages:
 * paintBox draws the skin's body and focus ring and returns its area, and paintContents lays out
 * the chevron, caption and value inside that area. getIdealWidth measures with the same per-skin
 * fonts that paintContents draws with.
 */
#include "framework/editor/controls/ChoiceBox.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/LabelCase.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/controls/PressHandler.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/editor/look/WidgetOutlines.h"

#include <cmath>

namespace vorn
{

namespace
{

Skin currentSkin()
{
    return (Skin) currentPalette().skin;
}

// Gives the value-text font for each skin. The studio skin falls out of the switch to the 14-point
// default.
juce::Font valueFontFor (Skin skin)
{
    switch (skin)
    {
    case Skin::teska:
        return teskaBodyFont (12.5f, 2);
    case Skin::instrument:
        return uiFont (14.56f, 2, false);
    case Skin::studio:
        break;
    }

    return uiFont (14.0f, 2, false);
}

// Gives the caption font for each skin. The 1.12 factor scales the base sizes, so the studio
// caption is 11 × 1.12 = 12.32.
juce::Font labelFontFor (Skin skin)
{
    switch (skin)
    {
    case Skin::teska:
        return teskaBodyFont (11.0f, 1);
    case Skin::instrument:
        return uiFont (11.5f * 1.12f, 1, false);
    case Skin::studio:
        break;
    }

    return uiFont (11.0f * 1.12f, 1, false);
}

// Only the light skin shows the choices in label case; the others show them as the parameter names them.
juce::String choiceText (const juce::String& choice, Skin skin)
{
    return skin == Skin::instrument ? toLabelCase (choice) : choice;
}

} // namespace

//==============================================================================
juce::String ChoiceBox::Value::getCurrentValueAsString() const
{
    // Reads the choice at the box's cached index, not the parameter's own value.
    return box.parameter.choices[box.index];
}

void ChoiceBox::Value::setValueAsString (const juce::String& newValue)
{
    const auto& choices = box.parameter.choices;

    // Matching ignores case and the first match wins. A name that matches no choice changes
    // nothing.
    for (int i = 0; i < choices.size(); ++i)
    {
        if (choices[i].equalsIgnoreCase (newValue))
        {
            box.attachment.setValueAsCompleteGesture ((float) i);
            return;
        }
    }
}

//==============================================================================
ChoiceBox::ChoiceBox (juce::AudioParameterChoice& p, juce::UndoManager* undoManager, const juce::String& labelText)
    : ControlBase (labelText.isNotEmpty() ? labelText : p.getName (64))
    , parameter (p)
    , attachment (
          p, [this] (float v) { parameterChanged (v); }, undoManager)
    , label (labelText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Read here as well: off the message thread the attachment's first value comes later.
    parameterChanged ((float) parameter.getIndex());
    attachment.sendInitialUpdate();
}

ChoiceBox::~ChoiceBox() = default;

void ChoiceBox::parameterChanged (float realValue)
{
    // Rounds to the nearest index, so a value of 1.6 selects choice 2.
    index = (int) std::lround (realValue);
    repaint();
}

void ChoiceBox::selectIndex (int newIndex)
{
    // Clamps into 0..count-1, and with no choices the upper bound becomes 0. With 3 choices, 5
    // becomes 2 and -1 becomes 0, so stepping past either end leaves the index as it is and
    // nothing is written.
    const auto clamped = juce::jlimit (0, juce::jmax (numChoices() - 1, 0), newIndex);

    if (clamped != index)
        attachment.setValueAsCompleteGesture ((float) clamped);
}

//==============================================================================
juce::PopupMenu ChoiceBox::createMenu() const
{
    juce::PopupMenu menu;

    // Menu ids start at 1 because PopupMenu reports 0 for a dismissed menu.
    for (int i = 0; i < numChoices(); ++i)
        menu.addItem (i + 1, parameter.choices[i], true, i == index);

    return menu;
}

void ChoiceBox::menuResultChosen (int result)
{
    // Even the current choice is written: the attachment drops a write that changes nothing.
    if (result > 0)
        attachment.setValueAsCompleteGesture ((float) (result - 1));
}

void ChoiceBox::showMenu()
{
    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth());

    // Through the SafePointer, an answer that arrives after the box was deleted does nothing.
    createMenu().showMenuAsync (options,
                                [safe = juce::Component::SafePointer<ChoiceBox> (this)] (int result)
                                {
                                    if (auto* box = safe.getComponent())
                                        box->menuResultChosen (result);
                                });
}

int ChoiceBox::getIdealWidth() const
{
    const auto skin = currentSkin();
    const auto valueFont = valueFontFor (skin);

    float widest = 0.0f;
    for (const auto& choice : parameter.choices)
        widest = juce::jmax (widest, valueFont.getStringWidthFloat (choiceText (choice, skin)));

    // Without a caption, 44 px covers the padding, chevron and gap. With a caption, its measured
    // width plus 50 is added instead. A widest choice of 60.3 px with no caption gives 61 + 44 =
    // 105.
    auto extra = 44;
    if (label.isNotEmpty())
        extra = (int) std::ceil (labelFontFor (skin).getStringWidthFloat (toLabelCase (label))) + 50;

    return (int) std::ceil (widest) + extra;
}

//==============================================================================
void ChoiceBox::showHover (bool shouldShow)
{
    hover = shouldShow;
    repaint();
}

void ChoiceBox::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        showMenu();
}

void ChoiceBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
    {
        // The base class hands the wheel on to the parent component, so a disabled box does not
        // swallow scrolling.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // One choice per event, however big the flick; a purely sideways turn steps forwards.
    selectIndex (wheel.deltaY > 0.0f ? index - 1 : index + 1);
}

bool ChoiceBox::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
    {
        showMenu();
        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // Up selects the earlier choice and Down the later one, both clamped by selectIndex.
        selectIndex (code == juce::KeyPress::upKey ? index - 1 : index + 1);
        return true;
    }

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> ChoiceBox::createAccessibilityHandler()
{
    // Screen readers see a combo box. Their press opens the menu, and the Value object reads and
    // sets the choice by name.
    return valueHandler (
        *this, juce::AccessibilityRole::comboBox, [this] { showMenu(); }, std::make_unique<Value> (*this));
}

//==============================================================================
void ChoiceBox::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    // The object lives until paint returns, so both the body and its contents land in the dimmed
    // layer.
    const DimmedWhileDisabled dimmed (*this, g);
    paintContents (g, palette, paintBox (g, palette));
}

juce::Rectangle<float> ChoiceBox::paintBox (juce::Graphics& g, const Palette& palette)
{
    const auto skin = (Skin) palette.skin;
    // The half-pixel inset puts 1-px strokes on pixel centres, and the size never goes negative.
    auto r = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                     juce::jmax ((float) getHeight() - 1.0f, 0.0f));
    const auto face = palette[hover ? Palette::hover : Palette::button];

    if (skin == Skin::instrument)
    {
        // The instrument body loses 2 px of width and 5 px of height. A 100 × 30 box gives a body
        // of 97 × 24 at (1.5, 1.5).
        r = { r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
              juce::jmax (r.getHeight() - 5.0f, 0.0f) };
        drawRaisedKey (g, r, 4.0f, face, 0.0f);
        drawInsetRim (g, r, 4.0f, hover ? 1.0f : 0.0f);
    }
    else
    {
        g.setColour (face);
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (palette[Palette::line]);
        g.drawRoundedRectangle (r, 5.0f, 1.0f);
    }

    // The focus ring follows the body's corner radius: 4 on the instrument skin and 5 otherwise.
    if (hasKeyboardFocus (false))
        drawFocusRingOnOutline (g, r, skin == Skin::instrument ? 4.0f : 5.0f);

    return r;
}

void ChoiceBox::paintContents (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> r)
{
    const auto skin = (Skin) palette.skin;
    // Leaves 11 px of padding on each side, so the content width is the body width minus 22.
    auto left = r.getX() + 11.0f;
    auto cw = juce::jmax (r.getWidth() - 22.0f, 0.0f);

    // The chevron at the right end, then the caption and the value in what is left.
    const auto s = juce::jmin (cw, 12.0f);
    // The chevron's slot is at most 12 wide. In a narrower box the icon is still 12 × 12, centred
    // on its shrunken slot.
    const auto chevron = juce::Rectangle<float> (left + cw - s + (s - 12.0f) / 2.0f,
                                                 r.getY() + (r.getHeight() - 12.0f) / 2.0f + 0.5f, 12.0f, 12.0f);
    juce::Path path;
    path.startNewSubPath (6.0f, 9.0f);
    path.lineTo (12.0f, 15.0f);
    path.lineTo (18.0f, 9.0f);
    drawIcon (g, path, chevron, palette[hover ? Palette::text : Palette::textDim], 1.7f);
    cw -= s;
    // A 6 px gap separates the text from the chevron, cut to whatever width is left in a tight
    // box.
    cw -= juce::jmin (cw, 6.0f);

    if (label.isNotEmpty())
    {
        const auto caption = toLabelCase (label);
        const auto font = labelFontFor (skin);
        // The caption gets its measured width plus 6 px of spacing, but never more than the
        // remaining width.
        const auto width = juce::jmin (cw, std::ceil (font.getStringWidthFloat (caption)) + 6.0f);
        g.setFont (font);
        g.setColour (palette[Palette::textFaint]);
        drawTextInArea (g, caption, { left, r.getY(), width, r.getHeight() }, juce::Justification::centredLeft, true);
        left += width;
        cw -= width;
    }

    g.setFont (valueFontFor (skin));
    g.setColour (palette[Palette::text]);
    // The value takes the rest of the width, rounded to whole pixels.
    drawFittedTextSnapped (g, choiceText (parameter.choices[index], skin),
                           juce::Rectangle<float> (left, r.getY(), cw, r.getHeight()).toNearestInt(),
                           juce::Justification::centredLeft, 1, 0.85f);
}

} // namespace vorn
