/*
 * Implements an on/off chip whose state lives either behind a juce::ParameterAttachment or in its
 * own on flag, with showState as the one place that sets on, the lamp animator's target and a
 * repaint. Releases, Return and the accessibility press all go through toggle, which writes the
 * parameter (whose callback then calls showState) or calls showState directly, and then calls
 * onToggle. A FrameTicker drives advanceFrame, which steps the hover and on animators. Paint reads
 * their current values and draws a raised key for the instrument skin and a pill for every other
 * skin.
 */
#include "framework/editor/controls/ToggleChip.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/LabelCase.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/controls/PressHandler.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/editor/look/WidgetOutlines.h"

namespace vorn
{

ToggleChip::ToggleChip (const juce::String& labelText, juce::RangedAudioParameter* parameter,
                        juce::UndoManager* undoManager)
    : ControlBase (labelText)
    , label (labelText)
    , frameTicker (*this, [this] (double t) { advanceFrame (t); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (parameter != nullptr)
    {
        // The callback gets the parameter's real value and treats 0.5 and above as on, so a bool
        // parameter's 0 or 1 maps straight to off or on.
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float realValue) { showState (realValue >= 0.5f); }, undoManager);
        // Read here as well: off the message thread the attachment's first value comes later.
        showState (parameter->convertFrom0to1 (parameter->getValue()) >= 0.5f);
        // Pushes the parameter's current value through the callback above, so the chip matches it
        // even if the direct read was stale.
        attachment->sendInitialUpdate();

        // A chip opens showing its parameter's state, without easing into it.
        onAnimator.current = onAnimator.target;
    }
}

ToggleChip::~ToggleChip() = default;

// The only writer of on; setting the target only lets the on animator ease the lamp across frames
// while current lags behind.
void ToggleChip::showState (bool shouldBeOn)
{
    on = shouldBeOn;
    onAnimator.target = on ? 1.0f : 0.0f;
    repaint();
}

void ToggleChip::toggle()
{
    // Taken before writing, because the attachment's callback may change on before onToggle is
    // called.
    const auto newState = ! on;

    // With a parameter the attachment's callback shows the new state before onToggle runs.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (newState ? 1.0f : 0.0f);
    else
        showState (newState);

    if (onToggle != nullptr)
        onToggle (newState);
}

// Goes around the attachment, so with a parameter attached, the next parameter change overwrites
// this state through the callback.
void ToggleChip::setOn (bool shouldBeOn)
{
    showState (shouldBeOn);
}

void ToggleChip::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    // Keeps the accessible title in step with the caption.
    setTitle (label);
    repaint();
}

void ToggleChip::setIcon (juce::Path newIcon)
{
    icon = std::move (newIcon);
    // From now on both looks draw the icon and set the caption left-aligned beside it instead of
    // centred.
    hasIcon = true;
    repaint();
}

void ToggleChip::setDangerStyle (bool shouldUseDangerColour)
{
    dangerStyle = shouldUseDangerColour;
    repaint();
}

void ToggleChip::advanceFrame (double frameTimeSeconds)
{
    // Repaints only while an animator is still moving, so an idle chip causes no paints.
    if (advanceAll (frameTimeStep (lastFrameTime, frameTimeSeconds), hoverAnimator, onAnimator))
        repaint();
}

void ToggleChip::showHover (bool shouldShow)
{
    // No repaint here: the animator moves on the next frame, and advanceFrame repaints then.
    hoverAnimator.target = shouldShow ? 1.0f : 0.0f;
}

void ToggleChip::mouseUp (const juce::MouseEvent& e)
{
    // Acts only if the pointer is still inside on release, so dragging off the chip cancels the
    // click.
    if (! isEnabled() || ! getLocalBounds().contains (e.getPosition()))
        return;

    // Without an onAltClick handler, an Alt-click toggles like any other click.
    if (e.mods.isAltDown() && onAltClick != nullptr)
        onAltClick();
    else
        toggle();
}

bool ToggleChip::keyPressed (const juce::KeyPress& key)
{
    // Returning false for other keys leaves them to the parent components.
    if (! isEnabled() || key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    toggle();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> ToggleChip::createAccessibilityHandler()
{
    // The state reports checkable at all times and checked only while on.
    return pressHandler (
        *this, juce::AccessibilityRole::toggleButton, [this] { toggle(); },
        [this]
        {
            const auto checkable = juce::AccessibleState().withCheckable();
            return on ? checkable.withChecked() : checkable;
        });
}

void ToggleChip::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const DimmedWhileDisabled dimmed (*this, g);
    // A half-pixel inset puts the 1 px outline on pixel centres, e.g. 100 by 24 gives (0.5, 0.5,
    // 99, 23); jmax keeps a zero-sized chip from going negative.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 1.0f, 0.0f));
    const auto accent = dangerStyle ? palette[Palette::danger] : palette.highlightAccent();

    if (palette.skin == (int) Skin::instrument)
        paintKey (g, r, accent);
    else
        paintPill (g, r, accent);
}

void ToggleChip::paintPill (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent)
{
    const auto& palette = currentPalette();
    const auto h = hoverAnimator.current;
    const auto f = onAnimator.current;
    // Half the height as radius makes both ends fully round.
    const auto radius = r.getHeight() * 0.5f;

    g.setColour (palette[Palette::button].interpolatedWith (palette[Palette::hover], h));
    g.fillRoundedRectangle (r, radius);

    // Below 0.001 the accent fill would not show, so a fully off chip gets the plain line outline.
    // When fully on, it gets a 16% accent fill and a 55% accent outline.
    if (f > 0.001f)
    {
        g.setColour (accent.withAlpha (0.16f * f));
        g.fillRoundedRectangle (r, radius);
        g.setColour (accent.withAlpha (0.55f * f));
    }
    else
    {
        g.setColour (palette[Palette::line]);
    }

    g.drawRoundedRectangle (r, radius, 1.0f);

    if (hasKeyboardFocus (false))
        drawFocusRingOnOutline (g, r, radius);

    // Hover lifts the dim text halfway toward full text, and the on fraction then blends that
    // toward the brightened accent.
    const auto colour = palette[Palette::textDim]
                            .interpolatedWith (palette[Palette::text], h * 0.5f)
                            .interpolatedWith (accent.brighter (0.2f), f);
    // Trims 10 px on each side: a 99 px wide r leaves 79 px starting at x 10.5.
    auto content = r.withTrimmedLeft (10.0f).withWidth (juce::jmax (r.getWidth() - 20.0f, 0.0f));

    if (hasIcon)
    {
        // The icon is square at 62% of the height, capped by the content width: a 23 px high r
        // gives about 14.3 px. The 4 px gap after it is capped too, so content never goes
        // negative.
        const auto s = juce::jmin (content.getWidth(), 0.62f * r.getHeight());
        drawIcon (g, icon, { content.getX(), content.getCentreY() - s * 0.5f, s, s }, colour, 1.8f);
        content.removeFromLeft (s);
        content.removeFromLeft (juce::jmin (content.getWidth(), 4.0f));
    }

    // The weight switches halfway through the ease, not at its end.
    const auto weight = f > 0.5f ? 2 : 1;
    g.setColour (colour);
    g.setFont (palette.skin == (int) Skin::teska ? teskaBodyFont (12.0f, weight) : uiFont (13.44f, weight, false));
    drawTextInArea (g, toLabelCase (label), content,
                    hasIcon ? juce::Justification::centredLeft : juce::Justification::centred, true);
}

void ToggleChip::paintKey (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour accent)
{
    const auto& palette = currentPalette();
    const auto h = hoverAnimator.current;
    const auto f = onAnimator.current;
    // The key is 1 px in from the left, top and right, and its bottom is 4 px above r's: r 99 by
    // 23 gives a 97 by 18 key.
    const juce::Rectangle<float> key (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
                                      juce::jmax (r.getHeight() - 5.0f, 0.0f));
    // Fully on, the face is the accent whatever the hover is.
    const auto face =
        palette[Palette::button].interpolatedWith (palette[Palette::hover], h).interpolatedWith (accent, f);

    drawRaisedKey (g, key, 4.0f, face, 0.7f * f);
    // The face sinks by up to 2.1 px as the chip turns on. The rim shows hover only while off,
    // since its strength is (1 - f) * h.
    const auto keyFace = key.translated (0.0f, 2.1f * f);
    drawInsetRim (g, keyFace, 4.0f, (1.0f - f) * h);

    paintKeyLamp (g, key, face, f > 0.5f);

    if (hasKeyboardFocus (false))
        drawFocusRingOnOutline (g, key, 4.0f);

    paintKeyLabel (g, key, keyFace, f > 0.5f);
}

void ToggleChip::paintKeyLamp (juce::Graphics& g, juce::Rectangle<float> key, juce::Colour face, bool lit)
{
    // The lamp: a warm light on a dark face, the accent on a light one.
    const auto& palette = currentPalette();
    // The lamp's centre is 8.5 px in from the key's top right corner.
    const juce::Point<float> lamp (key.getRight() - 8.5f, key.getY() + 8.5f);
    const auto lampColour =
        face.getPerceivedBrightness() < 0.75f ? juce::Colour (0xfffff8e6) : palette.highlightAccent();
    const auto dot = [&] (float diameter)
    {
        return juce::Rectangle<float> (diameter, diameter).withCentre (lamp);
    };

    // Lit, the lamp is a 9 px halo at 35% alpha under a 5 px dot. Unlit, it is a muted 5 px dot
    // with a faint dark 4.5 px ring.
    if (lit)
    {
        g.setColour (lampColour.withAlpha (0.35f));
        g.fillEllipse (dot (9.0f));
        g.setColour (lampColour);
        g.fillEllipse (dot (5.0f));
    }
    else
    {
        g.setColour (palette[Palette::textMuted].darker (0.1f));
        g.fillEllipse (dot (5.0f));
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.drawEllipse (dot (4.5f), 0.75f);
    }
}

void ToggleChip::paintKeyLabel (juce::Graphics& g, juce::Rectangle<float> key, juce::Rectangle<float> keyFace, bool lit)
{
    // The content starts 11 px in on the sunken face and is the key's width minus 30 wide, so on a
    // 97 px key it ends 19 px short of the right edge, clear of the lamp's 9 px halo.
    auto content = keyFace.withTrimmedLeft (11.0f).withWidth (juce::jmax (key.getWidth() - 30.0f, 0.0f));
    const auto text = currentPalette()[Palette::text];

    if (hasIcon)
    {
        // The icon is at 55% of the key's height, capped by the content width; the gap after it is
        // capped like the pill's.
        const auto s = juce::jmin (content.getWidth(), 0.55f * key.getHeight());
        drawIcon (g, icon, { content.getX(), content.getCentreY() - s * 0.5f, s, s }, text, 1.8f);
        content.removeFromLeft (s);
        content.removeFromLeft (juce::jmin (content.getWidth(), 4.0f));
    }

    g.setColour (text);
    g.setFont (uiFont (14.56f, lit ? 2 : 1, false));
    drawFittedTextSnapped (g, toLabelCase (label), content.toNearestInt(),
                           hasIcon ? juce::Justification::centredLeft : juce::Justification::centred, 1, 0.85f);
}

} // namespace vorn
