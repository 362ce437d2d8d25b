#include "framework/editor/frame/FooterBar.h"

#include "framework/editor/controls/HelpText.h"
#include "framework/editor/look/Palette.h"
#include "support/MouseEvents.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
using testsupport::mouseEventOn;

/** An editor's content with a footer along its bottom and a control (with help) holding a part without
    help of its own. */
class FooterBarTest : public ::testing::Test
{
protected:
    FooterBarTest()
    {
        content.setBounds (0, 0, 820, 620);
        control.setBounds (20, 100, 80, 110);
        part.setBounds (10, 10, 40, 40);
        bare.setBounds (200, 100, 80, 80);
        vorn::setControlHelp (control, "Drive: how hard the tape is hit");
        control.addAndMakeVisible (part);
        content.addAndMakeVisible (control);
        content.addAndMakeVisible (bare);
        content.addAndMakeVisible (footer);
        footer.setBounds (0, 588, 820, 32);
    }

    void enter (juce::Component& c) { footer.mouseEnter (mouseEventOn (c, { 1.0f, 1.0f })); }
    void exit (juce::Component& c) { footer.mouseExit (mouseEventOn (c, { 1.0f, 1.0f })); }

    juce::Component content, control, part, bare;
    vorn::FooterBar footer{ content };
};

TEST_F (FooterBarTest, HelpComesFromTheFirstComponentUpTheParentChainThatHasIt)
{
    enter (part);
    EXPECT_EQ (footer.getHelpText(), "Drive: how hard the tape is hit");
    exit (part);
    EXPECT_EQ (footer.getHelpText(), "");

    enter (control);
    EXPECT_EQ (footer.getHelpText(), "Drive: how hard the tape is hit");

    vorn::setControlHelp (part, "Part: its own text");
    enter (part);
    EXPECT_EQ (footer.getHelpText(), "Part: its own text");

    for (auto* none : { &bare, &content, static_cast<juce::Component*> (&footer) })
    {
        enter (*none);
        EXPECT_EQ (footer.getHelpText(), "");
    }
}

TEST_F (FooterBarTest, ChipsSitFromTheRightTwentyTwoHighSixBelowTheTop)
{
    juce::Component bypass, delta, match;
    footer.addChip (bypass, 96);
    footer.addChip (delta, 84);
    footer.addChip (match, 104);

    EXPECT_TRUE (bypass.isVisible());
    EXPECT_EQ (bypass.getParentComponent(), &footer);
    EXPECT_EQ (bypass.getBounds(), juce::Rectangle<int> (716, 6, 96, 22));
    EXPECT_EQ (delta.getBounds(), juce::Rectangle<int> (624, 6, 84, 22));
    EXPECT_EQ (match.getBounds(), juce::Rectangle<int> (512, 6, 104, 22));
}

TEST_F (FooterBarTest, ChipsAreNarrowedToTheRowAndThoseAfterGetNothing)
{
    juce::Component bypass, delta, match;
    footer.addChip (bypass, 96);
    footer.addChip (delta, 84);
    footer.addChip (match, 104);

    const struct
    {
        int width, height;
        juce::Rectangle<int> bypass, delta, match;
    } cases[] = {
        // row 184 wide: Bypass 96, a gap of 8, Delta gets the 80 left, no gap, Match nothing
        { 200, 32, { 96, 6, 96, 22 }, { 8, 6, 80, 22 }, { 8, 6, 0, 22 } },
        // row 100 wide: Bypass 96, a gap of the 4 left, then nothing
        { 116, 32, { 12, 6, 96, 22 }, { 8, 6, 0, 22 }, { 8, 6, 0, 22 } },
        // row 50 wide: Bypass narrowed to 50
        { 66, 32, { 8, 6, 50, 22 }, { 8, 6, 0, 22 }, { 8, 6, 0, 22 } },
        // a taller footer centres a 22 px row below its top line; a short one gives shorter chips
        { 820, 40, { 716, 10, 96, 22 }, { 624, 10, 84, 22 }, { 512, 10, 104, 22 } },
        { 820, 24, { 716, 6, 96, 14 }, { 624, 6, 84, 14 }, { 512, 6, 104, 14 } },
        { 10, 5, { 8, 6, 0, 0 }, { 8, 6, 0, 0 }, { 8, 6, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        footer.setSize (c.width, c.height);
        EXPECT_EQ (bypass.getBounds(), c.bypass);
        EXPECT_EQ (delta.getBounds(), c.delta);
        EXPECT_EQ (match.getBounds(), c.match);
    }
}

//==============================================================================
/** The help line in the teska skin: where it goes, what it says, in which font, and the pixels it leaves. */
class FooterHelpLine : public ::testing::Test
{
protected:
    FooterHelpLine()
    {
        vorn::Accent accent;
        vorn::applySkin (vorn::Skin::teska, accent);
        content.setBounds (0, 0, 820, 620);
        content.addAndMakeVisible (footer);
        footer.setBounds (0, 588, 820, 32);
    }

    void showHelp (const juce::String& text)
    {
        vorn::setControlHelp (control, text);
        footer.mouseEnter (mouseEventOn (control, { 1.0f, 1.0f }));
    }

    juce::Image snapshot() { return footer.createComponentSnapshot (footer.getLocalBounds(), true, 1.0f); }

    /** Rows (below the top line) that hold a pixel of the help line's colour. */
    std::vector<int> inkedRows (const juce::Image& image, juce::Colour ink)
    {
        std::vector<int> rows;
        const auto background = image.getPixelAt (image.getWidth() - 2, image.getHeight() - 2);
        for (int y = 1; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (closerTo (image.getPixelAt (x, y), ink, background))
                {
                    rows.push_back (y);
                    break;
                }
        return rows;
    }

    /** The last column holding ink. */
    int lastInkedColumn (const juce::Image& image, juce::Colour ink)
    {
        const auto background = image.getPixelAt (image.getWidth() - 2, image.getHeight() - 2);
        for (int x = image.getWidth() - 1; x >= 0; --x)
            for (int y = 1; y < image.getHeight(); ++y)
                if (closerTo (image.getPixelAt (x, y), ink, background))
                    return x;
        return -1;
    }

    static int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
               + std::abs (a.getBlue() - b.getBlue());
    }

    /** A glyph's solid pixel: at least half-way from the background towards the ink. */
    static bool closerTo (juce::Colour pixel, juce::Colour ink, juce::Colour background)
    {
        return distance (pixel, ink) * 2 < distance (background, ink);
    }

    static const vorn::Palette& palette() { return vorn::currentPalette(); }

    testsupport::ScopedSkinState skinState;
    juce::Component content, control;
    vorn::FooterBar footer{ content };
};

TEST_F (FooterHelpLine, BackgroundAndTopLine)
{
    footer.setSize (820, 32);
    const auto image = snapshot();
    const auto expectedFill = palette()[vorn::Palette::inset].withAlpha (0.7f);
    EXPECT_NEAR (image.getPixelAt (815, 20).getAlpha(), expectedFill.getAlpha(), 1);
    EXPECT_NEAR (image.getPixelAt (815, 20).getRed(), expectedFill.getRed(), 2);
    // The top line lies over the fill.
    const auto topLine = expectedFill.overlaidWith (palette()[vorn::Palette::line]);
    for (const auto x : { 0, 400, 819 })
    {
        EXPECT_NEAR (image.getPixelAt (x, 0).getAlpha(), topLine.getAlpha(), 1);
        EXPECT_NEAR (image.getPixelAt (x, 0).getGreen(), topLine.getGreen(), 4);
    }
    EXPECT_NE (image.getPixelAt (400, 0), image.getPixelAt (400, 1));
}

TEST_F (FooterHelpLine, EmptyHelpShowsTheDefaultHintInTheFaintColour)
{
    const auto line = footer.getHelpLine();
    EXPECT_EQ (line.text, vorn::FooterBar::defaultHint);
    EXPECT_EQ (line.colour, palette()[vorn::Palette::textFaint]);
    EXPECT_EQ (line.area, juce::Rectangle<int> (14, 2, 792, 30));
    EXPECT_FALSE (line.twoLines);
    EXPECT_FALSE (inkedRows (snapshot(), line.colour).empty());

    showHelp ("Drive: how hard the tape is hit");
    EXPECT_EQ (footer.getHelpLine().text, "Drive: how hard the tape is hit");
    EXPECT_EQ (footer.getHelpLine().colour, palette()[vorn::Palette::textDim]);
    EXPECT_FALSE (inkedRows (snapshot(), palette()[vorn::Palette::textDim]).empty());
}

TEST_F (FooterHelpLine, NarrowerThan118ShowsNoHelpLine)
{
    const struct
    {
        int width;
        bool drawn;
    } cases[] = { { 117, false }, { 118, true }, { 60, false }, { 10, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        footer.setSize (c.width, 32);
        const auto line = footer.getHelpLine();
        EXPECT_EQ (line.isDrawn(), c.drawn);
        EXPECT_EQ (inkedRows (snapshot(), palette()[vorn::Palette::textFaint]).empty(), ! c.drawn);

        if (c.drawn)
        {
            EXPECT_EQ (line.area.getWidth(), 90);
        }
    }
}

TEST_F (FooterHelpLine, DefaultThatDoesNotFitIsReplacedByTheShortOne)
{
    const auto font = footer.getHelpLine().font;
    const auto full = (int) std::ceil (font.getStringWidthFloat (vorn::FooterBar::defaultHint));
    const auto shortWidth = (int) std::ceil (font.getStringWidthFloat (vorn::FooterBar::shortDefaultHint));
    ASSERT_GT (full, shortWidth + 10);

    const struct
    {
        int areaWidth;
        juce::String text;
        bool twoLines;
    } cases[] = {
        { full, vorn::FooterBar::defaultHint, false },
        { full - 1, vorn::FooterBar::shortDefaultHint, false },
        { shortWidth, vorn::FooterBar::shortDefaultHint, false },
        { shortWidth - 1, vorn::FooterBar::shortDefaultHint, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.areaWidth);
        footer.setSize (c.areaWidth + 28, 32);
        const auto line = footer.getHelpLine();
        EXPECT_EQ (line.text, c.text);
        EXPECT_EQ (line.twoLines, c.twoLines);
        EXPECT_EQ (line.colour, palette()[vorn::Palette::textFaint]);
    }
}

TEST_F (FooterHelpLine, LongHelpFallsBackToTwoLinesInTheSmallerFont)
{
    const juce::String help ("Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)");
    showHelp (help);
    footer.setSize (820, 32);
    const auto oneLine = footer.getHelpLine();
    EXPECT_FALSE (oneLine.twoLines);
    EXPECT_EQ (inkedRows (snapshot(), oneLine.colour).size() > 0, true);

    footer.setSize (300, 32);
    const auto line = footer.getHelpLine();
    EXPECT_TRUE (line.twoLines);
    EXPECT_EQ (line.text, help) << "a control's text is never shortened";
    EXPECT_LT (line.font.getHeight(), oneLine.font.getHeight());
    EXPECT_FLOAT_EQ (line.font.getHeight(), 11.0f);
    EXPECT_EQ (line.font.getTypefaceName(), oneLine.font.getTypefaceName());

    // Two bands of ink, one above the other, none of it past the area.
    const auto rows = inkedRows (snapshot(), line.colour);
    ASSERT_FALSE (rows.empty());
    int bands = 1;
    for (size_t i = 1; i < rows.size(); ++i)
        bands += rows[i] > rows[i - 1] + 1 ? 1 : 0;
    EXPECT_EQ (bands, 2);
    EXPECT_LT (lastInkedColumn (snapshot(), line.colour), line.area.getRight());
}

// A help text too long for two lines keeps the two-line font and rises above the footer by the lines it needs: the
// area grows upwards, so its last line stands where a two-line text's does, and the help panel over the content
// shows it whole.
TEST_F (FooterHelpLine, AHelpTextThatTwoLinesWouldCutRisesAboveTheFooterInTheTwoLineFont)
{
    const juce::String help ("Mode: Modern = the classic curve; Vintage = magnetic hysteresis (Jiles-Atherton), "
                             "rounder transients, more CPU (runs at 16x at 44.1/48 kHz)");
    showHelp (help);

    // Beside a full row of chips the area is about 250 px wide: two lines of 11 px hold some 500 px of text.
    footer.setSize (250 + 28, 32);
    const auto line = footer.getHelpLine();
    ASSERT_TRUE (line.twoLines);
    EXPECT_EQ (line.maxLines, 3);
    EXPECT_FLOAT_EQ (line.font.getHeight(), 11.0f);
    EXPECT_EQ (line.text, help);
    EXPECT_TRUE (line.risesAbove());
    EXPECT_EQ (line.area, juce::Rectangle<int> (14, 2 - 11, 250, 30 + 11)) << "one line higher, the same bottom";

    // Every character is laid out once, in order, with no dots of a cut line, all inside the area.
    auto glyphs = vorn::FooterBar::arrangeWrapped (line);
    juce::String laidOut;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        laidOut << glyphs.getGlyph (i).getCharacter();
    EXPECT_EQ (laidOut.removeCharacters (" "), help.removeCharacters (" "));
    EXPECT_TRUE (line.area.toFloat().contains (glyphs.getBoundingBox (0, -1, true)));

    // The panel covers the footer's help column and the line above it, and shows three bands of ink, none past the
    // area; the footer itself draws none of the text.
    auto& panel = footer.getHelpPanel();
    ASSERT_EQ (panel.getParentComponent(), &content);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 588 - 11, 250 + 14 + 6, 32 + 11));
    EXPECT_TRUE (inkedRows (snapshot(), line.colour).empty());

    const auto image = content.createComponentSnapshot (panel.getBounds(), true, 1.0f);
    const auto rows = inkedRows (image, line.colour);
    ASSERT_FALSE (rows.empty());
    int bands = 1;
    for (size_t i = 1; i < rows.size(); ++i)
        bands += rows[i] > rows[i - 1] + 1 ? 1 : 0;
    EXPECT_EQ (bands, 3);
    EXPECT_LT (lastInkedColumn (image, line.colour), line.area.getRight());

    // A text that two lines hold keeps them, in the 11 px font, in the footer; the panel goes.
    showHelp ("Drift: slow random pitch wander, never repeats. Moves the timing: keep at 0 on one mic of a "
              "multi-miked source");
    EXPECT_EQ (footer.getHelpLine().maxLines, 2);
    EXPECT_FALSE (footer.getHelpLine().risesAbove());
    EXPECT_FLOAT_EQ (footer.getHelpLine().font.getHeight(), 11.0f);
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (FooterHelpLine, EndsTwelvePixelsLeftOfTheLeftmostVisibleChip)
{
    juce::Component bypass, delta, match;
    footer.addChip (bypass, 96);
    footer.addChip (delta, 84);
    footer.addChip (match, 104);

    EXPECT_EQ (footer.getHelpLine().area, juce::Rectangle<int> (14, 2, 500 - 14, 30));

    match.setVisible (false);
    EXPECT_EQ (footer.getHelpLine().area, juce::Rectangle<int> (14, 2, 612 - 14, 30));

    delta.setVisible (false);
    bypass.setVisible (false);
    EXPECT_EQ (footer.getHelpLine().area, juce::Rectangle<int> (14, 2, 792, 30));

    // Chips crowding the left: the area shrinks from both ends and is not drawn under 90 px.
    bypass.setVisible (true);
    footer.setSize (110, 32);
    const auto line = footer.getHelpLine();
    EXPECT_FALSE (line.isDrawn());
    EXPECT_TRUE (inkedRows (snapshot(), palette()[vorn::Palette::textFaint]).empty());
}

/** The footer listens to the whole content: hovering a control on the desktop sets the help text. */
TEST (FooterBarOnDesktop, HoveringAControlOfTheContentShowsItsHelp)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    juce::Component content, control, part;
    content.setBounds (0, 0, 300, 200);
    control.setBounds (20, 20, 100, 100);
    part.setBounds (10, 10, 30, 30);
    vorn::setControlHelp (control, "Wow: slow pitch drift");
    control.addAndMakeVisible (part);
    content.addAndMakeVisible (control);

    {
        vorn::FooterBar footer (content);
        content.addAndMakeVisible (footer);
        footer.setBounds (0, 168, 300, 32);
        content.addToDesktop (0);
        content.setVisible (true);

        auto* peer = content.getPeer();
        ASSERT_NE (peer, nullptr);
        juce::int64 time = 1000;
        const auto moveTo = [&] (float x, float y)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, y }, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time++);
        };

        moveTo (250.0f, 100.0f);
        EXPECT_EQ (footer.getHelpText(), "");
        moveTo (40.0f, 40.0f); // over the part inside the control
        EXPECT_EQ (footer.getHelpText(), "Wow: slow pitch drift");
        moveTo (250.0f, 100.0f);
        EXPECT_EQ (footer.getHelpText(), "");
        moveTo (25.0f, 25.0f);
        EXPECT_EQ (footer.getHelpText(), "Wow: slow pitch drift");
        moveTo (150.0f, 180.0f); // over the footer itself
        EXPECT_EQ (footer.getHelpText(), "");
    }

    content.removeFromDesktop();
}

} // namespace
