/*
 * Implements the segmented selector's index rules, its mouse, key and accessibility input, and its
 * painting. Every user path ends in setSelectedIndex, which ignores disabled or unchanged
 * requests, clamps through clampIndex, stores, repaints and reports through onChange. Binders go
 * through setIndexSilently, which only clamps, stores and repaints. A one-segment switch keeps
 * index -1 or 0, and a switch of n segments keeps 0 to n-1. Paint splits the well into equal
 * segments and draws every label in the one font chosen by segmentFont.
 */
#include "framework/editor/controls/SegmentSwitch.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/controls/PressHandler.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"

#include <cmath>

namespace vorn::teska
{

namespace
{

/** The clear space kept on each side between a segment's text and the edges of its key. */
constexpr float labelMargin = 3.0f;

/** The font every label of the switch is drawn in: one size for all, the largest at which each text fits its
    segment with the margin, so that no label looks smaller than its neighbours. */
juce::Font segmentFont (const juce::StringArray& texts, float segmentWidth)
{
    // The font starts at the skin's full size and is only ever made smaller below.
    auto font =
        currentPalette().skin == (int) Skin::teska ? condensedFont (10.5f, 3, false) : uiFont (11.76f, 3, false);
    const auto room = segmentWidth - 2.0f * labelMargin;

    const auto widest = [&texts] (const juce::Font& f)
    {
        auto width = 0.0f;
        // Each text's width is rounded up to a whole pixel before it is compared with the room.
        for (const auto& text : texts)
            width = juce::jmax (width, std::ceil (f.getStringWidthFloat (text)));
        return width;
    };

    auto width = widest (font);

    if (width > room)
    {
        // Kerning is dropped first, because tighter spacing costs no height.
        font.setExtraKerningFactor (0.0f);
        width = widest (font);

        // Example: with a segment width of 40 the room is 34; a widest text of 40 scales the
        // height by 0.85, from 10.5 to about 8.9. The scale never goes below 0.72, so a very long
        // label can still be wider than the room.
        if (width > room)
            font.setHeight (font.getHeight() * juce::jmax (room / width, 0.72f));
    }

    return font;
}

void paintLitSegment (juce::Graphics& g, juce::Rectangle<float> segment)
{
    juce::Path key;
    key.addRoundedRectangle (segment, 2.0f);
    // The shadow is drawn first, so the key face filled next covers its inner part.
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 3, { 0, 1 }).drawForPath (g, key);

    juce::ColourGradient face (juce::Colours::white, 0.0f, segment.getY(), juce::Colour (0xffb3b3ba), 0.0f,
                               segment.getBottom(), false);
    face.addColour (0.55, juce::Colour (0xffe2e2e6));
    g.setGradientFill (face);
    g.fillPath (key);

    // The highlight is inset by 2 on each side, so keys 4 wide or narrower skip it instead of
    // drawing a zero or negative width.
    if (segment.getWidth() > 4.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        // The highlight's y is rounded so it falls on a whole pixel row.
        const auto y = std::round (segment.getY() + 0.7f);
        g.fillRect (juce::Rectangle<float> (segment.getX() + 2.0f, y, segment.getWidth() - 4.0f, 1.0f));
    }
}

} // namespace

SegmentSwitch::SegmentSwitch (juce::StringArray segmentTexts, const juce::String& title)
    : ControlBase (title)
    , segments (std::move (segmentTexts))
{
    jassert (! segments.isEmpty());

    // Debug builds stop at the assertion; release builds add one empty label, so segments.size()
    // is never zero and the divisions by n in mouseDown and paint keep a nonzero divisor.
    if (segments.isEmpty())
        segments.add ({});

    // A lamp starts off at -1; any other switch starts on its first segment.
    index = segments.size() == 1 ? -1 : 0;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

bool SegmentSwitch::isOffOnToggle() const noexcept
{
    // The match is exact: "Off"/"On", or the two in the other order, make a position picker
    // instead.
    return segments.size() == 2 && segments[0] == "OFF" && segments[1] == "ON";
}

int SegmentSwitch::clampIndex (int value) const noexcept
{
    const auto n = segments.size();
    // For one segment the range is -1 to 0. For four segments a request of 7 becomes 3 and a
    // request of -2 becomes 0.
    return n == 1 ? juce::jlimit (-1, 0, value) : juce::jlimit (0, n - 1, value);
}

int SegmentSwitch::flippedIndex() const noexcept
{
    if (segments.size() == 1)
        return index == 0 ? -1 : 0;

    // Any index other than 1 selects 1, and 1 selects 0; on three or more segments this moves only
    // between the first two.
    return index != 1 ? 1 : 0;
}

void SegmentSwitch::setSelectedIndex (int newIndex)
{
    // The comparison uses the unclamped request, so a request that clamps back to the current
    // index gets past it and still reaches onChange.
    if (newIndex == index || ! isEnabled())
        return;

    if (const auto clamped = clampIndex (newIndex); clamped != index)
    {
        index = clamped;
        repaint();
    }

    if (onChange)
        onChange (index);
}

void SegmentSwitch::setIndexSilently (int newIndex)
{
    if (const auto clamped = clampIndex (newIndex); clamped != index)
    {
        index = clamped;
        repaint();
    }
}

//==============================================================================
void SegmentSwitch::mouseDown (const juce::MouseEvent& e)
{
    const auto n = segments.size();

    // A lamp or an OFF/ON pair flips wherever the click lands.
    if (n == 1 || isOffOnToggle())
    {
        setSelectedIndex (flippedIndex());
        return;
    }

    // Worked in double and limited before the conversion, so a zero width cannot make an undefined int.
    const auto position = (double) e.position.x / (double) getWidth() * n;
    // Example: with width 90 and three segments, x = 45 gives 1.5 and selects segment 1; x at 90
    // or beyond is limited to 2, and a negative x or a NaN gives 0.
    const auto segment = position >= 0.0 ? (int) juce::jmin (position, (double) (n - 1)) : 0;
    setSelectedIndex (segment);
}

bool SegmentSwitch::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto n = segments.size();

    if (code == juce::KeyPress::returnKey)
    {
        // Return steps forward and wraps around, so index 2 of 3 goes to 0; a lamp flips instead.
        setSelectedIndex (n == 1 ? flippedIndex() : (index + 1) % n);
        return true;
    }

    if (n >= 2 && (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
    {
        // Left at index 0 asks for -1, which clamps back to 0; no repaint happens, but onChange
        // still receives 0. Right at the last segment behaves the same way.
        setSelectedIndex (code == juce::KeyPress::leftKey ? index - 1 : index + 1);
        return true;
    }

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> SegmentSwitch::createAccessibilityHandler()
{
    const auto n = segments.size();

    // More than two segments show as a combo box: its press steps forward and its text value is
    // the selected label. One or two segments show as a checkable toggle.
    if (n > 2)
        return std::make_unique<PressHandler> (
            *this, juce::AccessibilityRole::comboBox, [this] { setSelectedIndex ((index + 1) % segments.size()); },
            PressHandler::StateFunction{},
            juce::AccessibilityHandler::Interfaces{ std::make_unique<TextValue> ([this] { return segments[index]; }) });

    return std::make_unique<PressHandler> (
        *this, juce::AccessibilityRole::toggleButton, [this] { setSelectedIndex (flippedIndex()); },
        [this]
        {
            auto state = juce::AccessibleState().withCheckable();
            // Checked means the last segment is selected: ON for an OFF/ON pair, or index 0, the
            // lit state, for a lamp; the lamp's -1 never matches.
            return index == segments.size() - 1 ? state.withChecked() : state;
        });
}

//==============================================================================
void SegmentSwitch::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The well is inset by one pixel on each side, and its size is held at zero or more for a tiny
    // component.
    const auto well = juce::Rectangle<float> (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    const auto finish = finishProvider ? finishProvider() : Finish::purple;
    drawWell (g, well, finish);

    const auto n = segments.size();
    // The segments share the well's width minus an inset of 2.4 on each side; a width of 100 gives
    // a well of 98, so two segments are 46.6 wide each.
    const auto sw = juce::jmax ((well.getWidth() - 4.8f) / (float) n, 0.0f);
    const auto sh = juce::jmax (well.getHeight() - 4.8f, 0.0f);

    g.setFont (segmentFont (segments, sw));

    for (int i = 0; i < n; ++i)
    {
        const auto segment = juce::Rectangle<float> (well.getX() + 2.4f + (float) i * sw, well.getY() + 2.4f, sw, sh);
        const auto selected = i == index;

        if (selected)
            paintLitSegment (g, segment);

        g.setColour (selected ? juce::Colour (0xff1c1c20) : juce::Colour (0xffc8c8d0).withAlpha (0.8f));
        // The margin is capped at half the segment width, so reduced() never produces a negative
        // width.
        drawTextInArea (g, segments[i], segment.reduced (juce::jmin (labelMargin, sw / 2.0f), 0.0f),
                        juce::Justification::centred, true);
    }

    // The focus outline is drawn last, so it sits on top of every segment.
    drawFocusOutline (*this, g, 3.5f);
}

} // namespace vorn::teska
