/*
 * Tests the plate renderer's cache and the plate bitmap. Each fixture test paints a plate
 * component, placed inside a fake editor that carries the live-resize state, through drawPlate
 * into a PlateCache. It infers a re-render from the cache's image buffer changing. The render
 * scale is the context's physical scale clamped to two to four image pixels per logical pixel, and
 * it is recorded on the editor, which holds it during a live resize. The bitmap adds 32 logical
 * pixels of margin on each side, and other tests probe its pixels, the snapped placement and the
 * device-image copy used below the render scale.
 */
#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/LiveResizeState.h"
#include "framework/editor/teska/PlateRenderer.h"
#include "framework/editor/teska/RenderScale.h"
#include "support/InkMeasures.h"

#include <gtest/gtest.h>

namespace
{

using namespace vorn::teska;

/** Stands in for the editor frame: the first enclosing component that holds the live-resize state. */
struct FakeEditor : juce::Component, vorn::LiveResizeState
{
};

struct PlateFixture : ::testing::Test
{
    PlateFixture()
    {
        EditorImageStores::getInstance()->plates().clear(); // each test renders its plates itself
        editor.setBounds (0, 0, 400, 300);
        // Making the editor the plate's parent lets the renderer reach cachedRenderScale and
        // resizing. A plate with no such ancestor uses the clamped physical scale alone, as the
        // RenderScale test shows.
        editor.addAndMakeVisible (plate);
        plate.setBounds (10, 20, 300, 200);
    }

    // Paints the plate into a canvas whose context reports `physicalScale` and says whether the cache re-rendered.
    bool paint (juce::Rectangle<int> bounds, float physicalScale, int finish, int style)
    {
        // The check relies on a re-render replacing the image buffer, while a repaint from the
        // cache leaves the buffer address unchanged.
        const auto* before = cache.image.getPixelData();
        juce::Image canvas (juce::Image::ARGB, 400, 300, true);
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (physicalScale));
        drawPlate (cache, g, plate, bounds, finish, style);
        return cache.image.getPixelData() != before;
    }

    FakeEditor editor;
    juce::Component plate;
    PlateCache cache;
};

TEST_F (PlateFixture, ReRendersOnAChangeOfSizeScaleFinishOrStyleAndOnlyThen)
{
    const juce::Rectangle<int> bounds (4, 4, 150, 80);
    EXPECT_TRUE (paint (bounds, 2.0f, 1, 5));
    EXPECT_FALSE (paint (bounds, 2.0f, 1, 5));
    EXPECT_FALSE (paint (bounds, 2.005f, 1, 5));                 // within 0.01 of the cached scale
    EXPECT_FALSE (paint (bounds.translated (7, 3), 2.0f, 1, 5)); // a move alone is only drawn elsewhere

    struct Change
    {
        const char* what;
        juce::Rectangle<int> bounds;
        float scale;
        int finish, style;
    };
    // Each row changes one thing from the row before it and keeps the earlier changes, so the
    // height row still has width 151 and the last row holds every final value checked below.
    const Change changes[] = {
        { "width", { 4, 4, 151, 80 }, 2.0f, 1, 5 },  { "height", { 4, 4, 151, 81 }, 2.0f, 1, 5 },
        { "scale", { 4, 4, 151, 81 }, 2.5f, 1, 5 },  { "finish", { 4, 4, 151, 81 }, 2.5f, 0, 5 },
        { "style", { 4, 4, 151, 81 }, 2.5f, 0, 17 },
    };
    // Every change must re-render once, and then an identical repaint must be served from the
    // cache.
    for (const auto& change : changes)
    {
        EXPECT_TRUE (paint (change.bounds, change.scale, change.finish, change.style)) << change.what;
        EXPECT_FALSE (paint (change.bounds, change.scale, change.finish, change.style)) << change.what;
    }
    EXPECT_EQ (cache.width, 151);
    EXPECT_EQ (cache.height, 81);
    EXPECT_FLOAT_EQ (cache.scale, 2.5f);
    EXPECT_EQ (cache.finish, 0);
    EXPECT_EQ (cache.style, 17);
}

TEST_F (PlateFixture, RendersAtTwoToFourImagePixelsPerLogicalPixel)
{
    const struct
    {
        float physical, expected;
    } cases[] = { { 1.0f, 2.0f }, { 2.5f, 2.5f }, { 5.0f, 4.0f } };

    for (const auto& c : cases)
    {
        // Clearing the stored scale before each case shows that the paint itself writes the
        // rendered scale back to the editor.
        editor.cachedRenderScale = 0.0f;
        paint ({ 0, 0, 100, 50 }, c.physical, 1, 0);
        EXPECT_FLOAT_EQ (cache.scale, c.expected) << c.physical;
        // The image is the plate plus the two 32-pixel margins, at the render scale: physical 5
        // clamps to 4, giving (100 + 64) x 4 = 656 by (50 + 64) x 4 = 456.
        EXPECT_EQ (cache.image.getWidth(), juce::roundToInt (164 * c.expected));
        EXPECT_EQ (cache.image.getHeight(), juce::roundToInt (114 * c.expected));
        EXPECT_FLOAT_EQ (editor.cachedRenderScale, c.expected);
    }
}

TEST_F (PlateFixture, DuringALiveResizeThePlateKeepsTheHeldScale)
{
    // 3.0 lies inside the two-to-four range, so it is used as it is and stored on the editor.
    paint ({ 0, 0, 100, 50 }, 3.0f, 1, 0);
    EXPECT_FLOAT_EQ (editor.cachedRenderScale, 3.0f);

    // While resizing, the held scale of 3 overrides the new physical scale of 2, so the cached
    // bitmap still matches and is reused.
    editor.resizing = true;
    EXPECT_FALSE (paint ({ 0, 0, 100, 50 }, 2.0f, 1, 0));
    EXPECT_FLOAT_EQ (cache.scale, 3.0f);

    editor.resizing = false;
    // Once resizing ends, the physical scale applies again: the plate re-renders at 2 and the held
    // scale is replaced.
    EXPECT_TRUE (paint ({ 0, 0, 100, 50 }, 2.0f, 1, 0));
    EXPECT_FLOAT_EQ (editor.cachedRenderScale, 2.0f);
}

TEST (RenderScale, WithoutAnEditorTheClampedPhysicalScaleApplies)
{
    juce::Component lonely;
    juce::Image canvas (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (canvas);
    // With no transform the physical scale is 1, already within [1, 3]. After scaling by 3.5 it
    // clamps to the upper bound of 3.
    EXPECT_FLOAT_EQ (renderScaleFor (g, lonely, 1.0f, 3.0f), 1.0f);
    g.addTransform (juce::AffineTransform::scale (3.5f));
    EXPECT_FLOAT_EQ (renderScaleFor (g, lonely, 1.0f, 3.0f), 3.0f);
}

TEST_F (PlateFixture, ChamferIs12BelowAWidthOf120And18From120)
{
    // 119 and 120 sit on either side of the threshold, so each width is checked against both
    // chamfer sizes.
    for (const int width : { 119, 120 })
    {
        paint ({ 0, 0, width, 60 }, 2.0f, 1, 5);
        const auto expected =
            renderPlateImage (width, 60, 2.0f, 1, 5, { 0.3f * (float) width, 6.4f }, width >= 120 ? 18.0f : 12.0f);
        const auto other =
            renderPlateImage (width, 60, 2.0f, 1, 5, { 0.3f * (float) width, 6.4f }, width >= 120 ? 12.0f : 18.0f);

        // The top edge starts c design units in from the corner: probe the row just inside the top edge.
        const int row = juce::roundToInt (40 * 1.6f) + 1;
        // A design unit is 0.8 logical pixels, which is 1.6 image pixels at render scale 2. The
        // 32-pixel margin is therefore 40 units, which puts the plate's top edge at image row 64
        // and the probe on row 65. Column 88 is 15 units in from the plate's left edge.
        const int between = juce::roundToInt ((40 + 15) * 1.6f); // inside the 18 chamfer, outside the 12 one
        // At that pixel the cached image must equal a direct render with the expected chamfer and
        // must differ from one with the other chamfer.
        const auto cached = cache.image.getPixelAt (between, row);
        EXPECT_EQ (cached.getARGB(), expected.getPixelAt (between, row).getARGB()) << width;
        EXPECT_NE (cached.getARGB(), other.getPixelAt (between, row).getARGB()) << width;
    }
}

TEST_F (PlateFixture, APlateOfNoWidthStillDrawsItsMarginBitmap)
{
    for (const auto bounds : { juce::Rectangle<int> (5, 5, 0, 40), juce::Rectangle<int> (5, 5, -30, -2) })
    {
        // Resetting the cache makes each case start empty, so the paint has to render instead of
        // matching the previous case.
        cache = {};
        EXPECT_TRUE (paint (bounds, 2.0f, 1, 0));
        EXPECT_EQ (cache.width, 0);
        // A width of 0 at render scale 2 leaves only the margins: (0 + 64) x 2 = 128. The negative
        // width of the second case gives the same result, with cache width 0.
        EXPECT_EQ (cache.image.getWidth(), 128);
        // The height is only required to be non-negative, which also covers the -2 of the second
        // case.
        EXPECT_GE (cache.height, 0);
    }
}

TEST (PlateImage, ShowsShadowBodyFaceAndScrewsWhereTheyBelong)
{
    const float scale = 2.0f;
    const auto image = renderPlateImage (200, 100, scale, 1, 5, { 60.0f, 6.4f }, 18.0f);
    // The sizes are (200 + 64) x 2 = 528 and (100 + 64) x 2 = 328.
    ASSERT_EQ (image.getWidth(), 528);
    ASSERT_EQ (image.getHeight(), 328);

    const auto at = [&] (float lx, float ly)
    {
        // Maps a point in plate coordinates to the image by adding the 32-pixel margin and
        // multiplying by the scale, so (100, 60) lands on pixel (264, 184).
        return image.getPixelAt ((int) ((lx + 32) * scale), (int) ((ly + 32) * scale));
    };

    EXPECT_EQ (at (-31.5f, -31.5f).getAlpha(), 0);        // far corner of the margin: nothing
    EXPECT_GT (at (100.0f, 110.0f).getAlpha(), 40);       // the cast shadow below the plate
    EXPECT_EQ (at (-1.0f, 50.0f).getAlpha() < 255, true); // left of the plate only shadow
    EXPECT_EQ (at (100.0f, 50.0f).getAlpha(), 255);       // the face is opaque
    const auto face = at (100.0f, 60.0f);
    EXPECT_GT (face.getBlue(), face.getRed()); // purple face
    EXPECT_LT (face.getPerceivedBrightness(), 0.45f);

    // Screw heads sit 14 design units (11.2 px) in from each corner and are lighter than the face around them.
    const float in = 14.0f * 0.8f;
    for (const auto centre : { juce::Point<float> (in, in), juce::Point<float> (200 - in, in),
                               juce::Point<float> (in, 100 - in), juce::Point<float> (200 - in, 100 - in) })
    {
        // Each head sample is taken 2.5 px up and left of the screw centre and compared with a
        // point 8 px down and right of that centre.
        const auto head = at (centre.x - 2.5f, centre.y - 2.5f);
        const auto beside = at (centre.x + 8.0f, centre.y + 8.0f);
        EXPECT_GT (head.getPerceivedBrightness(), beside.getPerceivedBrightness()) << centre.toString();
    }
}

TEST (PlateImage, TheBlackFinishIsGreyWhereThePurpleOneIsViolet)
{
    const auto black = renderPlateImage (200, 100, 2.0f, 0, 5, { 60.0f, 6.4f }, 18.0f);
    const auto other = renderPlateImage (200, 100, 2.0f, 2, 5, { 60.0f, 6.4f }, 18.0f); // any value but 1 is black
    // Pixel (264, 184) is plate point (100, 60), the same face point the purple test reads.
    const auto pixel = black.getPixelAt (264, 184);
    EXPECT_LT (std::abs (pixel.getBlue() - pixel.getRed()), 12);
    // Finish 2 renders exactly like finish 0 at this pixel.
    EXPECT_EQ (pixel.getARGB(), other.getPixelAt (264, 184).getARGB());
}

TEST (DrawImageSnapped, LandsTheImageOnWholePhysicalPixels)
{
    juce::Component top, child;
    top.setBounds (0, 0, 100, 100);
    top.addChildComponent (child);
    // The child's offset of (3, 2) makes snapping relative to the top-level component differ from
    // snapping in the child's own coordinates.
    child.setBounds (3, 2, 50, 50);

    juce::Image dot (juce::Image::ARGB, 2, 2, false);
    // At image scale 2 this 2 by 2 image covers one logical pixel, which is two physical pixels
    // each way under the x2 transform.
    dot.clear (dot.getBounds(), juce::Colours::white);

    juce::Image canvas (juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        // (10.3 + 3) x 2 = 26.6 -> 27 physical; (4.1 + 2) x 2 = 12.2 -> 12, both relative to the top level.
        drawImageSnapped (g, child, dot, { 10.3f, 4.1f }, 2.0f);
    }
    // The canvas stands for the child's own area: physical 27 - 6 = 21 and 12 - 4 = 8.
    EXPECT_EQ (canvas.getPixelAt (21, 8).getARGB(), 0xffffffffu);
    // The white block must fill physical 21-22 by 8-9, and the four neighbours just outside it
    // must stay transparent, so a shift of even one pixel fails.
    EXPECT_EQ (canvas.getPixelAt (22, 9).getARGB(), 0xffffffffu);
    EXPECT_EQ (canvas.getPixelAt (20, 8).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (23, 8).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (21, 7).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (21, 10).getAlpha(), 0);
}

TEST_F (PlateFixture, BelowItsRenderScaleThePlateIsCopiedFromItsDeviceImageAsItWouldBeDrawn)
{
    // Painted at one physical pixel per logical one, the plate's bitmap is kept at render scale 2.
    const struct
    {
        // The first draw makes the device copy and the second, at the same place, reuses it. The
        // third, half a pixel further right, needs a new one.
        juce::Point<float> topLeft;
        bool resampled;
    } draws[] = { { { 3.0f, 4.0f }, true }, { { 3.0f, 4.0f }, false }, { { 3.5f, 4.0f }, true } };

    const auto image = renderPlateImage (120, 80, 2.0f, 1, 0, { 36.0f, 6.4f }, 18.0f);
    DeviceImageCache device;

    for (const auto& d : draws)
    {
        // No transform is applied, so each physical pixel is one logical pixel, below the bitmap's
        // render scale of 2.
        const auto direct = testsupport::paintedImage (
            400, 300, [&] (juce::Graphics& g) { drawImageSnapped (g, plate, image, d.topLeft, 2.0f); });
        // As with the plate cache, a new buffer address means the device copy was resampled.
        const auto* before = device.image.getPixelData();
        const auto copied = testsupport::paintedImage (
            400, 300, [&] (juce::Graphics& g) { drawImageSnapped (g, plate, image, d.topLeft, 2.0f, device); });
        EXPECT_EQ (device.image.getPixelData() != before, d.resampled) << d.topLeft.toString();
        // The draw through the copy must match the direct draw, with pixelsApart at tolerance 2
        // reporting none.
        EXPECT_EQ (testsupport::pixelsApart (direct, copied, 2), 0) << d.topLeft.toString();
    }

    // At the render scale itself the bitmap is drawn as it is and no copy is kept.
    testsupport::paintedImage (400, 300,
                               [&] (juce::Graphics& g)
                               {
                                   g.addTransform (juce::AffineTransform::scale (2.0f));
                                   drawImageSnapped (g, plate, image, {}, 2.0f, device);
                               });
    // The device copy left over from the loop has been released by this draw.
    EXPECT_FALSE (device.image.isValid());
}

} // namespace
