// Pictures of the choice box (closed in every skin and state, and open with its menu), the segment switch
// (every kind in every state, in both finishes) and the output strip (silent, at -12 dB and clipped).

#include "Gallery.h"

#include "framework/editor/controls/ChoiceBox.h"
#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/Knob.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/controls/OutputStrip.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/controls/SegmentSwitch.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/processor/ParameterMakers.h"
#include "support/MouseEvents.h"
#include "support/ParameterHost.h"
#include "support/ParameterProbe.h"

namespace
{

using testing_support::setRealValue;

using namespace vorn;

// Pixels per logical pixel of the pictures; the detail pages use more.
float scale = 2.0f;

// Switches the global skin and palette. Every render calls this first because caption,
// backgroundFor and the controls all read whatever palette the last applySkin call left behind.
void useSkin (Skin skin)
{
    Accent accent{ juce::Colour (0xff8b6cff), juce::Colour (0xff4fc3ff), juce::Colour(), juce::Colour() };
    applySkin (skin, accent);
}

// The teska skin always uses its fixed ink. Other skins take the panel colour from the current
// palette, so call this only after useSkin for the same skin.
juce::Colour backgroundFor (Skin skin)
{
    return skin == Skin::teska ? teska::ink : currentPalette()[Palette::panel];
}

/** A picture of width x height logical pixels at the gallery's scale, and a context drawing on it in logical
    pixels over the background. */
struct Canvas
{
    // The image is rounded from logical size times scale and starts cleared. For example, 840 x
    // 168 at scale 2 gives 1680 x 336 pixels. The transform is added before fillAll, so all later
    // drawing is in logical pixels.
    Canvas (int width, int height, juce::Colour background)
        : image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale),
                 true)
        , g (image)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (background);
    }

    // This is declared before g because g is constructed on it. Swapping the two declarations
    // would hand g an image that does not exist yet.
    juce::Image image;
    juce::Graphics g;
};

// The colour comes from the current palette, so a caption follows the skin applied most recently,
// not the canvas background.
void caption (juce::Graphics& g, const juce::String& text, int x, int baseline)
{
    g.setColour (currentPalette()[Palette::textDim]);
    g.setFont (uiFont (11.0f, 1, false));
    drawTextLine (g, text, x, baseline, juce::Justification::left);
}

/** Draws the component (and anything its paint puts around it, within `margin`) at (x, y). */
void drawSnapshot (juce::Graphics& g, juce::Component& component, int x, int y, int margin = 0)
{
    // A temporary parent, larger than the component by margin on every side, so painting that
    // spills past the component's bounds is kept. Example: an 84 x 28 box with margin 4 gives a 92
    // x 36 holder, snapshotted at scale 2 as 184 x 72 pixels.
    juce::Component holder;
    holder.setBounds (0, 0, component.getWidth() + 2 * margin, component.getHeight() + 2 * margin);
    const auto oldPosition = component.getPosition();
    holder.addAndMakeVisible (component);
    component.setTopLeftPosition (margin, margin);

    // The snapshot is scale times the holder's size. It is drawn into a logical rectangle under
    // the canvas transform, which maps one snapshot pixel to one canvas pixel, and it is shifted
    // by margin so the component itself lands at (x, y).
    const auto image = holder.createComponentSnapshot (holder.getLocalBounds(), true, scale);
    g.drawImage (image, juce::Rectangle<int> (x - margin, y - margin, holder.getWidth(), holder.getHeight()).toFloat());

    // Detaches the component from the local holder before it goes out of scope, and puts it back
    // where the caller had it.
    holder.removeChildComponent (&component);
    component.setTopLeftPosition (oldPosition);
}

/** The footer's two choices: Mode and Quality. */
struct Choices
{
    // host.at returns the base parameter. Both entries are choice parameters, so the cast holds
    // for index 0 (Mode) and index 1 (Quality).
    juce::AudioParameterChoice& operator[] (int index)
    {
        return *dynamic_cast<juce::AudioParameterChoice*> (&host.at (index));
    }

    // Mode starts at index 0, "Modern". Quality starts at index 2, "4x".
    testsupport::ParameterHost host{
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "mode", 1 }, "Mode",
                                                      juce::StringArray{ "Modern", "Vintage" }, 0),
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "oversampling", 1 }, "Quality",
                                                      juce::StringArray{ "Off", "2x", "4x", "8x", "16x" }, 2),
    };
};

//==============================================================================
juce::Image renderClosedBoxes()
{
    // The column labels, indexed by the column loop below.
    const char* states[] = { "at rest", "hovered", "disabled", "captioned", "squeezed" };
    const int rowHeight = 46, captionWidth = 90, columnWidth = 150;
    useSkin (Skin::teska);
    Choices choice;
    // 90 + 5 x 150 = 840 logical pixels wide, and 30 + 3 x 46 = 168 high: one header band and
    // three skin rows.
    Canvas canvas (captionWidth + 5 * columnWidth, 30 + 3 * rowHeight, teska::ink);
    auto* g = &canvas.g;

    for (int column = 0; column < 5; ++column)
    {
        // A fixed grey rather than a palette colour, because the headers are drawn once, before
        // the rows switch skins.
        g->setColour (juce::Colour (0xff8a8796));
        g->setFont (uiFont (11.0f, 1, false));
        drawTextLine (*g, states[column], captionWidth + column * columnWidth + 4, 18, juce::Justification::left);
    }

    int row = 0;
    // Each row applies its own skin and paints its own band over the ink. This lets the studio and
    // instrument rows show their panel colour behind the boxes.
    for (const auto skin : { Skin::teska, Skin::studio, Skin::instrument })
    {
        useSkin (skin);
        const auto top = 30 + row * rowHeight;
        g->setColour (backgroundFor (skin));
        g->fillRect (0, top, captionWidth + 5 * columnWidth, rowHeight);
        caption (*g, skin == Skin::teska ? "teska" : skin == Skin::studio ? "studio" : "instrument", 8, top + 26);

        for (int column = 0; column < 5; ++column)
        {
            // Columns 3 and 4 carry the "Quality" caption. Column 1 shows Mode, and every other
            // column shows Quality.
            const auto captioned = column >= 3;
            ChoiceBox box (choice[column == 1 ? 0 : 1], nullptr, captioned ? "Quality" : "");
            // The squeezed column forces a width of 84, whatever the ideal width is. The other
            // columns use their ideal width.
            box.setSize (column == 4 ? 84 : box.getIdealWidth(), 28);

            if (column == 1)
                box.mouseEnter (testsupport::mouseEventOn (box, { 5.0f, 5.0f }));
            if (column == 2)
                box.setEnabled (false);

            // Drawn 4 pixels into the column with a 4-pixel margin, so anything painted just
            // outside the box stays in the picture.
            drawSnapshot (*g, box, captionWidth + column * columnWidth + 4, top + 8, 4);
        }

        ++row;
    }

    return canvas.image;
}

// Builds the open look by hand. It draws the closed box, then paints the box's own menu with the
// look-and-feel's popup calls, so no popup window is needed.
juce::Image renderOpenBox()
{
    useSkin (Skin::teska);
    LookAndFeel lookAndFeel;
    applyPaletteToLookAndFeel (lookAndFeel);

    Choices choice;
    auto& quality = choice[1];
    // For this five-entry choice, a real value of 3 is the fourth entry, "8x".
    setRealValue (quality, 3.0f);
    ChoiceBox box (quality, nullptr, "Quality");
    box.setSize (box.getIdealWidth(), 28);
    box.mouseEnter (testsupport::mouseEventOn (box, { 5.0f, 5.0f }));

    // First pass: measure the menu. Its width is the widest item plus a border on each side, and
    // never less than the box. Its height is the item heights plus a border at top and bottom. 17
    // is the standard item height passed to the look-and-feel.
    const auto menu = box.createMenu();
    const auto border = lookAndFeel.getPopupMenuBorderSize();
    int menuWidth = box.getWidth(), menuHeight = 2 * border;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        int w = 0, h = 0;
        lookAndFeel.getIdealPopupMenuItemSize (items.getItem().text, false, 17, w, h);
        menuWidth = juce::jmax (menuWidth, w + 2 * border);
        menuHeight += h;
    }

    // 60 extra pixels of width and 90 of height leave room for the box above the menu and a margin
    // around both.
    Canvas canvas (menuWidth + 60, menuHeight + 90, teska::ink);
    auto* g = &canvas.g;
    drawSnapshot (*g, box, 30, 20, 4);

    // The menu opens below the box, at least as wide as the box; the hovered row is the one under the pointer.
    g->setOrigin (30, 52);
    // The origin's 52 is the box's top (20) plus its height (28) plus a 4-pixel gap. The
    // background is painted before the rows so the rows draw over it.
    lookAndFeel.drawPopupMenuBackground (*g, menuWidth, menuHeight);
    // Second pass: the rows repeat the first pass's measurements, so they fill exactly the height
    // that the background was sized for.
    int y = border;
    int row = 0;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next(); ++row)
    {
        const auto& item = items.getItem();
        int w = 0, h = 0;
        lookAndFeel.getIdealPopupMenuItemSize (item.text, false, 17, w, h);
        // Row 1, the second item ("2x"), is drawn hovered. The tick comes from the menu the box
        // built.
        lookAndFeel.drawPopupMenuItem (*g, { border, y, menuWidth - 2 * border, h }, false, item.isEnabled, row == 1,
                                       item.isTicked, false, item.text, {}, nullptr, nullptr);
        y += h;
    }

    return canvas.image;
}

//==============================================================================
juce::Image renderSwitches()
{
    useSkin (Skin::teska);
    // The scale is reset here so this picture does not depend on whether the detail picture ran
    // before it and changed the shared scale.
    scale = 2.0f;
    // The width is fixed per kind. indices lists the index that each of up to three slots shows;
    // slots past its size stay empty.
    struct Kind
    {
        const char* name;
        juce::StringArray segments;
        int width;
        std::vector<int> indices;
    };
    const Kind kinds[] = {
        { "lamp", { "AUTO" }, 51, { -1, 0 } },
        { "OFF/ON", { "OFF", "ON" }, 64, { 0, 1 } },
        { "two choices", { "Modern", "Vintage" }, 110, { 0, 1 } },
        { "three", { "7.5 ips", "15 ips", "30 ips" }, 150, { 0, 1, 2 } },
        { "squeezed", { "Modern", "Vintage", "Studio" }, 96, { 0, 2 } },
    };

    const int captionWidth = 100, columnWidth = 170, rowHeight = 38;
    // 100 + 6 x 170 = 1120 wide, and 30 + 5 x 38 = 220 high: three slots for each of the two
    // finishes.
    Canvas canvas (captionWidth + 6 * columnWidth, 30 + (int) std::size (kinds) * rowHeight, teska::ink);
    auto* g = &canvas.g;

    // The headers walk columns 0 to 5: the purple finish takes 0 to 2 and the black finish takes 3
    // to 5.
    int column = 0;
    for (const auto finish : { teska::Finish::purple, teska::Finish::black })
        for (int slot = 0; slot < 3; ++slot, ++column)
            caption (*g,
                     juce::String (finish == teska::Finish::purple ? "purple" : "black") + ", segment "
                         + juce::String (slot == 0   ? "first"
                                         : slot == 1 ? "second"
                                                     : "third"),
                     captionWidth + column * columnWidth, 18);

    int row = 0;
    for (const auto& kind : kinds)
    {
        const auto top = 30 + row * rowHeight;
        caption (*g, kind.name, 8, top + 15);
        column = 0;

        for (const auto finish : { teska::Finish::purple, teska::Finish::black })
        {
            // column advances even for skipped slots, so cells stay under their headers. For
            // example, "squeezed" has two indices, which leaves columns 2 and 5 blank.
            for (size_t i = 0; i < 3; ++i, ++column)
            {
                if (i >= kind.indices.size())
                    continue;

                teska::SegmentSwitch segmentSwitch (kind.segments, kind.name);
                // Captures the loop's finish, so the switch paints that finish no matter what any
                // processor state holds.
                segmentSwitch.finishProvider = [finish]
                {
                    return finish;
                };
                segmentSwitch.setSize (kind.width, 22);
                segmentSwitch.setIndexSilently (kind.indices[i]);
                drawSnapshot (*g, segmentSwitch, captionWidth + column * columnWidth, top, 6);
            }
        }

        ++row;
    }

    return canvas.image;
}

/** A few switches large, for the details of the well and the lit key. */
juce::Image renderSwitchDetail()
{
    useSkin (Skin::teska);
    // 300 x 50 at scale 6 gives an 1800 x 300 image. The shared scale is put back to 2 before
    // returning, because Canvas and drawSnapshot read it.
    scale = 6.0f;
    Canvas canvas (300, 50, teska::ink);
    const std::pair<juce::StringArray, int> shown[] = { { { "AUTO" }, 0 },
                                                        { { "OFF", "ON" }, 1 },
                                                        { { "A", "B", "C" }, 1 } };
    int x = 12;

    for (const auto& [segments, index] : shown)
    {
        teska::SegmentSwitch segmentSwitch (segments, "Detail");
        // Three segments get 110 pixels and the others get 60. The next switch starts 20 pixels
        // after this one, so x runs 12, 92, 172.
        segmentSwitch.setSize (segments.size() == 3 ? 110 : 60, 22);
        segmentSwitch.setIndexSilently (index);
        drawSnapshot (canvas.g, segmentSwitch, x, 14, 6);
        x += segmentSwitch.getWidth() + 20;
    }

    scale = 2.0f;
    return canvas.image;
}

//==============================================================================
/** The product's strip: title "Peak", the bipolar Output knob with the AUTO lamp under it. */
juce::Image renderStrips (teska::Finish finish)
{
    useSkin (Skin::teska);
    // The Output knob's parameter covers -24 to +24 dB and defaults to 0 dB.
    testsupport::ParameterHost host{ params::decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f) };
    Knob knob (host.at (0), nullptr, "Output", Knob::bipolar);
    teska::SegmentSwitch autoSwitch ({ "AUTO" }, "Auto gain");
    autoSwitch.setIndexSilently (0);
    autoSwitch.finishProvider = [finish]
    {
        return finish;
    };

    const char* names[] = { "silence", "-12 dB", "clipped, then falling" };
    const int stripWidth = 76, stripHeight = 516, gap = 70;
    // 3 x (76 + 70) + 30 = 468 wide, and 516 + 80 = 596 high, leaving room for captions and the
    // 32-pixel snapshot margin.
    Canvas canvas (3 * (stripWidth + gap) + 30, stripHeight + 80, teska::ink);
    auto* g = &canvas.g;

    for (int state = 0; state < 3; ++state)
    {
        // Each state gets a fresh meter and strip, so no level or hold carries over from the
        // previous state. The knob and the AUTO switch are shared across states.
        LevelMeterSource meter;
        teska::OutputStrip strip (meter, { &knob }, "Peak");
        strip.finishProvider = [finish]
        {
            return finish;
        };
        strip.attachSwitch (&autoSwitch, 0);
        strip.setSize (stripWidth, stripHeight);

        // Writes one non-zero sample, at index 10 of each channel in a 64-sample block, so the
        // block's peak per channel is exactly left and right.
        const auto feed = [&meter] (float left, float right)
        {
            juce::AudioBuffer<float> block (2, 64);
            block.clear();
            block.setSample (0, 10, left);
            block.setSample (1, 10, right);
            meter.accumulate (block);
        };

        double t = 1.0;
        if (state == 1)
        {
            // -12 dB is a gain of about 0.251, and -14.5 dB is about 0.188.
            feed (juce::Decibels::decibelsToGain (-12.0f), juce::Decibels::decibelsToGain (-14.5f));
            strip.advanceMeters (t);
        }
        else if (state == 2)
        {
            // Clipped on the left, then 0.8 s of falling: red hold line and lamp, red readout, bars below.
            feed (1.0f, juce::Decibels::decibelsToGain (-3.0f));
            strip.advanceMeters (t);
            // 48 frames at 1/60 s each is the 0.8 s of falling, so t ends at 1.8.
            for (int frame = 0; frame < 48; ++frame)
                strip.advanceMeters (t += 1.0 / 60.0);
        }

        const auto x = 30 + state * (stripWidth + gap);
        caption (*g, names[state], x, 24);
        drawSnapshot (*g, strip, x, 50, 32);
        // The strip is destroyed at the end of the iteration, but the knob and switch outlive it
        // and are reused. They are detached here first.
        strip.removeAllChildren();
    }

    return canvas.image;
}

// Each static registrar appends its picture at start-up. The name becomes the PNG file name.
const gallery::Registrar closedBoxes ("choicebox-closed", renderClosedBoxes);
const gallery::Registrar openBox ("choicebox-open", renderOpenBox);
const gallery::Registrar switches ("segmentswitch-states", renderSwitches);
const gallery::Registrar switchDetail ("segmentswitch-detail", renderSwitchDetail);
const gallery::Registrar stripsPurple ("outputstrip-purple", [] { return renderStrips (teska::Finish::purple); });
const gallery::Registrar stripsBlack ("outputstrip-black", [] { return renderStrips (teska::Finish::black); });

} // namespace
