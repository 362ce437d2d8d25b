/*
 * Pixel tests for the teska drawing primitives: wells, raised keys, value text, labels and the
 * focus outline. The TeskaSkin fixture applies the teska skin and empties the shared ShadowCache
 * before each test, so any cache size a test checks counts only that test's own draws. Each test
 * paints into an offscreen image through paint and then checks single pixels, ink bounds or whole
 * images for equality. FocusOutline needs a real window on an X display and skips itself when
 * there is none.
 */
#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/teska/ShadowCache.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "support/InkMeasures.h"
#include "support/ScopedSkinState.h"

#include <gtest/gtest.h>

namespace
{

using namespace vorn;
using testsupport::inkBounds;

// skinState is a member, so it is constructed before the constructor body calls applySkin and
// destroyed only after the test body has run.
struct TeskaSkin : ::testing::Test
{
    // ShadowCache is reached through getInstance and lives across tests, so without the clear a
    // size counted in one test would include shadows cached by earlier ones.
    TeskaSkin()
    {
        Accent accent;
        applySkin (Skin::teska, accent);
        teska::ShadowCache::getInstance()->clear();
    }

    // The default 240 x 80 image sets the coordinates the tests rely on; for example x 120 is its
    // horizontal centre, used by the text and label tests.
    template <typename Paint>
    juce::Image paint (Paint&& paintRoutine, int width = 240, int height = 80)
    {
        return testsupport::paintedImage (width, height, std::forward<Paint> (paintRoutine));
    }

    testsupport::ScopedSkinState skinState;
};

// Two wells of the same 60 x 24 size, moved by whole pixels and given different finishes, must
// leave one cache entry. Shifting x by 0.25 must add a second one, so a sub-pixel offset is not
// served from the same shadow.
TEST_F (TeskaSkin, WellsOfOneSizeShareTheirInnerShadowAcrossWholePixelMovesButNotQuarterPixels)
{
    paint ([] (juce::Graphics& g) { teska::drawWell (g, { 10.0f, 10.0f, 60.0f, 24.0f }, teska::Finish::purple); });
    paint ([] (juce::Graphics& g) { teska::drawWell (g, { 101.0f, 43.0f, 60.0f, 24.0f }, teska::Finish::black); });
    EXPECT_EQ (teska::ShadowCache::getInstance()->size(), 1u);

    paint ([] (juce::Graphics& g) { teska::drawWell (g, { 10.25f, 10.0f, 60.0f, 24.0f }, teska::Finish::purple); });
    EXPECT_EQ (teska::ShadowCache::getInstance()->size(), 2u);
}

// The well spans y 20 to 50 and x 20 to 120. (70, 40) lies inside it and must be opaque and darker
// than 0.12. (70, 19) is just above the top edge and (70, 51) just below the bottom edge. (70, 55)
// and (140, 40) lie past every part of the drawing and must stay clear.
TEST_F (TeskaSkin, AWellIsDarkInsideWithARimAroundAndALipBelow)
{
    const auto image = paint (
        [] (juce::Graphics& g) {
            teska::drawWell (g, { 20.0f, 20.0f, 100.0f, 30.0f }, teska::Finish::purple);
        });
    const auto centre = image.getPixelAt (70, 40);
    EXPECT_EQ (centre.getAlpha(), 255);
    EXPECT_LT (centre.getPerceivedBrightness(), 0.12f);

    // The rim reaches one pixel outside the area; the lip sits 1.2 px below it, in the finish's highlight.
    EXPECT_GT (image.getPixelAt (70, 19).getAlpha(), 60);
    const auto lip = image.getPixelAt (70, 51);
    EXPECT_GT (lip.getAlpha(), 20);
    EXPECT_GT (lip.getBlue(), lip.getGreen());
    EXPECT_EQ (image.getPixelAt (70, 55).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (140, 40).getAlpha(), 0);
}

// Zero and negative widths and heights are each passed to all three primitives. None may leave any
// ink, and none may add anything to the shadow cache either.
TEST_F (TeskaSkin, EmptyOrNegativeAreasDrawNothing)
{
    const juce::Rectangle<float> empties[] = { { 10.0f, 10.0f, 0.0f, 20.0f },
                                               { 10.0f, 10.0f, 30.0f, 0.0f },
                                               { 10.0f, 10.0f, -12.0f, 20.0f },
                                               { 10.0f, 10.0f, 30.0f, -4.0f } };
    for (const auto area : empties)
    {
        const auto image = paint (
            [area] (juce::Graphics& g)
            {
                teska::drawWell (g, area, teska::Finish::purple);
                drawRaisedKey (g, area, 4.0f, juce::Colours::orange, 0.0f);
                teska::drawValueText (g, area, "12.5", 13.0f, "dB", 1.0f, juce::Justification::centred,
                                      juce::Colours::white);
            });
        EXPECT_TRUE (inkBounds (image).isEmpty()) << area.toString();
    }
    EXPECT_EQ (teska::ShadowCache::getInstance()->size(), 0u);
}

// Centred text without a unit must match the same text drawn left-justified from x = round(centreX
// − w / 2), where w is the number's width rounded up. With the area centred on 120 and, say, w =
// 37, that start is round(101.5) = 102, so only the number's width is used to centre it.
TEST_F (TeskaSkin, AValueTextWithoutAUnitIsCentredOnTheNumberAlone)
{
    const juce::Rectangle<float> area (20.0f, 10.0f, 200.0f, 40.0f);
    const auto centred = paint (
        [&] (juce::Graphics& g) {
            teska::drawValueText (g, area, "-12.5", 14.0f, {}, 1.0f, juce::Justification::centred,
                                  juce::Colours::white);
        });

    const int numberWidth = (int) std::ceil (valueFont (14.0f, 3).getStringWidthFloat ("-12.5"));
    const auto fromLeft = paint (
        [&] (juce::Graphics& g)
        {
            teska::drawValueText (
                g, area.withX ((float) juce::roundToInt (area.getCentreX() - (float) numberWidth / 2.0f)), "-12.5",
                14.0f, {}, 1.0f, juce::Justification::left, juce::Colours::white);
        });
    EXPECT_FALSE (inkBounds (centred).isEmpty());
    EXPECT_TRUE (testsupport::samePixels (centred, fromLeft));

    // With a unit the pair is centred as a whole, so the number starts further left.
    const auto withUnit = paint (
        [&] (juce::Graphics& g) {
            teska::drawValueText (g, area, "-12.5", 14.0f, "dB", 1.0f, juce::Justification::centred,
                                  juce::Colours::white);
        });
    EXPECT_LT (inkBounds (withUnit).getX(), inkBounds (centred).getX());
    EXPECT_GT (inkBounds (withUnit).getRight(), inkBounds (centred).getRight());
}

// Each box is centred on x 120. At width 230 the text fits at full size; at width 20 it must
// shrink. The ratio of the two ink heights stands for the scale reached and must be 0.78 ± 0.06.
// The cramped ink must still run past both sides of its box, which spans 110 to 130, and stay
// centred on 120 within 3 px.
TEST_F (TeskaSkin, AValueTextTooWideShrinksToNoLessThan078AndThenOverflowsCentred)
{
    const auto draw = [this] (float width)
    {
        return paint (
            [width] (juce::Graphics& g)
            {
                teska::drawValueText (g, { 120.0f - width / 2.0f, 10.0f, width, 60.0f }, "88888888", 24.0f, "ms", 1.0f,
                                      juce::Justification::centred, juce::Colours::white);
            });
    };
    const auto roomy = inkBounds (draw (230.0f));
    const auto cramped = inkBounds (draw (20.0f));

    const float ratio = (float) cramped.getHeight() / (float) roomy.getHeight();
    EXPECT_NEAR (ratio, 0.78f, 0.06f);
    EXPECT_LT (cramped.getX(), 110);
    EXPECT_GT (cramped.getRight(), 130);
    EXPECT_NEAR ((float) cramped.getCentreX(), 120.0f, 3.0f);
}

// A maxWidth of 0 must act as no limit, matching a roomy 500. A 4 px limit must narrow the ink,
// while its height stays at least 0.8 of the free height, less 1.5 px for pixel rounding. The
// label is anchored at x 120 and must be centred there.
TEST_F (TeskaSkin, LabelsSqueezeOnlyWithAMaxWidthAndNeverBelow08OfTheirHeight)
{
    const auto draw = [this] (float maxWidth)
    {
        return inkBounds (paint ([maxWidth] (juce::Graphics& g)
                                 { teska::drawLabel (g, "Hf loss", 120.0f, 40.0f, 12.0f, 1.0f, maxWidth); },
                                 240, 60),
                          0);
    };
    const auto free = draw (0.0f);
    const auto roomy = draw (500.0f);
    const auto narrow = draw (4.0f);

    EXPECT_EQ (free, roomy);
    EXPECT_LT (narrow.getWidth(), free.getWidth());
    EXPECT_GE ((float) narrow.getHeight(), 0.8f * (float) free.getHeight() - 1.5f);
    EXPECT_NEAR ((float) free.getCentreX(), 120.0f, 2.0f);
}

// Lower and upper case must give identical images, so the label draws upper case whatever it is
// given. Its most opaque pixel must lie within 6 of the expected colour in each channel.
TEST_F (TeskaSkin, ALabelIsUpperCaseInItsEngravedColourAboveAFaintShadow)
{
    const auto lower = paint ([] (juce::Graphics& g) { teska::drawLabel (g, "mix", 60.0f, 30.0f, 14.0f, 1.0f, 0.0f); });
    const auto upper = paint ([] (juce::Graphics& g) { teska::drawLabel (g, "MIX", 60.0f, 30.0f, 14.0f, 1.0f, 0.0f); });
    EXPECT_TRUE (testsupport::samePixels (lower, upper));

    const auto brightest = testsupport::mostOpaquePixel (upper, upper.getBounds());
    EXPECT_TRUE (testsupport::closeRgb (brightest, juce::Colour (0xfff2f2f5), 6));
}

// The key's area spans y 10 to 40 and is drawn once with the last argument 0 and once with 1. When
// released, (50, 41) lies just below the face. When pressed fully, (50, 11) is left above the
// moved face, (50, 41) falls inside it, and (50, 43) lies just past its new bottom edge.
TEST_F (TeskaSkin, ARaisedKeyShowsItsSideBelowTheFaceUntilPressedFully)
{
    const juce::Colour face (0xff4080c0);
    const juce::Rectangle<float> area (20.0f, 10.0f, 60.0f, 30.0f);
    const auto up = paint ([&] (juce::Graphics& g) { drawRaisedKey (g, area, 4.0f, face, 0.0f); });
    const auto down = paint ([&] (juce::Graphics& g) { drawRaisedKey (g, area, 4.0f, face, 1.0f); });

    // Released: the face from y 10 to 40, then the darker side for 3 px.
    EXPECT_TRUE (testsupport::closeRgb (up.getPixelAt (50, 25), face, 2));
    EXPECT_TRUE (testsupport::closeRgb (up.getPixelAt (50, 41), face.darker (0.32f), 3));
    EXPECT_EQ (up.getPixelAt (50, 41).getAlpha(), 255);

    // Pressed fully: the face moved down 3 px and covers the base; nothing above it.
    EXPECT_EQ (down.getPixelAt (50, 11).getAlpha(), 0);
    EXPECT_TRUE (testsupport::closeRgb (down.getPixelAt (50, 41), face, 2));
    EXPECT_LT (down.getPixelAt (50, 43).getAlpha(), 40); // only the faint drop shadow below

    // The top highlight: strong on a light face, weak on a dark one.
    const auto light =
        paint ([&] (juce::Graphics& g) { drawRaisedKey (g, area, 4.0f, juce::Colour (0xffe0e0e0), 0.0f); });
    EXPECT_GT (light.getPixelAt (50, 11).getBrightness(), juce::Colour (0xffe0e0e0).getBrightness());
}

// Builds a 200 x 100 window holding an 80 x 30 control at (10, 10), which itself holds a 20 x 20
// child. Both the control and the child can take keyboard focus, and the window goes on the
// desktop so that focus can actually be grabbed.
struct FocusOutline : ::testing::Test
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";

        window.setBounds (0, 0, 200, 100);
        window.addAndMakeVisible (control);
        control.setBounds (10, 10, 80, 30);
        control.addAndMakeVisible (child);
        child.setBounds (5, 5, 20, 20);
        control.setWantsKeyboardFocus (true);
        child.setWantsKeyboardFocus (true);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    // The transparent 80 x 30 image matches the control's own size, so pixel (40, 0) lies on its
    // top edge and (40, 15) in its middle.
    juce::Image paintControl()
    {
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        juce::Graphics g (image);
        teska::drawFocusOutline (control, g, 3.5f);
        return image;
    }

    juce::Component window, control, child;
};

// While the control has focus, the top edge must be drawn in teska::light and clearly visible, and
// the interior must stay clear. Once the child takes focus the control only contains the focus,
// and the outline must then vanish completely.
TEST_F (FocusOutline, DrawnOnlyWhileTheComponentItselfHasFocus)
{
    control.grabKeyboardFocus();
    if (! control.hasKeyboardFocus (false))
        GTEST_SKIP() << "no keyboard focus without a focused window";

    const auto focused = paintControl();
    EXPECT_TRUE (testsupport::closeRgb (focused.getPixelAt (40, 0), teska::light, 2));
    EXPECT_GT (focused.getPixelAt (40, 0).getAlpha(), 100);
    EXPECT_EQ (focused.getPixelAt (40, 15).getAlpha(), 0);

    child.grabKeyboardFocus();
    EXPECT_TRUE (inkBounds (paintControl()).isEmpty());
}

} // namespace
