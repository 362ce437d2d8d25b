/*
 * Checks that RowClippedPainter reproduces, pixel for pixel, what a juce::Graphics context with
 * the same scale transform draws. Each ShapeCase carries one shape twice, once as context calls
 * and once as painter calls. The parameterised test paints both over the same opaque background
 * and also paints the background alone. It then requires that no pixel differs between the two
 * drawings and that some pixel differs from the bare background. The cases cover strokes, a dot,
 * ellipse outlines and a filled band at several scales, most of them reaching past the image
 * edges, and a separate test draws shapes that lie wholly outside the image.
 */
#include "framework/editor/teska/RowClippedPainter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using vorn::RowClippedPainter;

/** One shape, drawn both through a context with the transform and through the painter. */
struct ShapeCase
{
    // Used as the test-name suffix for the instantiation, so it must be a valid identifier and
    // unique among the cases.
    const char* name;
    float scale; // the context's transform: scale (scale), as the finish texture draws
    std::function<void (juce::Graphics&)> throughContext;
    std::function<void (RowClippedPainter&)> throughPainter;
};

// Builds an open polyline from x = -20 to beyond width + 20 in steps of 3, swinging by up to 14 +
// 5 = 19 units around y. The left end always starts left of the image, and at every scale used
// here the right end passes its right edge.
juce::Path wave (float y, float width)
{
    juce::Path p;
    p.startNewSubPath (-20.0f, y);
    for (float x = -17.0f; x < width + 20.0f; x += 3.0f)
        p.lineTo (x, y + 14.0f * std::sin (0.05f * x) + 5.0f * std::sin (0.31f * x));
    return p;
}

// A pale colour at low alpha, so the result blends with what lies beneath and any difference in
// coverage or blending changes a pixel.
const juce::Colour glint = juce::Colour (0xffded2ff).withAlpha (0.17f);

class RowClippedPainterMatchesAContext : public ::testing::TestWithParam<ShapeCase>
{
};

// Over a picture already there, since the texture's shapes land on each other.
TEST_P (RowClippedPainterMatchesAContext, PixelForPixel)
{
    const auto& c = GetParam();
    // Way 1 draws through the context and way 2 through the painter. Any other value draws
    // nothing, which leaves the background alone.
    const auto paint = [&] (int way)
    {
        // The background fill means painter and context must agree on blending over existing
        // colour, not only on coverage.
        juce::Image image (juce::Image::RGB, 300, 160, true);
        image.clear (image.getBounds(), juce::Colour (0xff201940));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.scale));
        if (way == 1)
        {
            c.throughContext (g);
        }
        else if (way == 2)
        {
            // The painter receives the same transform the context already carries, so both map
            // shape units to the same pixels.
            RowClippedPainter painter (image, g, juce::AffineTransform::scale (c.scale));
            c.throughPainter (painter);
        }
        return image;
    };

    // before, from way 0, is the untouched background.
    const auto expected = paint (1), painted = paint (2), before = paint (0);
    int differing = 0, drawn = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            differing += painted.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            drawn += painted.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
        }
    // Zero differing pixels means exact equality. The drawn count guards against a shape that
    // misses the image, which would make that equality trivially true.
    EXPECT_EQ (differing, 0);
    EXPECT_GT (drawn, 0) << "nothing drawn";
}

INSTANTIATE_TEST_SUITE_P (
    Cases, RowClippedPainterMatchesAContext,
    ::testing::Values (ShapeCase{ "wideWaveStroke", 1.6f,
                                  [] (juce::Graphics& g)
                                  {
                                      g.setColour (glint);
                                      // At scale 1.6 the 1.8-unit stroke is about 2.9 pixels wide.
                                      g.strokePath (wave (40.0f, 190.0f), juce::PathStrokeType (1.8f));
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      p.strokePath (wave (40.0f, 190.0f), juce::PathStrokeType (1.8f), glint);
                                  } },
                       ShapeCase{ "fineWaveStrokeAtScale4", 3.2f,
                                  [] (juce::Graphics& g)
                                  {
                                      g.setColour (glint);
                                      // A 0.6-unit stroke at scale 3.2 is about 1.9 pixels wide.
                                      g.strokePath (wave (20.0f, 90.0f), juce::PathStrokeType (0.6f));
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      p.strokePath (wave (20.0f, 90.0f), juce::PathStrokeType (0.6f), glint);
                                  } },
                       ShapeCase{ "roundedCurve", 2.4f,
                                  [] (juce::Graphics& g)
                                  {
                                      juce::Path curve;
                                      curve.startNewSubPath (10.0f, 50.0f);
                                      curve.quadraticTo (40.0f, 5.0f, 100.0f, 30.0f);
                                      g.setColour (glint);
                                      // Curved joints and rounded ends exercise cap and join
                                      // handling, not only straight segments.
                                      g.strokePath (curve, juce::PathStrokeType (0.7f, juce::PathStrokeType::curved,
                                                                                 juce::PathStrokeType::rounded));
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      juce::Path curve;
                                      curve.startNewSubPath (10.0f, 50.0f);
                                      curve.quadraticTo (40.0f, 5.0f, 100.0f, 30.0f);
                                      p.strokePath (curve,
                                                    juce::PathStrokeType (0.7f, juce::PathStrokeType::curved,
                                                                          juce::PathStrokeType::rounded),
                                                    glint);
                                  } },
                       ShapeCase{ "tinyDot", 1.6f,
                                  [] (juce::Graphics& g)
                                  {
                                      g.setColour (glint);
                                      // 1.1 units at scale 1.6 is under 1.8 pixels across and
                                      // starts at a fractional position, so the dot covers only
                                      // partial pixels.
                                      g.fillEllipse (60.45f, 29.45f, 1.1f, 1.1f);
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      p.fillEllipse ({ 60.45f, 29.45f, 1.1f, 1.1f }, glint);
                                  } },
                       ShapeCase{ "ringPastTheEdges", 2.0f,
                                  [] (juce::Graphics& g)
                                  {
                                      g.setColour (glint);
                                      // At scale 2 the circle spans x 200 to 500 and y 20 to 320
                                      // in pixels, past the right and bottom edges of the 300 by
                                      // 160 image.
                                      g.drawEllipse (100.0f, 10.0f, 150.0f, 150.0f, 1.0f);
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      p.drawEllipse ({ 100.0f, 10.0f, 150.0f, 150.0f }, 1.0f, glint);
                                  } },
                       ShapeCase{ "ovalOutline", 1.6f,
                                  [] (juce::Graphics& g)
                                  {
                                      g.setColour (glint);
                                      g.drawEllipse (20.0f, 20.0f, 80.0f, 30.0f, 1.5f);
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      p.drawEllipse ({ 20.0f, 20.0f, 80.0f, 30.0f }, 1.5f, glint);
                                  } },
                       ShapeCase{ "bandAboveTheTop", 1.6f,
                                  [] (juce::Graphics& g)
                                  {
                                      // The wave around y = -8 reaches as high as -27, so the band
                                      // filled down to y = 30 starts above the image and is
                                      // clipped at the top edge.
                                      auto band = wave (-8.0f, 190.0f);
                                      band.lineTo (210.0f, 30.0f);
                                      band.lineTo (-20.0f, 30.0f);
                                      band.closeSubPath();
                                      g.setColour (juce::Colours::black.withAlpha (0.28f));
                                      g.fillPath (band);
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      auto band = wave (-8.0f, 190.0f);
                                      band.lineTo (210.0f, 30.0f);
                                      band.lineTo (-20.0f, 30.0f);
                                      band.closeSubPath();
                                      p.fillPath (band, juce::Colours::black.withAlpha (0.28f));
                                  } },
                       ShapeCase{ "unscaled", 1.0f,
                                  [] (juce::Graphics& g)
                                  {
                                      g.setColour (glint);
                                      // At scale 1 the wave runs to x = 320, past the 300-pixel
                                      // width.
                                      g.strokePath (wave (80.0f, 300.0f), juce::PathStrokeType (1.3f));
                                  },
                                  [] (RowClippedPainter& p)
                                  {
                                      p.strokePath (wave (80.0f, 300.0f), juce::PathStrokeType (1.3f), glint);
                                  } }),
    [] (const ::testing::TestParamInfo<ShapeCase>& param) { return std::string (param.param.name); });

TEST (RowClippedPainter, AShapeWhollyOutsideTheImageDrawsNothing)
{
    juce::Image image (juce::Image::RGB, 50, 40, true);
    juce::Graphics g (image);
    RowClippedPainter painter (image, g, juce::AffineTransform::scale (2.0f));
    // At scale 2 the ellipse starts at y = 60 pixels, below the 40-pixel-high image.
    painter.fillEllipse ({ 10.0f, 30.0f, 5.0f, 5.0f }, juce::Colours::white);
    // An empty path has no area to fill.
    painter.fillPath ({}, juce::Colours::white);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), juce::Colour (0xff000000)) << x << ", " << y;
}

} // namespace
