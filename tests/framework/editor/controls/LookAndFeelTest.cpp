/*
 * Tests that pushing a skin's palette onto the look-and-feel sets both JUCE's per-component colour
 * ids and the V4 colour scheme from palette slots, and that a second push follows a newly applied
 * skin. It also checks that selected text stays readable by contrast ratio, and that open editors
 * share one reference-counted instance. Each colour test applies a skin with the product accent,
 * pushes the palette, then compares findColour results with accessors on the palette now current.
 * The table of sources holds one accessor per skin column, and the studio skin is checked against
 * the teska column.
 */
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
using vorn::Palette;
using vorn::Skin;

// The accent every skin in these tests is applied with; the teska caret expects its primary colour
// directly.
const vorn::Accent productAccent{ juce::Colour (0xff3c9aff), juce::Colour (0xff6e3dff), juce::Colour (0x00000000),
                                  juce::Colour (0xff9ab0e4) };

/** Puts the skin in place with the product's accent and pushes its palette onto the look-and-feel; returns the
    palette now in use. */
const Palette& applySkinTo (vorn::LookAndFeel& lookAndFeel, Skin skin)
{
    // A mutable local copy is handed to applySkin, so productAccent itself is never passed.
    auto accent = productAccent;
    vorn::applySkin (skin, accent);
    // The push must follow applySkin, because the look-and-feel takes whatever palette is current
    // at the time of the push.
    vorn::applyPaletteToLookAndFeel (lookAndFeel);
    // The reference is to the palette currently in force, so callers use it only while this skin
    // stays applied.
    return vorn::currentPalette();
}

// Where each colour id of the look-and-feel comes from, per skin.
struct Source
{
    int id;
    const char* name;
    // The teska column also serves the studio skin; only the instrument skin reads the second
    // column.
    std::function<juce::Colour (const Palette&)> teska, instrument;
};

// Wraps a plain palette slot as an accessor, so table rows can mix slots with derived colours such
// as the selection.
std::function<juce::Colour (const Palette&)> slot (Palette::Slot s)
{
    return [s] (const Palette& p)
    {
        return p[s];
    };
}

const auto primary = [] (const Palette& p)
{
    return p.accent.primary;
};
const auto highlight = [] (const Palette& p)
{
    return p.highlightAccent();
};
const auto menuHighlight = [] (const Palette& p)
{
    return vorn::menuHighlightColour (p);
};
const auto selection = [] (const Palette& p)
{
    // The highlight accent at 35 % alpha; the readability test later lays it over the inset colour
    // at full and at half strength.
    return p.highlightAccent().withAlpha (0.35f);
};

// Most rows use the same source in both columns. The caret (primary against text) and the tooltip
// background and text (popup and text, swapped) are the rows where the instrument skin differs.
std::vector<Source> sources()
{
    return {
        { juce::PopupMenu::backgroundColourId, "menu background", slot (Palette::popup), slot (Palette::popup) },
        { juce::PopupMenu::textColourId, "menu text", slot (Palette::text), slot (Palette::text) },
        { juce::PopupMenu::highlightedBackgroundColourId, "menu highlight", menuHighlight, menuHighlight },
        { juce::PopupMenu::highlightedTextColourId, "menu highlighted text", slot (Palette::text),
          slot (Palette::text) },
        { juce::TextEditor::backgroundColourId, "editor background", slot (Palette::inset), slot (Palette::inset) },
        { juce::TextEditor::textColourId, "editor text", slot (Palette::text), slot (Palette::text) },
        { juce::TextEditor::highlightColourId, "editor selection", selection, selection },
        { juce::TextEditor::highlightedTextColourId, "editor selected text", slot (Palette::text),
          slot (Palette::text) },
        { juce::TextEditor::outlineColourId, "editor outline", slot (Palette::border), slot (Palette::border) },
        { juce::TextEditor::focusedOutlineColourId, "editor focused outline", highlight, highlight },
        { juce::CaretComponent::caretColourId, "caret", primary, slot (Palette::text) },
        { juce::AlertWindow::backgroundColourId, "alert background", slot (Palette::popup), slot (Palette::popup) },
        { juce::AlertWindow::textColourId, "alert text", slot (Palette::text), slot (Palette::text) },
        { juce::AlertWindow::outlineColourId, "alert outline", slot (Palette::border), slot (Palette::border) },
        { juce::TextButton::buttonColourId, "button", slot (Palette::button), slot (Palette::button) },
        { juce::TextButton::textColourOffId, "button text off", slot (Palette::text), slot (Palette::text) },
        { juce::TextButton::textColourOnId, "button text on", slot (Palette::text), slot (Palette::text) },
        { juce::ScrollBar::thumbColourId, "scroll thumb", slot (Palette::border), slot (Palette::border) },
        { juce::TooltipWindow::backgroundColourId, "tooltip background", slot (Palette::popup), slot (Palette::text) },
        { juce::TooltipWindow::textColourId, "tooltip text", slot (Palette::text), slot (Palette::popup) },
        { juce::TooltipWindow::outlineColourId, "tooltip outline", slot (Palette::border), slot (Palette::border) },
    };
}

TEST (LookAndFeel, ColourSettingsFollowThePalette)
{
    // A fresh look-and-feel per skin, so colours left by an earlier skin cannot satisfy a later
    // check.
    for (const auto skin : { Skin::teska, Skin::studio, Skin::instrument })
    {
        const testsupport::ScopedSkinState keep;
        vorn::LookAndFeel lookAndFeel;
        const auto& p = applySkinTo (lookAndFeel, skin);

        for (const auto& s : sources())
        {
            // Anything other than the instrument skin, here teska and studio, is expected to match
            // the teska column.
            const auto expected = skin == Skin::instrument ? s.instrument (p) : s.teska (p);
            // Comparing toString forms makes a failure print both colours in readable form.
            EXPECT_EQ (lookAndFeel.findColour (s.id).toString(), expected.toString())
                << s.name << " in skin " << (int) skin;
        }
    }
}

// Only the teska skin is checked here; highlightedText is expected to be the inset colour and
// highlightedFill the accent's primary.
TEST (LookAndFeel, ColourSchemeFollowsThePalette)
{
    const testsupport::ScopedSkinState keep;
    vorn::LookAndFeel lookAndFeel;
    const auto& p = applySkinTo (lookAndFeel, Skin::teska);
    // Taken by reference, so it reads the scheme the push installed on this look-and-feel.
    auto& scheme = lookAndFeel.getCurrentColourScheme();
    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;

    const std::pair<UI, juce::Colour> expected[] = {
        { UI::windowBackground, p[Palette::window] }, { UI::widgetBackground, p[Palette::widget] },
        { UI::menuBackground, p[Palette::popup] },    { UI::outline, p[Palette::line] },
        { UI::defaultText, p[Palette::text] },        { UI::defaultFill, p[Palette::popup] },
        { UI::highlightedText, p[Palette::inset] },   { UI::highlightedFill, p.accent.primary },
        { UI::menuText, p[Palette::text] },
    };

    for (const auto& [which, colour] : expected)
        EXPECT_EQ (scheme.getUIColour (which).toString(), colour.toString()) << (int) which;

    // The scheme reaches JUCE's own colour ids too, where no explicit setting replaces it.
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), p[Palette::window]);
}

// Both pushes go to the same object, so the second set of expectations shows that every later push
// overwrites the colours of the earlier one.
TEST (LookAndFeel, PushingAgainFollowsANewSkin)
{
    const testsupport::ScopedSkinState keep;
    auto accent = productAccent;
    vorn::LookAndFeel lookAndFeel;

    vorn::applySkin (Skin::instrument, accent);
    vorn::applyPaletteToLookAndFeel (lookAndFeel);
    // After the instrument push the tooltip background is the text slot, per the sources table.
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId), juce::Colour (0xff141514));

    vorn::applySkin (Skin::teska, accent);
    vorn::applyPaletteToLookAndFeel (lookAndFeel);
    // The teska push replaces it with the popup slot, and the caret switches from text to the
    // accent primary.
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId), juce::Colour (0xff15151a));
    EXPECT_EQ (lookAndFeel.findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffd8ccff));
}

//==============================================================================
/** The contrast ratio of two opaque colours by relative luminance: 1 for equal colours, 21 for black on white. */
double contrastRatio (juce::Colour a, juce::Colour b)
{
    // Relative luminance of the sRGB channels; alpha is ignored, so only opaque colours give
    // meaningful results.
    const auto luminance = [] (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v)
        {
            const auto x = v / 255.0;
            // Each 0–255 channel is linearised: 0 maps to 0, 255 to 1, and values at or below
            // 0.04045 on the 0–1 scale use the linear branch.
            return x <= 0.04045 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    // Putting the larger luminance on top makes the ratio at least 1 in either argument order;
    // black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

// The threshold that body-size text must reach to be read comfortably (the usual 4.5 : 1).
constexpr double readableContrast = 4.5;

// Checked twice: arithmetically from the palette colours, and on pixels of a real painted
// TextEditor.
TEST (LookAndFeel, SelectedTextKeepsTheContrastOfReadableText)
{
    for (const auto skin : { Skin::teska, Skin::studio, Skin::instrument })
    {
        SCOPED_TRACE ((int) skin);
        const testsupport::ScopedSkinState keep;
        vorn::LookAndFeel lookAndFeel;
        const auto& p = applySkinTo (lookAndFeel, skin);
        const auto selectedText = lookAndFeel.findColour (juce::TextEditor::highlightedTextColourId);
        const auto selectionColour = lookAndFeel.findColour (juce::TextEditor::highlightColourId);

        // Normal text reads well, and so does selected text, with the keyboard focus (the selection at full
        // strength, as in a prompt) and without it (at half).
        EXPECT_GE (contrastRatio (p[Palette::text], p[Palette::inset]), readableContrast);
        // Each strength multiplies the selection alpha before it is composited over the inset
        // background, the colour the selected text sits on.
        for (const auto strength : { 1.0f, 0.5f })
            EXPECT_GE (contrastRatio (selectedText,
                                      p[Palette::inset].overlaidWith (selectionColour.withMultipliedAlpha (strength))),
                       readableContrast)
                << "selection at " << strength;

        // As painted: an editor with all its text selected, against the same editor with none.
        juce::TextEditor editor;
        editor.setLookAndFeel (&lookAndFeel);
        editor.setFont (juce::Font (18.0f));
        editor.setBounds (0, 0, 200, 30);
        editor.setText ("Warm Tape", false);
        // The unselected snapshot is the baseline, so only pixels the selection repaints are
        // counted below.
        const auto plain = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        editor.selectAll();
        const auto selected = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        // Detaches the look-and-feel once both snapshots are taken, so the editor holds no pointer
        // to it afterwards.
        editor.setLookAndFeel (nullptr);

        // The selection's own colour is the most common of the pixels that changed; its text the changed pixel
        // that stands out most from it.
        std::map<juce::uint32, int> counts;
        // Counts every pixel that changed between the two snapshots, keyed by its ARGB value.
        for (int y = 0; y < selected.getHeight(); ++y)
            for (int x = 0; x < selected.getWidth(); ++x)
                if (selected.getPixelAt (x, y) != plain.getPixelAt (x, y))
                    ++counts[selected.getPixelAt (x, y).getARGB()];
        // If selecting changed nothing, max_element on an empty map would return end(), so the
        // test stops here.
        ASSERT_FALSE (counts.empty());
        const auto background = juce::Colour (
            std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; })
                ->first);

        // Starts at 1, the ratio of any colour with itself, so a selection whose pixels all match
        // it fails the check.
        double best = 1.0;
        for (const auto& entry : counts)
            best = juce::jmax (best, contrastRatio (juce::Colour (entry.first), background));
        EXPECT_GE (best, readableContrast) << "selection " << background.toString();
    }
}

// Shared instance lifetime: two calls while held return the same object, and the instance is
// released when the holders go.
TEST (LookAndFeel, OpenEditorsShareOneInstance)
{
    std::weak_ptr<vorn::LookAndFeel> firstInstance;
    {
        const auto first = vorn::sharedLookAndFeel();
        const auto second = vorn::sharedLookAndFeel();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first, second);
        firstInstance = first;
    }

    // Both shared pointers left scope at the closing brace, so nothing else keeps the instance
    // alive.
    EXPECT_TRUE (firstInstance.expired()); // deleted once the last holder let go

    const auto third = vorn::sharedLookAndFeel();
    ASSERT_NE (third, nullptr);
    // A count of 1 shows the shared instance is not kept alive by anything besides `third`.
    EXPECT_EQ (third.use_count(), 1);
    // While `third` lives, a further call hands back the same instance.
    EXPECT_EQ (vorn::sharedLookAndFeel(), third);
}

// No applyPaletteToLookAndFeel call here: the shared instance is expected to carry the teska
// colours as soon as it is obtained.
TEST (LookAndFeel, SharedInstanceComesColoured)
{
    const testsupport::ScopedSkinState keep;
    auto accent = productAccent;
    vorn::applySkin (Skin::teska, accent);

    const auto shared = vorn::sharedLookAndFeel();
    EXPECT_EQ (shared->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff15151a));
    EXPECT_EQ (shared->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffd8ccff));
}

} // namespace
