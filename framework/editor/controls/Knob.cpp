/*
 * Implements the rotary parameter control. Every user edit ends in setNormalisedValue: drag,
 * wheel, keys, menu, typed or pasted text, and accessibility sets alike. That method clamps the
 * value, passes it through constrainValue when one is set, and writes it in real units through the
 * attachment inside a gesture. Values coming back from the parameter arrive in parameterChanged,
 * which sets normalisedValue and the value animator's target; advanceFrame then eases the drawn
 * pointer towards it once per display frame. The inline text field is opened by showTextEntry and
 * torn down through closeTextEntryLater's deferred call, and a desktop-wide mouse listener closes
 * it on clicks elsewhere. Layout and painting branch on the palette's skin: teska, studio or the
 * instrument default.
 */
#include "framework/editor/controls/Knob.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/InstrumentDial.h"
#include "framework/editor/look/LabelCase.h"
#include "framework/editor/controls/PressHandler.h"
#include "framework/editor/controls/StudioDial.h"
#include "framework/editor/teska/TeskaKnob.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/processor/ParameterMakers.h"

#include <cmath>

namespace vorn
{

namespace
{

// Accepted by applyTextValue, like "inf", as a float value text that needs no digit.
const juce::String infinitySign (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));

// Used both to filter typed or pasted text and to decide whether the tail of a value text is a
// unit.
bool hasDigit (const juce::String& text)
{
    return text.containsAnyOf ("0123456789");
}

// Every written or wheeled value passes through this, so the parameter only ever sees 0..1.
float clamp01 (float x)
{
    return juce::jlimit (0.0f, 1.0f, x);
}

/** The parameter's own conversion of typed text, with a typographic minus or an en dash read as a minus.
    Choice names are matched as they are written, so their text goes through unchanged. */
float normalisedValueForText (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // The conversion goes through the AudioProcessorParameter interface, so the override of the
    // concrete parameter type does the parsing.
    const juce::AudioProcessorParameter& asParameter = parameter;
    const auto isChoice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr;
    return asParameter.getValueForText (isChoice ? text : withAsciiMinus (text));
}

} // namespace

// Checked twice: once when the menu is built, to enable "Paste value", and again when that item is
// chosen.
bool clipboardHasNumber()
{
    const auto text = juce::SystemClipboard::getTextFromClipboard().trim();
    return text.length() < 24 && hasDigit (text);
}

//==============================================================================
Knob::OutsideClickWatcher::~OutsideClickWatcher()
{
    // Unregisters on destruction so the desktop keeps no listener pointer to a destroyed watcher.
    setRegistered (false);
}

void Knob::OutsideClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    // The callback is reassigned by each showTextEntry and may be empty before the first one.
    if (callback)
        callback (e);
}

void Knob::OutsideClickWatcher::setRegistered (bool shouldBeRegistered)
{
    // Repeated calls with the same state are ignored, so add and remove stay paired and the
    // listener is never added twice.
    if (shouldBeRegistered == registered)
        return;

    registered = shouldBeRegistered;

    if (registered)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

//==============================================================================
double Knob::ValueInterface::getCurrentValue() const
{
    // Screen readers see the normalised 0..1 value, matching the 0.01-step range getRange reports.
    return knob.getNormalisedValue();
}

juce::String Knob::ValueInterface::getCurrentValueAsString() const
{
    return knob.getValueText();
}

void Knob::ValueInterface::setValue (double newValue)
{
    // Takes the same clamp and constrain path as a user edit; it is not marked as part of a drag.
    knob.setNormalisedValue ((float) newValue, false);
}

void Knob::ValueInterface::setValueAsString (const juce::String& newValue)
{
    // Uses the same text conversion as the inline field, but without applyTextValue's digit and
    // enabled checks.
    setValue (normalisedValueForText (knob.parameter, newValue));
}

//==============================================================================
Knob::Knob (juce::RangedAudioParameter& p, juce::UndoManager* undoManager, const juce::String& labelText,
            Style knobStyle)
    : ControlBase (labelText)
    , parameter (p)
    , attachment (
          p, [this] (float v) { parameterChanged (v); }, undoManager)
    , label (labelText)
    , style (knobStyle)
    , frameTicker (*this, [this] (double t) { advanceFrame (t); })
{
    // When no rule is chosen, wheelTarget falls back to fixed steps of wheelStep.
    wheelRule = wheel::defaultFor (parameter);

    // Read here, not only through the attachment: built off the message thread (as a VST 3 editor is
    // before its host's run loop takes over), the attachment delivers its first value later, and the
    // pointer would ease up from the bottom of the range instead of opening at its value.
    parameterChanged (parameter.convertFrom0to1 (parameter.getValue()));
    // The attachment also pushes the current value; on the message thread this reaches
    // parameterChanged again with the same value.
    attachment.sendInitialUpdate();
    // Starts the eased pointer at the value instead of easing it up from zero on the first frame.
    valueAnimator.current = valueAnimator.target = normalisedValue;
}

Knob::~Knob()
{
    outsideClickWatcher.setRegistered (false);
    textEntry.reset();
}

//==============================================================================
void Knob::parameterChanged (float realValue)
{
    // The attachment reports real units, while the knob keeps and draws 0..1; for example, an
    // unskewed 20..20000 range reporting 10010 gives 0.5.
    normalisedValue = parameter.convertTo0to1 (realValue);
    // Outside a drag only the target moves, so advanceFrame eases the drawn pointer towards the
    // new value.
    valueAnimator.target = normalisedValue;

    // While dragging the pointer follows the mouse without lag.
    if (dragging)
        valueAnimator.current = normalisedValue;

    repaint();
}

void Knob::setNormalisedValue (float value, bool partOfDrag)
{
    // A host or a broken driver can hand over NaN or infinities; they change nothing.
    if (! std::isfinite (value))
        return;

    // Clamped before constrainValue so the callback only sees 0..1, and clamped again after it,
    // since it may return anything.
    auto x = clamp01 (value);

    if (constrainValue)
    {
        // The callback gets the parameter's own current value, normalised, rather than
        // normalisedValue.
        x = constrainValue (x, parameter.getValue());

        if (! std::isfinite (x))
            return;

        x = clamp01 (x);
    }

    // The attachment takes real units, so the clamped value is converted back before writing.
    const auto real = parameter.convertFrom0to1 (x);

    // During a drag, mouseDrag has already opened the gesture and mouseUp closes it, so only the
    // value is set here.
    if (partOfDrag)
    {
        attachment.setValueAsPartOfGesture (real);

        if (onUserEdit)
            onUserEdit();

        return;
    }

    // Every edit that is not a drag brackets both the value and onUserEdit with begin and end.
    // Keys, wheel, menu and typed values therefore each form a separate gesture.
    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (real);

    if (onUserEdit)
        onUserEdit();

    attachment.endGesture();
}

void Knob::resetToDefault()
{
    // customDefault returns real units and is normalised here; the parameter's own default is
    // already in 0..1.
    const auto target = customDefault ? parameter.convertTo0to1 (customDefault()) : parameter.getDefaultValue();
    setNormalisedValue (target, false);
}

juce::String Knob::getValueText() const
{
    // Falls back to the parameter's own text for normalisedValue, at most 32 characters, when
    // there is no callback or it returns empty text.
    if (valueText)
        if (auto text = valueText(); text.isNotEmpty())
            return text;

    return parameter.getText (normalisedValue, 32);
}

bool Knob::applyTextValue (const juce::String& text)
{
    const auto t = text.trim();

    // Empty text and a disabled knob are refused with false, and the value stays as it was.
    if (t.isEmpty() || ! isEnabled())
        return false;

    // A float parameter whose text has no digit is refused unless it names infinity. For example,
    // "abc" is rejected, while "-inf" or the infinity sign goes on to the parameter's parser.
    // Choice and other parameter types may take words.
    if (dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr && ! hasDigit (t)
        && ! t.containsIgnoreCase ("inf") && ! t.contains (infinitySign))
        return false;

    const auto x = normalisedValueForText (parameter, t);

    // A parse that yields NaN or infinity is reported as refused, so the caller sees false and
    // nothing is written.
    if (! std::isfinite (x))
        return false;

    setNormalisedValue (x, false);
    return true;
}

//==============================================================================
juce::PopupMenu Knob::createMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (parameter.getName (64));
    // Item ids 1 to 4 are matched by menuItemChosen's switch, so the two must change together.
    menu.addItem (1, customDefault ? "Reset" : "Reset to default");
    menu.addItem (2, "Enter value...");
    menu.addSeparator();
    menu.addItem (3, "Copy value");
    menu.addItem (4, "Paste value", clipboardHasNumber());
    return menu;
}

void Knob::menuItemChosen (int itemId)
{
    switch (itemId)
    {
    case 1:
        resetToDefault();
        break;
    case 2:
        showTextEntry();
        break;
    case 3:
        // Copies the parameter's own text rather than valueText, so a paste parses back through
        // the same parameter.
        juce::SystemClipboard::copyTextToClipboard (parameter.getText (normalisedValue, 32));
        break;
    case 4:
        // The clipboard may have changed while the menu was open.
        if (clipboardHasNumber())
            applyTextValue (juce::SystemClipboard::getTextFromClipboard());
        break;
    default:
        break;
    }
}

void Knob::showMenu()
{
    // The menu is asynchronous. The SafePointer covers a knob deleted while the menu is open, and
    // result 0 means the menu was dismissed without a choice.
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe = SafePointer<Knob> (this)] (int result)
                                {
                                    if (safe != nullptr && result != 0)
                                        safe->menuItemChosen (result);
                                });
}

//==============================================================================
void Knob::showTextEntry()
{
    // A second request while the field is open does nothing, so a double-click and Return cannot
    // stack editors.
    if (! isEnabled() || textEntry != nullptr)
        return;

    // The 0 means no password character; the field shows typed text as is.
    textEntry = std::make_unique<juce::TextEditor> (juce::String(), 0);
    textEntry->setFont (valueFont (13.0f, 2));
    textEntry->setJustification (juce::Justification::centred);
    textEntry->setText (parameter.getText (normalisedValue, 32), false);
    textEntry->selectAll();

    // The field is at most 84 px wide and always 20 high, centred on the value box. For example,
    // with a 120 px knob and a 58-wide box at x 31, it sits at x = 31 + (58 - 84) / 2 = 18.
    const auto w = juce::jmin (getWidth(), 84);
    textEntry->setBounds (valueArea.getX() + (valueArea.getWidth() - w) / 2,
                          valueArea.getY() + (valueArea.getHeight() - 20) / 2, w, 20);
    textEntry->setTitle (label);

    // Return applies the text before closing. Return and Escape both close with the focus handed
    // back, and closing is deferred so the editor is not destroyed inside its own callback.
    textEntry->onReturnKey = [this]
    {
        applyTextValue (textEntry->getText());
        closeTextEntryLater (true);
    };
    textEntry->onEscapeKey = [this]
    {
        closeTextEntryLater (true);
    };
    // Losing focus closes the field without reclaiming focus for the knob.
    textEntry->onFocusLost = [this]
    {
        closeTextEntryLater();
    };

    // Clicks on the editor or its children are ignored; any other mouse-down anywhere on the
    // desktop closes the field.
    outsideClickWatcher.callback = [this] (const juce::MouseEvent& e)
    {
        if (textEntry != nullptr && e.eventComponent != textEntry.get() && ! textEntry->isParentOf (e.eventComponent))
            closeTextEntryLater();
    };
    // Registered only while the field is open; closeTextEntry unregisters it.
    outsideClickWatcher.setRegistered (true);

    addAndMakeVisible (*textEntry);
    textEntry->grabKeyboardFocus();
    repaint();
}

void Knob::closeTextEntryLater (bool keepKeyboardFocus)
{
    // The lambda records the editor it was queued for. If the field is closed, or closed and
    // reopened, before it runs, the pointers differ and nothing happens, so for example a focus
    // loss queued with an Escape cannot close a freshly opened field.
    juce::MessageManager::callAsync (
        [safe = SafePointer<Knob> (this), editor = textEntry.get(), keepKeyboardFocus]
        {
            if (safe != nullptr && editor != nullptr && safe->textEntry.get() == editor)
                safe->closeTextEntry (keepKeyboardFocus);
        });
}

void Knob::closeTextEntry (bool keepKeyboardFocus)
{
    // Also reached with no field open, from enablementChanged: a second unregister is ignored, and
    // releasing an empty pointer deletes nothing.
    outsideClickWatcher.setRegistered (false);

    // Only a field that still holds the focus hands it back: one closed by a click elsewhere has lost it.
    const auto handBack = keepKeyboardFocus && textEntry != nullptr && textEntry->hasKeyboardFocus (true);

    // Released first: deleting an editor with focus reports a focus loss, which must find no editor open.
    std::unique_ptr<juce::TextEditor> closing (textEntry.release());
    closing.reset();

    // Without a hand-back, a knob still holding focus gives it away; a knob that is not showing
    // never grabs it.
    if (handBack && isShowing())
        grabKeyboardFocus();
    else if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();

    repaint();
}

//==============================================================================
void Knob::advanceFrame (double frameTimeSeconds)
{
    // All three animators advance by one shared time step, computed from lastFrameTime and this
    // frame's time.
    if (advanceAll (frameTimeStep (lastFrameTime, frameTimeSeconds), valueAnimator, hoverAnimator, dragAnimator))
        repaint();
}

void Knob::showHover (bool shouldShow)
{
    // A disabled knob has no glow to keep: disabling it cleared the target already.
    hoverAnimator.target = shouldShow ? 1.0f : 0.0f;
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press so an arm left from an earlier press never starts a drag.
    armed = false;

    if (! isEnabled())
        return;

    // Right-click opens the menu and Alt- or Ctrl-click resets, and neither arms a drag. The
    // second press of a double-click does not arm either, leaving that press to mouseDoubleClick.
    if (e.mods.isRightButtonDown())
        showMenu();
    else if (e.mods.isAltDown() || e.mods.isCtrlDown())
        resetToDefault();
    else
        armed = e.getNumberOfClicks() == 1;
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    // A press becomes a drag once it has moved this far (whole pixels, as JUCE measures it).
    constexpr int dragThreshold = 3;
    // A straight drag upwards of this many pixels sweeps the whole range; a pixel sideways counts a quarter
    // of one upwards, and Shift makes every pixel worth a tenth.
    constexpr float pixelsForFullRange = 220.0f;
    constexpr float sidewaysWeight = 0.25f;
    constexpr float fineScale = 0.1f;

    if (! isEnabled() || ! std::isfinite (e.position.x) || ! std::isfinite (e.position.y))
        return;

    if (armed && ! dragging)
    {
        // Below the threshold nothing changes, so a plain click or a slightly shaky double-click
        // leaves the value alone.
        if (e.getDistanceFromDragStart() < dragThreshold)
            return;

        dragging = true;
        // The anchor and start value are taken when the threshold is crossed, so the first 3 px of
        // travel do not count.
        dragAnchor = e.getPosition();
        dragStartValue = normalisedValue;
        dragFine = e.mods.isShiftDown();
        dragAnimator.target = 1.0f;
        // The gesture opened here stays open until mouseUp or disabling, and each drag step only
        // sets values inside it.
        attachment.beginGesture();
        // Unbounded movement lets the drag go on past the screen edge; mouseUp switches it off
        // again.
        e.source.enableUnboundedMouseMovement (true);
    }

    if (! dragging)
        return;

    const auto fine = e.mods.isShiftDown();
    const auto offset = e.getPosition() - dragAnchor;
    // For example, 110 px up and 40 px right give (40 * 0.25 + 110) / 220 = 0.545, so a knob
    // starting at 0.2 reaches about 0.745.
    auto delta = ((float) offset.x * sidewaysWeight - (float) offset.y) / pixelsForFullRange;

    if (fine)
        delta *= fineScale;

    if (fine != dragFine)
    {
        // The current position becomes the reference for the new sensitivity, so the value does not jump.
        dragFine = fine;
        // For example, at 0.6 after a coarse delta of 0.4 from 0.2, pressing Shift makes delta
        // 0.04. The start becomes 0.56, and 0.56 + 0.04 is still 0.6.
        dragStartValue = normalisedValue - delta;
    }

    // The start value may lie outside 0..1 after a sensitivity switch; setNormalisedValue clamps
    // the sum.
    setNormalisedValue (dragStartValue + delta, true);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    armed = false;

    if (! dragging)
        return;

    dragging = false;
    dragAnimator.target = 0.0f;
    attachment.endGesture();
    e.source.enableUnboundedMouseMovement (false);
    // The cursor comes back over the centre of the dial rather than wherever the unbounded drag
    // left it.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (localPointToGlobal (dialArea.getCentre()));
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Uses the same modifier rules as mouseDown: a double right-, Alt- or Ctrl-click opens no
    // field.
    if (isEnabled() && ! e.mods.isRightButtonDown() && ! e.mods.isAltDown() && ! e.mods.isCtrlDown())
        showTextEntry();
}

void Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
    {
        // A disabled knob passes the wheel to the base class, which forwards it to the parent, so
        // an enclosing view can still scroll.
        Component::mouseWheelMove (e, wheel);
        return;
    }

    // Vertical movement wins; horizontal movement only counts when there is no vertical.
    auto d = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;

    if (wheel.isReversed)
        d = -d;

    if (d == 0.0f || ! std::isfinite (d))
        return;

    // A change of direction drops the leftover fraction, so reversing does not first have to
    // cancel an old partial notch.
    if ((wheelRemainder < 0.0f && d > 0.0f) || (wheelRemainder > 0.0f && d < 0.0f))
        wheelRemainder = 0.0f;

    // Partial notches from smooth-scrolling devices accumulate here. For example, a remainder of
    // 0.6 plus a delta worth 0.5 notch gives n = 1.1: one notch fires and 0.1 carries over. The
    // int cast truncates towards zero, so negative fractions carry too.
    const auto n = d / wheelNotch + wheelRemainder;
    const auto notches = (int) n;
    wheelRemainder = n - (float) notches;

    if (notches == 0)
        return;

    const auto v = wheelTarget (normalisedValue, notches, e.mods.isShiftDown());

    // Skipped at an end of the range, so scrolling past it opens no gesture that changes nothing.
    if (v != normalisedValue)
        setNormalisedValue (v, false);
}

float Knob::wheelTarget (float from, int notches, bool fine)
{
    const auto direction = notches > 0 ? 1 : -1;
    const auto& range = parameter.getNormalisableRange();
    auto v = from;

    // Notches are applied one at a time, each starting from the value the previous one reached.
    for (int i = 0; i < std::abs (notches); ++i)
    {
        if (wheelRule)
        {
            // A rule finer than the parameter's own steps is asked again until the value really moves.
            auto r = parameter.convertFrom0to1 (v);
            // candidate keeps the last value reached, even if the 64 calls run out before it has
            // moved by 0.000001.
            auto candidate = v;

            for (int calls = 0; calls < 64; ++calls)
            {
                auto next = wheelRule (r, direction, fine);
                // Results are held inside the parameter's real range. A rule that returns the same
                // real value, or a non-finite one, ends the search for this notch.
                next = next < range.start ? range.start : juce::jmin (next, range.end);

                if (! std::isfinite (next) || next == r)
                    break;

                r = next;
                candidate = parameter.convertTo0to1 (next);

                if (std::abs (candidate - v) >= 0.000001f)
                    break;
            }

            v = candidate;
        }
        else
        {
            // Without a rule, a notch moves wheelStep, or an eighth of it with Shift: 0.04 or
            // 0.005 at the default.
            v += (float) direction * wheelStep * (fine ? 0.125f : 1.0f);
        }

        v = clamp01 (v);
    }

    return v;
}

//==============================================================================
bool Knob::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    // Arrow keys move 0.02 of the range, or 0.005 with Shift; Page keys move 0.1, and Home and End
    // go to the ends. Each key press is a gesture of its own.
    const auto step = key.getModifiers().isShiftDown() ? 0.005f : 0.02f;

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        resetToDefault();
    else if (code == juce::KeyPress::returnKey)
        showTextEntry();
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        setNormalisedValue (normalisedValue + step, false);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        setNormalisedValue (normalisedValue - step, false);
    else if (code == juce::KeyPress::pageUpKey)
        setNormalisedValue (normalisedValue + 0.1f, false);
    else if (code == juce::KeyPress::pageDownKey)
        setNormalisedValue (normalisedValue - 0.1f, false);
    else if (code == juce::KeyPress::homeKey)
        setNormalisedValue (0.0f, false);
    else if (code == juce::KeyPress::endKey)
        setNormalisedValue (1.0f, false);
    else
        return false;

    // Unhandled keys return false so a parent can take them.
    return true;
}

void Knob::enablementChanged()
{
    if (! isEnabled())
    {
        // A drag cut short by disabling still ends its gesture and releases the unbounded mouse,
        // so no gesture is left open.
        if (dragging)
        {
            attachment.endGesture();
            juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement (false);
        }

        armed = dragging = false;
        hoverAnimator.target = dragAnimator.target = 0.0f;
        // Closes an open field at once rather than deferred; with no field open this only gives
        // away focus.
        closeTextEntry();
    }

    repaint();
}

//==============================================================================
void Knob::resized()
{
    // The skin is read from the palette at each resize, so a skin change needs a new layout, which
    // lookAndFeelChanged triggers.
    layOut ((Skin) currentPalette().skin);
}

void Knob::lookAndFeelChanged()
{
    // Each skin lays the dial, the label and the value box out its own way.
    resized();
    repaint();
}

void Knob::layOut (Skin skin)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // A bare teska knob is all value box: it has no label and no dial.
    if (skin == Skin::teska)
    {
        if (bare)
        {
            labelArea = {};
            dialArea = {};
            valueArea = getLocalBounds();
            return;
        }

        // The value box is always 19 high and sits at the bottom; the dial takes what is left above it.
        const auto lh = juce::jmin (h, 16);
        // For example, on a 70x100 knob: label 16 high, rest 84, a 58-wide box at x 6 and y 16 +
        // 65 = 81, and a dial of min(65 - 4, 70, 64) = 61 at x 4.5.
        labelArea = { 0, 0, w, lh };
        const auto rest = h - lh;
        const auto vh = juce::jmin (rest, 19);
        const auto above = rest - vh;
        const auto vw = juce::jmin (w - 4, 58);
        valueArea = { (w - vw) / 2, lh + above + (vh - 19) / 2, vw, 19 };
        const auto dialSpace = above - juce::jmin (above, 4);
        const auto s = juce::jmin (dialSpace, w, 64);
        dialArea = { (float) (w - s) * 0.5f, (float) lh + (float) (dialSpace - s) * 0.5f, (float) s, (float) s };
        return;
    }

    // Studio and instrument reserve 36 px at the bottom, 17 for the label and 17 for the value.
    const auto spaceAbove = juce::jmax (h - 36, 0);

    if (skin == Skin::studio)
    {
        // The studio dial is the largest square that fits above that strip, centred in the space.
        const auto strip = juce::jmin (h, 36);
        const auto f = juce::jmin (spaceAbove, w);
        dialArea = { (float) (w - f) * 0.5f, (float) (spaceAbove - f) * 0.5f, (float) f, (float) f };
        labelArea = { 0, h - strip, w, juce::jmin (strip, 17) };
        valueArea = { 0, labelArea.getBottom(), w, 17 };
        return;
    }

    // Instrument dials are capped by sizeClass at 100, 70 or 52 px, and any other class gets 70.
    // For example, an 80x140 medium knob gives f = min(70, 104, 80) = 70, y = (140 - 70 - 40) / 2
    // = 15, the label at 89 and the value at 106.
    const auto cap = sizeClass == 0 ? 100 : (sizeClass == 2 ? 52 : 70);
    const auto f = juce::jmax (juce::jmin (cap, spaceAbove, w), 0);
    dialArea = { (float) w * 0.5f - (float) f * 0.5f, juce::jmax ((float) (h - f - 4 - 36) * 0.5f, 0.0f), (float) f,
                 (float) f };
    labelArea = { 0, (int) std::round (dialArea.getBottom() + 4.0f), w, 17 };
    valueArea = { 0, labelArea.getY() + 17, w, 17 };
}

std::pair<juce::String, juce::String> Knob::splitValueText (const juce::String& text)
{
    const auto t = text.trim();
    // The check space >= 1 rules out no space at all (-1); trimming means no space can sit at
    // index 0. For example, "440 Hz" gives "440" and "Hz".
    const auto space = t.lastIndexOfChar (' ');

    if (space >= 1 && ! hasDigit (t.substring (space + 1)))
        return { t.substring (0, space), t.substring (space + 1) };

    return { t, {} };
}

void Knob::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto skin = (Skin) palette.skin;

    // The dial fades as a whole; the texts carry their own disabled alpha.
    if (! isEnabled())
        g.beginTransparencyLayer (0.4f);

    if (skin == Skin::teska)
        paintTeskaDial (g);
    else if (skin == Skin::studio)
        drawStudioDial (g, palette, dialState());
    else
        drawInstrumentDial (g, palette, dialState());

    if (! isEnabled())
        g.endTransparencyLayer();

    if (skin == Skin::teska)
        paintTeskaTexts (g);
    else if (skin == Skin::studio)
        paintKnobTexts (g, palette, 12.0f, 13.0f);
    else if (sizeClass >= 0 && sizeClass <= 2)
        paintKnobTexts (g, palette, sizeClass == 0 ? 14.0f : (sizeClass == 1 ? 12.5f : 12.0f),
                        sizeClass == 0 ? 15.0f : (sizeClass == 1 ? 13.5f : 12.5f));
}

void Knob::paintTeskaDial (juce::Graphics& g)
{
    // With false, only focus on the knob itself counts, not focus on an open text field inside it.
    const auto focused = hasKeyboardFocus (false);

    if (bare)
    {
        if (focused)
        {
            g.setColour (teska::ringLight.withAlpha (0.7f));
            g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0),
                                    (float) juce::jmax (getHeight() - 1, 0), 3.5f, 1.2f);
        }

        return;
    }

    const juce::Point<float> centre (dialArea.getX() + dialArea.getWidth() * 0.5f,
                                     dialArea.getY() + dialArea.getHeight() * 0.5f - 1.0f);
    // The radius is half the dial box divided by 1.45; for example, a 61 px box gives r of about
    // 21.
    const auto r = dialArea.getWidth() * 0.5f / 1.45f;
    teska::drawTeskaKnobCached (g, dialImage, getLocalBounds(), centre, r, valueAnimator.current, true,
                                hoverAnimator.current);

    if (focused)
    {
        // The focus ring sits 3.5 px outside the knob radius, so its diameter is 2r + 7.
        const auto d = 2.0f * r + 7.0f;
        g.setColour (teska::ringLight.withAlpha (0.7f));
        g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (centre), 1.2f);
    }
}

void Knob::paintTeskaTexts (juce::Graphics& g)
{
    const auto enabled = isEnabled();

    if (! bare)
        teska::drawLabel (g, label, (float) (labelArea.getX() + labelArea.getWidth() / 2),
                          (float) (labelArea.getBottom() - 4), 11.5f, enabled ? 0.92f : 0.5f,
                          (float) (getWidth() - 10));

    if (! showValue)
        return;

    // The well is always the black one, whatever finish the plates wear.
    teska::drawWell (g, valueArea.toFloat(), teska::Finish::black);

    // While the field is open it takes the text's place in the well, so no value text is drawn
    // beneath it.
    if (textEntry != nullptr)
        return;

    const auto [number, unit] = splitValueText (getValueText());
    teska::drawValueText (g, valueArea.toFloat(), number, 13.0f, unit, enabled ? 1.0f : 0.5f,
                          juce::Justification::centred, teska::light);
}

void Knob::paintKnobTexts (juce::Graphics& g, const Palette& palette, float labelSize, float valueSize)
{
    const auto enabled = isEnabled();
    // The label brightens at most halfway towards full text colour, following whichever of the
    // hover and drag glows is stronger.
    const auto lift = juce::jmax (hoverAnimator.current, dragAnimator.current) * 0.5f;

    g.setFont (uiFont (labelSize * 1.12f, 1, false));
    g.setColour (enabled ? palette[Palette::textDim].interpolatedWith (palette[Palette::text], lift)
                         : palette[Palette::textFaint]);
    drawFittedTextSnapped (g, toLabelCase (label), labelArea, juce::Justification::centred, 1, 0.75f);

    if (! showValue || textEntry != nullptr)
        return;

    g.setFont (valueFont (valueSize, 2));
    g.setColour (enabled ? palette[Palette::text] : palette[Palette::textFaint]);
    drawFittedTextSnapped (g, getValueText(), valueArea, juce::Justification::centred, 1, 0.8f);
}

DialState Knob::dialState() const
{
    return { dialArea,
             valueAnimator.current,
             hoverAnimator.current,
             dragAnimator.current,
             style == bipolar,
             hasKeyboardFocus (false),
             sizeClass,
             hasOwnAccent ? &ownAccent : nullptr };
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    // Screen readers get a slider role, the ValueInterface for reading and setting, and a callback
    // that opens the context menu.
    return valueHandler (
        *this, juce::AccessibilityRole::slider, [this] { showMenu(); }, std::make_unique<ValueInterface> (*this));
}

} // namespace vorn
