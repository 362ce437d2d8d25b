/*
 * Pins down the seeded texture code: the random step, the value-noise grid built from it, the
 * finish texture painted with a caller-owned state, and the flow-line path. Most checks count how
 * far the state advances, using advanced to replay the draws. A change in the number or order of
 * draws therefore fails even when the image still looks right. The repeat tests compare two paints
 * from one seed bit for bit.
 */
#include "framework/editor/teska/FinishTexture.h"
#include "framework/editor/teska/NoiseGrid.h"
#include "support/InkMeasures.h"

#include <gtest/gtest.h>

namespace
{

using vorn::teska::Finish;

// Replays the generator draws times from state and returns where it ends, the yardstick the
// draw-count tests compare against; a count of zero or less returns state unchanged.
uint32_t advanced (uint32_t state, int64_t draws)
{
    for (int64_t i = 0; i < draws; ++i)
        vorn::nextTextureRandom (state);
    return state;
}

juce::Image texture (int width, int height, float w, float h, float s, Finish finish, uint32_t& state)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    vorn::paintFinishTexture (image, w, h, s, finish, state);
    return image;
}

TEST (TextureRandom, AdvancesTheLinearCongruentialStateAndYieldsItsTopBits)
{
    uint32_t state = 0;
    const float first = vorn::nextTextureRandom (state);
    // From 0, one step of state * 1664525 + 1013904223 leaves just the increment. The returned
    // float is its top 24 bits over 2^24, so it lies in [0, 1).
    EXPECT_EQ (state, 1013904223u);
    EXPECT_FLOAT_EQ (first, (float) (1013904223u >> 8) / 16777216.0f);

    uint32_t high = 0xffffffffu;
    const float r = vorn::nextTextureRandom (high);
    // Starting from all ones checks that the step wraps modulo 2^32 and still yields a value in
    // [0, 1).
    EXPECT_EQ (high, 0xffffffffu * 1664525u + 1013904223u);
    EXPECT_GE (r, 0.0f);
    EXPECT_LT (r, 1.0f);
}

TEST (NoiseGrid, FillsColumnsTimesRowsDrawsRowAfterRowAndInterpolatesBetweenThem)
{
    uint32_t state = 42;
    const vorn::NoiseGrid grid (state, 100, 30, 34.0f); // ceil (100 / 34) + 2 = 5 columns, ceil (30 / 34) + 2 = 3 rows
    EXPECT_EQ (grid.columns, 5);
    ASSERT_EQ (grid.values.size(), 15u);
    // The grid consumes exactly one draw per cell, 15 here. The replay below shows the cells are
    // filled row by row, with the column varying fastest.
    EXPECT_EQ (state, advanced (42, 15));

    uint32_t replay = 42;
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ (grid.valueAt (c, k), vorn::nextTextureRandom (replay));

    // Sample points on multiples of the 34 px cell return that cell's own value. Halfway between
    // columns 0 and 1, at x = 17, the result is the mean of the two.
    EXPECT_FLOAT_EQ (grid.noiseAt (34.0f, 0.0f), grid.valueAt (1, 0));
    EXPECT_FLOAT_EQ (grid.noiseAt (68.0f, 34.0f), grid.valueAt (2, 1));
    EXPECT_FLOAT_EQ (grid.noiseAt (17.0f, 0.0f), 0.5f * (grid.valueAt (0, 0) + grid.valueAt (1, 0)));
}

struct TextureCase
{
    int width, height;
    float w, h, s;
    Finish finish;
    uint32_t seed;
};

class FinishTextureRepeat : public ::testing::TestWithParam<TextureCase>
{
};

TEST_P (FinishTextureRepeat, SameArgumentsGiveTheSameImageBitForBitAndTheSameStateAfterwards)
{
    const auto c = GetParam();
    uint32_t first = c.seed, second = c.seed;
    const auto a = texture (c.width, c.height, c.w, c.h, c.s, c.finish, first);
    const auto b = texture (c.width, c.height, c.w, c.h, c.s, c.finish, second);
    EXPECT_TRUE (testsupport::samePixels (a, b));
    EXPECT_EQ (first, second);
    // The state must also move, so a texture that consumed no draws would fail.
    EXPECT_NE (first, c.seed);
}

INSTANTIATE_TEST_SUITE_P (Cases, FinishTextureRepeat,
                          ::testing::Values (TextureCase{ 160, 96, 100.0f, 60.0f, 1.6f, Finish::purple, 1234567u },
                                             TextureCase{ 219, 77, 91.0f, 32.0f, 2.4f, Finish::black, 7u },
                                             TextureCase{ 1, 1, 0.0f, 0.0f, 1.6f, Finish::purple, 99u }),
                          [] (const auto& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return (c.finish == Finish::purple ? "Purple" : "Black") + std::to_string (c.width) + "x"
                                     + std::to_string (c.height);
                          });

TEST (FinishTexture, DifferentSeedsOrFinishesGiveDifferentImages)
{
    uint32_t a = 1, b = 2, c = 1;
    const auto one = texture (120, 80, 75.0f, 50.0f, 1.6f, Finish::purple, a);
    const auto two = texture (120, 80, 75.0f, 50.0f, 1.6f, Finish::purple, b);
    const auto black = texture (120, 80, 75.0f, 50.0f, 1.6f, Finish::black, c);
    EXPECT_FALSE (testsupport::samePixels (one, two));
    EXPECT_FALSE (testsupport::samePixels (one, black));

    // The purple ramp is bluish, the black one near grey.
    const auto purple = one.getPixelAt (60, 40);
    const auto grey = black.getPixelAt (60, 40);
    EXPECT_GT (purple.getBlue() - purple.getRed(), 20);
    EXPECT_LT (std::abs (grey.getBlue() - grey.getRed()), 10);
}

// Every draw but the strata's is fixed in number: both grids, one per pixel, 7 glows of three, 170 flow lines of
// one and 28 scratches of eight.
int64_t drawsBesideTheStrata (int width, int height, float s)
{
    const auto gridDraws = [&] (float cell)
    {
        // Each grid is ceil (size / cell) + 2 cells each way. For 40 x 3 at s = 1.6 the coarse
        // grid is 3 x 3 = 9 and the fine grid 6 x 3 = 18, so the total is 9 + 18 + 120 + 21 + 170
        // + 224 = 562.
        return (int64_t) ((int) std::ceil ((float) width / cell) + 2) * ((int) std::ceil ((float) height / cell) + 2);
    };
    return gridDraws (34.0f * s) + gridDraws (7.0f * s) + width * height + 7 * 3 + 170 + 28 * 8;
}

TEST (FinishTexture, AFaceOfNoHeightDrawsNoStrataBands)
{
    for (const float h : { 0.0f, -5.0f })
    {
        uint32_t state = 555;
        texture (40, 3, 25.0f, h, 1.6f, Finish::purple, state);
        // A zero or negative height must add nothing beyond that fixed count.
        EXPECT_EQ (state, advanced (555, drawsBesideTheStrata (40, 3, 1.6f))) << "h = " << h;
    }
}

TEST (FinishTexture, AFaceWithHeightTakesMoreDrawsForItsStrata)
{
    uint32_t state = 555;
    texture (40, 16, 25.0f, 10.0f, 1.6f, Finish::purple, state);
    // The bands covering -5 .. 15 (each 5 to 27 high) are one to four, of 7 draws each, 10 with a fine line.
    uint32_t probe = advanced (555, drawsBesideTheStrata (40, 16, 1.6f));
    bool found = false;
    // The strata draws are searched for rather than counted exactly: any count from 7 to 40 that
    // lands on the painted state passes.
    for (int extra = 7; extra <= 40 && ! found; ++extra)
        found = advanced (probe, extra) == state;
    EXPECT_TRUE (found);
    EXPECT_NE (state, probe);
}

int lineSegments (const juce::Path& path)
{
    int segments = 0;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            ++segments;
    return segments;
}

TEST (FinishTexture, AFlowLineStopsAfter260SegmentsOrOnceItPassesTheRightEdge)
{
    const auto endless = vorn::flowLinePath (40.0f, 100000.0f, 300.0f);
    EXPECT_EQ (lineSegments (endless), 260);

    const auto shortFace = vorn::flowLinePath (5.0f, 30.0f, 10.0f);
    const int segments = lineSegments (shortFace);
    EXPECT_LT (segments, 260);
    EXPECT_GE (shortFace.getCurrentPosition().x, 30.0f + 20.0f);
    EXPECT_GE (segments, 70 / 3); // 3 units a step cannot cover 70 units in fewer
}

} // namespace
