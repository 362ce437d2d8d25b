/*
 * Tests drawing the Teska knob directly and through a kept picture. The draw helper renders a Dial
 * onto a dark 120-unit square at the dial's scale. drawCached renders the same dial through a
 * TeskaKnobImage and reports whether the picture was rendered again. Pictures are shared between
 * knobs through the process-wide knob store, with a new one for any change of value, radius,
 * centre, scale, ticks or the last argument. The tests read brightness at chosen points for the
 * pointer and ticks, compare whole images for clamping and pixel snapping, and check the shadow
 * cache and the store's sharing and bounds.
 */
#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/ShadowCache.h"
#include "framework/editor/teska/TeskaKnob.h"
#include "support/InkMeasures.h"

#include <gtest/gtest.h>

namespace
{

struct Dial
{
    // The defaults give a knob of radius 30 centred in the 120 by 120 canvas, with the pointer at
    // the middle value.
    juce::Point<float> centre{ 60.0f, 60.0f };
    float radius = 30.0f;
    float value = 0.5f;
    bool ticks = true;
    float scale = 1.0f;
};

juce::Image draw (const Dial& dial)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (120 * dial.scale), juce::roundToInt (120 * dial.scale),
                       true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff101014));
    g.addTransform (juce::AffineTransform::scale (dial.scale));
    // The last argument is 0 here. The hover test passes 1.0 and gets a different picture.
    vorn::teska::drawTeskaKnob (g, dial.centre, dial.radius, dial.value, dial.ticks, 0.0f);
    return image;
}

using testsupport::samePixels;

// The same dial drawn through a kept picture, returning whether the picture was re-rendered.
bool drawCached (const Dial& dial, vorn::teska::TeskaKnobImage& cache, juce::Image& image)
{
    // A fresh canvas on each call, so the returned image shows this draw alone.
    image =
        juce::Image (juce::Image::ARGB, juce::roundToInt (120 * dial.scale), juce::roundToInt (120 * dial.scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff101014));
    g.addTransform (juce::AffineTransform::scale (dial.scale));
    const auto* before = cache.image.getPixelData();
    const auto value = cache.key.value;
    vorn::teska::drawTeskaKnobCached (g, cache, { 0, 0, 120, 120 }, dial.centre, dial.radius, dial.value, dial.ticks,
                                      0.0f);
    // A re-render counts when the buffer is replaced or when the key's value differs from its
    // value before the call.
    return cache.image.getPixelData() != before || cache.key.value != value;
}

float brightness (const juce::Image& image, juce::Point<float> at)
{
    // Callers pass images drawn at scale 1, so logical points are pixel positions.
    return image.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y)).getBrightness();
}

// The pointer is the darkest stroke on the light cap: sample along a direction from the centre.
float pointerDarkness (const juce::Image& image, float degrees)
{
    const auto angle = juce::degreesToRadians (degrees);
    // 0 degrees points straight up, and angles grow clockwise because screen y grows downward, so
    // 90 degrees points right.
    const juce::Point<float> along (std::sin (angle), -std::cos (angle));
    // The sample is taken 18 units from the centre of the default dial.
    return 1.0f - brightness (image, juce::Point<float> (60.0f, 60.0f) + along * 18.0f);
}

TEST (TeskaKnob, PointerSweeps270DegreesAndPointsUpAtTheMiddle)
{
    const auto middle = draw ({});
    // At value 0.5 the pointer shows straight up, while the points down and to the right stay
    // light cap.
    EXPECT_GT (pointerDarkness (middle, 0.0f), 0.85f);
    EXPECT_LT (pointerDarkness (middle, 180.0f), 0.4f);
    EXPECT_LT (pointerDarkness (middle, 90.0f), 0.4f);

    Dial low;
    low.value = 0.0f;
    // Value 0 points to -135 degrees and value 1 to +135, a sweep of 270 degrees.
    EXPECT_GT (pointerDarkness (draw (low), -135.0f), 0.85f);
    Dial high;
    high.value = 1.0f;
    EXPECT_GT (pointerDarkness (draw (high), 135.0f), 0.85f);
}

TEST (TeskaKnob, ValuesOutsideTheRangeDrawAtItsEnds)
{
    Dial below, start, above, end;
    below.value = -0.7f;
    start.value = 0.0f;
    above.value = 3.0f;
    end.value = 1.0f;
    // Values are clamped to 0 to 1, so -0.7 draws as 0 and 3 draws as 1.
    EXPECT_TRUE (samePixels (draw (below), draw (start)));
    EXPECT_TRUE (samePixels (draw (above), draw (end)));

    Dial notANumber = start;
    notANumber.value = std::numeric_limits<float>::quiet_NaN();
    // NaN draws as the start of the range.
    EXPECT_TRUE (samePixels (draw (notANumber), draw (start)));
}

TEST (TeskaKnob, CentreAndRadiusSnapToDevicePixels)
{
    Dial off, on;
    off.scale = on.scale = 2.0f;
    off.centre = { 60.3f, 60.2f };
    on.centre = { 60.5f, 60.0f };
    // At scale 2 the centre (60.3, 60.2) is physical (120.6, 120.4), which rounds to (121, 120),
    // or logical (60.5, 60.0).
    EXPECT_TRUE (samePixels (draw (off), draw (on)));

    Dial tiny, onePixel;
    tiny.radius = 0.1f;
    onePixel.radius = 1.0f;
    // A radius under one device pixel draws as one device pixel: 0.1 matches 1 at scale 1, and at
    // scale 2 it matches 0.5.
    EXPECT_TRUE (samePixels (draw (tiny), draw (onePixel)));
    tiny.scale = onePixel.scale = 2.0f;
    onePixel.radius = 0.5f;
    EXPECT_TRUE (samePixels (draw (tiny), draw (onePixel)));
}

TEST (TeskaKnob, TicksRingTheBodyHalfItsDepthBelowTheCap)
{
    // Radius 20: body depth max (3.2, 3) = 3.2; the top tick sits 1.37 r above a centre moved down by 1.6.
    Dial with, without;
    with.radius = without.radius = 20.0f;
    without.ticks = false;
    const auto ticked = draw (with);
    const auto bare = draw (without);
    // The top tick lies 1.37 x 20 = 27.4 above the lowered centre at 61.6, so at y = 34.2.
    const juce::Point<float> top (60.0f, 60.0f + 1.6f - 27.4f);
    EXPECT_GT (brightness (ticked, top), brightness (bare, top) + 0.5f);
    // The first tick of the sweep, at -135 degrees, on the same circle.
    const juce::Point<float> first (60.0f + 27.4f * std::sin (juce::degreesToRadians (-135.0f)),
                                    60.0f + 1.6f - 27.4f * std::cos (juce::degreesToRadians (-135.0f)));
    EXPECT_GT (brightness (ticked, first), brightness (bare, first) + 0.5f);
    // A minor tick is fainter than a major one.
    const juce::Point<float> minor (60.0f + 27.4f * std::sin (juce::degreesToRadians (27.0f)),
                                    60.0f + 1.6f - 27.4f * std::cos (juce::degreesToRadians (27.0f)));
    // The tick at 27 degrees is dimmer than the top one, yet still clearly brighter than the bare
    // dial at that point.
    EXPECT_LT (brightness (ticked, minor), brightness (ticked, top));
    EXPECT_GT (brightness (ticked, minor), brightness (bare, minor) + 0.1f);
}

TEST (TeskaKnob, TheShadowIsRenderedOncePerSizeAndPlace)
{
    auto& cache = *vorn::teska::ShadowCache::getInstance();
    // Clearing first makes the count start from zero regardless of earlier tests.
    cache.clear();
    draw ({});
    EXPECT_EQ (cache.size(), 1u);
    Dial turned;
    turned.value = 0.9f;
    draw (turned);
    // Changing the value does not change the shadow's key, so the dial reuses its shadow.
    EXPECT_EQ (cache.size(), 1u) << "turning the dial re-uses its shadow";
    Dial bigger;
    bigger.radius = 34.0f;
    draw (bigger);
    // A larger radius changes the shadow's size and adds a second image.
    EXPECT_EQ (cache.size(), 2u);
}

TEST (TeskaKnob, TheKeptPictureMatchesTheDrawnKnobAndIsRenderedAgainOnlyOnAChange)
{
    const struct
    {
        float scale, value;
        bool rendered;
    } steps[] = { { 1.0f, 0.2f, true }, { 1.0f, 0.2f, false }, { 1.0f, 0.7f, true },
                  { 2.0f, 0.7f, true }, { 2.0f, 0.7f, false }, { 1.0f, 0.7f, true } };

    // Layered through a transparent bitmap, a pixel may round a few levels apart, never more.
    vorn::teska::TeskaKnobImage cache;
    // Each step differs from the previous one in scale or value only. Repeats must come from the
    // picture, and changes, including the return to scale 1, must render again.
    for (const auto& step : steps)
    {
        Dial dial;
        dial.scale = step.scale;
        dial.value = step.value;
        juce::Image cached;
        EXPECT_EQ (drawCached (dial, cache, cached), step.rendered) << step.scale << " " << step.value;
        EXPECT_EQ (testsupport::pixelsApart (draw (dial), cached, 3), 0) << step.scale << " " << step.value;
    }
}

TEST (TeskaKnob, AtAFractionalScaleTheKnobIsDrawnWithoutAPicture)
{
    Dial dial;
    dial.scale = 1.5f;
    vorn::teska::TeskaKnobImage cache;
    juce::Image cached;
    drawCached (dial, cache, cached);
    // At 1.5 no picture is kept, and the direct path gives exactly the same pixels as drawing
    // without a cache.
    EXPECT_FALSE (cache.image.isValid());
    EXPECT_TRUE (samePixels (draw (dial), cached));
}

/** Two editors' knobs, each keeping its own picture, drawing through the process-wide store. */
struct TwoKnobs : ::testing::Test
{
    // Clearing the store at both ends keeps its counts local to each test.
    TwoKnobs() { vorn::teska::EditorImageStores::getInstance()->knobs().clear(); }
    ~TwoKnobs() override { vorn::teska::EditorImageStores::getInstance()->knobs().clear(); }

    struct Change
    {
        const char* what;
        Dial dial;
    };

    // Returns the default dial with one float field, chosen by pointer to member, set to the given
    // value.
    static Dial changed (float Dial::*field, float to)
    {
        Dial dial;
        dial.*field = to;
        return dial;
    }

    vorn::teska::TeskaKnobImage first, second;
    juce::Image canvas;
};

TEST_F (TwoKnobs, TheSecondKnobDrawsThePictureTheFirstRendered)
{
    const Dial dial;
    drawCached (dial, first, canvas);
    ASSERT_TRUE (first.image.isValid());
    drawCached (dial, second, canvas);
    // The second knob gets the very buffer the first one rendered, so the store hands out one
    // shared image per key.
    EXPECT_EQ (second.image.getPixelData(), first.image.getPixelData());
    EXPECT_EQ (vorn::teska::EditorImageStores::getInstance()->knobs().size(), 1u);

    // A knob closed and opened again finds it still there.
    second = {};
    // Resetting the second knob's own state leaves the store untouched, so the picture is supplied
    // again.
    drawCached (dial, second, canvas);
    EXPECT_EQ (second.image.getPixelData(), first.image.getPixelData());
    EXPECT_EQ (testsupport::pixelsApart (draw (dial), canvas, 3), 0);
}

TEST_F (TwoKnobs, AChangeOfWhatThePictureShowsRendersAnewAndLeavesTheOtherKnobsPicture)
{
    const Dial original;
    drawCached (original, first, canvas);
    const auto kept = first.image.createCopy();

    Dial withoutTicks;
    withoutTicks.ticks = false;
    Dial moved;
    moved.centre = { 61.0f, 60.0f };
    // Each change alters one property of the default dial and must get a picture of its own.
    const Change changes[] = {
        { "value", changed (&Dial::value, 0.75f) },
        { "radius", changed (&Dial::radius, 31.0f) },
        { "centre", moved },
        { "scale", changed (&Dial::scale, 2.0f) },
        { "ticks", withoutTicks },
    };

    size_t stored = 1;
    for (const auto& change : changes)
    {
        drawCached (change.dial, second, canvas);
        EXPECT_NE (second.image.getPixelData(), first.image.getPixelData()) << change.what;
        // No change repeats a key, so each one adds exactly one entry to the store.
        EXPECT_EQ (vorn::teska::EditorImageStores::getInstance()->knobs().size(), ++stored) << change.what;
        EXPECT_EQ (testsupport::pixelsApart (draw (change.dial), canvas, 3), 0) << change.what;

        // The first knob's picture is untouched.
        EXPECT_TRUE (samePixels (first.image, kept)) << change.what;
    }
}

TEST_F (TwoKnobs, AChangeOfHoverRendersAnew)
{
    drawCached ({}, first, canvas);
    juce::Image image (juce::Image::ARGB, 120, 120, true);
    juce::Graphics g (image);
    // The same dial at scale 1, but with the last argument 1 instead of 0. The new picture shows
    // that this argument is part of the key.
    vorn::teska::drawTeskaKnobCached (g, second, { 0, 0, 120, 120 }, { 60.0f, 60.0f }, 30.0f, 0.5f, true, 1.0f);
    EXPECT_NE (second.image.getPixelData(), first.image.getPixelData());
    EXPECT_EQ (vorn::teska::EditorImageStores::getInstance()->knobs().size(), 2u);
}

TEST_F (TwoKnobs, TheStoreStaysWithinItsBound)
{
    auto& store = vorn::teska::EditorImageStores::getInstance()->knobs();
    // Twice the image limit plus five distinct values, so the store must drop pictures to stay
    // within its bounds.
    const auto turns = (int) vorn::teska::KnobImageStore::maxImages * 2 + 5;
    for (int i = 0; i < turns; ++i)
    {
        drawCached (changed (&Dial::value, (float) i / (float) turns), first, canvas);
        EXPECT_LE (store.size(), vorn::teska::KnobImageStore::maxImages);
        EXPECT_LE (store.pixels(), vorn::teska::KnobImageStore::maxPixels);
        // After each draw at least the picture just used remains.
        EXPECT_GE (store.size(), 1u);
    }

    // Large pictures are bounded by their pixels before their count.
    for (int i = 0; i < 12; ++i)
    {
        // At scale 4 each picture covers 16 times the area of a scale-1 picture, so the pixel
        // budget comes into play with few pictures.
        Dial dial;
        dial.value = (float) i / 12.0f;
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        // A 400 by 300 area is passed while drawing into an 8 by 8 image. Only the store's bounds
        // are checked here, not the drawn pixels.
        vorn::teska::drawTeskaKnobCached (g, second, { 0, 0, 400, 300 }, dial.centre, dial.radius, dial.value, true,
                                          0.0f);
        EXPECT_LE (store.pixels(), vorn::teska::KnobImageStore::maxPixels);
    }
    EXPECT_LT (store.size(), 12u);
}

} // namespace
