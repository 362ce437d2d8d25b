// Pictures of the toggle chips (off, on, hovered, disabled, also in the danger style and with an icon), the
// icon buttons in their states, and the footer with the default hint, a short and a long help text.

#include "Gallery.h"

#include "framework/editor/frame/FooterBar.h"
#include "framework/editor/look/Fonts.h"
#include "framework/editor/frame/HeaderIcons.h"
#include "framework/editor/controls/HelpText.h"
#include "framework/editor/controls/IconButton.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/editor/frame/VornEditor.h"
#include "support/MouseEvents.h"

namespace
{
using namespace vorn;

// Every picture is drawn at twice its logical size; positions given in logical units are
// multiplied by this.
constexpr float pictureScale = 2.0f;

// Fixes one accent pair for every picture, so only the skin differs between them.
void useSkin (Skin skin)
{
    Accent accent{ juce::Colour (0xff6c8cff), juce::Colour (0xffb06cff), {}, {} };
    applySkin (skin, accent);
}

// The teska skin fills with its ink colour; other skins use the palette's frame colour.
juce::Colour backgroundOf (Skin skin)
{
    return skin == Skin::teska ? teska::ink : currentPalette()[Palette::frame];
}

void caption (juce::Graphics& g, const juce::String& text, int x, int baseline)
{
    g.setColour (currentPalette()[Palette::textFaint]);
    g.setFont (bodyFont (11.0f, 1));
    drawTextLine (g, text, x, baseline, juce::Justification::left);
}

// The snapshot is already rendered at pictureScale, so only its position is scaled here; g must
// hold no scale transform when this is called.
void drawComponent (juce::Graphics& g, juce::Component& c, int x, int y)
{
    g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), true, pictureScale),
                   juce::roundToInt ((float) x * pictureScale), juce::roundToInt ((float) y * pictureScale));
}

// Builds a mouse event placed 2 units in from the component's top-left corner.
juce::MouseEvent eventOn (juce::Component& c)
{
    return testsupport::mouseEventOn (c, { 2.0f, 2.0f });
}

/** Runs display frames until the chip's lamp and glow have settled. */
void settle (ToggleChip& chip)
{
    // 200 frames at 1/60 s each, starting at t = 1, carry the chip's animation through about 3.3
    // seconds.
    auto t = 1.0;
    for (int i = 0; i < 200; ++i, t += 1.0 / 60.0)
        chip.advanceFrame (t);
}

/** One row per chip kind, one column per state: off, on, hovered (off), hovered (on), disabled (off and on). */
juce::Image renderChips (Skin skin)
{
    useSkin (skin);
    const char* states[] = { "off", "on", "hovered", "hovered on", "disabled", "disabled on" };
    // With these sizes the picture is 820 by 200 logical units: 90 + 6 × 120 + 10 wide and 30 + 4
    // × 40 + 10 high.
    const int columns = 6, cellWidth = 120, rowHeight = 40, left = 90, top = 30;

    struct Kind
    {
        const char* name;
        const char* label;
        bool danger, icon;
        int width;
    };
    const Kind kinds[] = {
        { "Bypass", "Bypass", true, true, 96 },
        { "Delta", "Delta", false, false, 84 },
        { "Match", "Match +1.5", false, false, 104 },
        { "A / B", "A", false, false, 40 },
    };

    const auto width = left + columns * cellWidth + 10;
    const auto height = top + (int) std::size (kinds) * rowHeight + 10;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * pictureScale),
                       juce::roundToInt (height * pictureScale), true);
    juce::Graphics g (image);
    g.fillAll (backgroundOf (skin));

    {
        juce::Graphics::ScopedSaveState state (g);
        // Captions are drawn under the scale inside this saved state; the state is restored before
        // the chips are drawn, because their snapshots already carry the scale.
        g.addTransform (juce::AffineTransform::scale (pictureScale));
        for (int c = 0; c < columns; ++c)
            caption (g, states[c], left + c * cellWidth, 18);
        for (size_t r = 0; r < std::size (kinds); ++r)
            caption (g, kinds[r].name, 10, top + (int) r * rowHeight + 15);
    }

    for (size_t r = 0; r < std::size (kinds); ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            // A fresh chip per cell keeps one cell's hover or enabled state from carrying into the
            // next.
            ToggleChip chip (kinds[r].label);
            chip.setSize (kinds[r].width, 22);
            chip.setDangerStyle (kinds[r].danger);
            if (kinds[r].icon)
                chip.setIcon (makePowerIcon());
            // Columns 1, 3 and 5 are on, columns 2 and 3 are hovered, and columns 4 and 5 are
            // disabled; all of this is set before settle, so the animation ends in the final look.
            chip.setOn (c == 1 || c == 3 || c == 5);
            if (c == 2 || c == 3)
                chip.mouseEnter (eventOn (chip));
            if (c >= 4)
                chip.setEnabled (false);
            settle (chip);
            drawComponent (g, chip, left + c * cellWidth, top + (int) r * rowHeight);
        }
    }

    return image;
}

/** The header's kind of icon buttons: at rest, hovered, pressed, inactive, inactive under the mouse. */
juce::Image renderIconButtons (Skin skin)
{
    useSkin (skin);
    const char* states[] = { "rest", "hovered", "pressed", "inactive", "inactive hovered" };
    const juce::Path icons[] = { makePreviousIcon(), makeNextIcon(), makeUndoIcon(), makeSettingsIcon() };
    const int cellWidth = 70, left = 10, top = 30;

    // The picture is 360 by 194 logical units: five 70-wide columns plus the margin, and four
    // 40-high rows plus the top and 4 spare.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((left + 5 * cellWidth) * pictureScale),
                       juce::roundToInt ((top + 4 * 40 + 4) * pictureScale), true);
    juce::Graphics g (image);
    g.fillAll (backgroundOf (skin));

    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (pictureScale));
        for (int c = 0; c < 5; ++c)
            caption (g, states[c], left + c * cellWidth, 18);
    }

    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 5; ++c)
        {
            IconButton button (icons[r], "Undo: undo the last change");
            button.setSize (32, 32);
            // Columns 1, 2 and 4 are hovered, column 2 is also pressed, and columns 3 and 4 are
            // inactive.
            if (c == 1 || c == 2 || c == 4)
                button.mouseEnter (eventOn (button));
            if (c == 2)
                button.mouseDown (eventOn (button));
            button.active = c < 3;
            drawComponent (g, button, left + c * cellWidth, top + r * 40);
        }
    }

    return image;
}

/** The footer of the tape editor (820 x 32) with its chips, once per help text, and a narrow one. */
juce::Image renderFooters (Skin skin)
{
    useSkin (skin);
    const juce::String helps[] = {
        {},
        "Drive: how hard the tape is hit",
        "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)",
    };
    // Each row pairs a width with a help text: the three texts at 820, no help and the long text
    // at 470, and the long text alone at 300.
    const int widths[] = { 820, 820, 820, 470, 470, 300 };
    const int helpIndex[] = { 0, 1, 2, 0, 2, 2 };
    const int rowHeight = 44;

    juce::Image image (juce::Image::ARGB, juce::roundToInt (840 * pictureScale),
                       juce::roundToInt ((10 + (int) std::size (widths) * rowHeight) * pictureScale), true);
    juce::Graphics g (image);
    g.fillAll (backgroundOf (skin));

    // Each footer stands at the bottom of a content with room above it, where a help text too long for two lines
    // rises (into the gap between the rows).
    const int rise = 22;

    for (size_t row = 0; row < std::size (widths); ++row)
    {
        juce::Component content, control;
        // The content is rise units taller than the footer, which sits at its bottom, so a help
        // text that rises has room to draw.
        content.setBounds (0, 0, widths[row], 32 + rise);
        FooterBar footer (content);
        content.addAndMakeVisible (footer);
        footer.setBounds (0, rise, widths[row], 32);

        ToggleChip bypass ("Bypass"), delta ("Delta"), match ("Match");
        bypass.setIcon (makePowerIcon());
        bypass.setDangerStyle (true);
        match.setOn (true);
        settle (match);
        footer.addChip (bypass, 96);
        footer.addChip (delta, 84);
        footer.addChip (match, 104);

        // The footer gets a mouse-enter event whose component is the control carrying the help
        // text; a row with empty help leaves the footer on its default hint.
        if (helps[helpIndex[row]].isNotEmpty())
        {
            setControlHelp (control, helps[helpIndex[row]]);
            footer.mouseEnter (eventOn (control));
        }

        // Each footer is drawn rise units higher, so it lands at 10 + row × 44 and its rising area
        // overlaps the gap above; for row 0 that area starts above the image.
        drawComponent (g, content, 10, 10 + (int) row * rowHeight - rise);
    }

    return image;
}

// Each registrar adds one named picture: the chips are drawn in three skins, and the buttons and
// footers in two each.
const gallery::Registrar teskaChips ("toggle-chips-teska", [] { return renderChips (Skin::teska); });
const gallery::Registrar studioChips ("toggle-chips-studio", [] { return renderChips (Skin::studio); });
const gallery::Registrar instrumentChips ("toggle-chips-instrument", [] { return renderChips (Skin::instrument); });
const gallery::Registrar teskaButtons ("icon-buttons-teska", [] { return renderIconButtons (Skin::teska); });
const gallery::Registrar instrumentButtons ("icon-buttons-instrument",
                                            [] { return renderIconButtons (Skin::instrument); });
const gallery::Registrar teskaFooters ("footer-teska", [] { return renderFooters (Skin::teska); });
const gallery::Registrar instrumentFooters ("footer-instrument", [] { return renderFooters (Skin::instrument); });

} // namespace
