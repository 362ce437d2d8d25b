/*
 * Exercises the process-wide ShadowCache, which draws a shadow for a path and keeps the shadow
 * image under a key. The key changes with the path's size, its sub-pixel position, a name and the
 * offset, but not with a whole-pixel move. Once 257 images are stored, or a new one would exceed
 * the pixel budget, the cache empties itself before storing a new key. The singleton can be
 * deleted and created again.
 */
#include "framework/editor/teska/ShadowCache.h"

#include <gtest/gtest.h>

namespace
{

using vorn::teska::ShadowCache;

struct ShadowCacheFixture : ::testing::Test
{
    // Clearing on both construction and teardown keeps each test's image count free of images from
    // other tests.
    ShadowCacheFixture() { ShadowCache::getInstance()->clear(); }
    ~ShadowCacheFixture() override { ShadowCache::getInstance()->clear(); }

    void draw (juce::Rectangle<float> area, const juce::String& name = "glass", juce::Point<int> offset = { 0, 2 })
    {
        juce::Path path;
        path.addRectangle (area);
        ShadowCache::getInstance()->draw (g, path, juce::Colours::black.withAlpha (0.9f), 6, offset, name);
    }

    juce::Image canvas{ juce::Image::ARGB, 200, 200, true };
    juce::Graphics g{ canvas };
};

TEST_F (ShadowCacheFixture, SameSizeAtWholePixelOffsetsSharesOneImageAQuarterPixelDoesNot)
{
    draw ({ 10.0f, 10.0f, 40.0f, 20.0f });
    draw ({ 60.0f, 90.0f, 40.0f, 20.0f });
    EXPECT_EQ (ShadowCache::getInstance()->size(), 1u);

    // 10.25 has a quarter-pixel fraction that 10 and 60 lack, so it needs an image of its own.
    draw ({ 10.25f, 10.0f, 40.0f, 20.0f });
    EXPECT_EQ (ShadowCache::getInstance()->size(), 2u);

    const struct
    {
        const char* what;
        juce::Rectangle<float> area;
        juce::String name;
        juce::Point<int> offset;
    } others[] = { { "size", { 10.0f, 10.0f, 41.0f, 20.0f }, "glass", { 0, 2 } },
                   { "name", { 10.0f, 10.0f, 40.0f, 20.0f }, "dial", { 0, 2 } },
                   { "offset", { 10.0f, 10.0f, 40.0f, 20.0f }, "glass", { 1, 2 } } };
    // The cache holds two images here, and each row differs from the first draw in only one part
    // of the key.
    size_t expected = 2;
    for (const auto& other : others)
    {
        draw (other.area, other.name, other.offset);
        EXPECT_EQ (ShadowCache::getInstance()->size(), ++expected) << other.what;
    }
}

TEST_F (ShadowCacheFixture, TheShadowLandsUnderThePathShiftedByItsOffset)
{
    // The shadow is shifted 6 pixels down, so it reaches further below the bottom edge at y = 70
    // than above the top edge at y = 50.
    draw ({ 50.0f, 50.0f, 40.0f, 20.0f }, "glass", { 0, 6 });
    // Below the rectangle the offset shadow shows, above it much less; far away nothing.
    EXPECT_GT (canvas.getPixelAt (70, 73).getAlpha(), canvas.getPixelAt (70, 47).getAlpha());
    // The shadow also covers the area under the path itself, so the middle of the rectangle is
    // dark.
    EXPECT_GT (canvas.getPixelAt (70, 60).getAlpha(), 150);
    EXPECT_EQ (canvas.getPixelAt (150, 150).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (70, 40).getAlpha(), 0);
}

TEST_F (ShadowCacheFixture, With257ImagesStoredTheNextNewKeyEmptiesItFirst)
{
    for (int i = 0; i < 257; ++i)
        draw ({ 0.0f, 0.0f, 4.0f + (float) i * 0.25f, 4.0f });
    EXPECT_EQ (ShadowCache::getInstance()->size(), 257u);

    draw ({ 0.0f, 0.0f, 4.0f, 4.0f }); // a hit leaves it as it is
    EXPECT_EQ (ShadowCache::getInstance()->size(), 257u);

    // 3 by 4 is a new key, so the full cache is emptied and then holds only this image.
    draw ({ 0.0f, 0.0f, 3.0f, 4.0f });
    EXPECT_EQ (ShadowCache::getInstance()->size(), 1u);
}

TEST_F (ShadowCacheFixture, ImagesBeyondThePixelBudgetEmptyItToo)
{
    // Two shadows of about 5 million pixels each cannot both stay.
    draw ({ 0.0f, 0.0f, 2200.0f, 2200.0f }, "big", { 0, 0 });
    // A second big shadow under a new key would not fit beside the first, so the cache is emptied
    // and keeps only the new one.
    EXPECT_EQ (ShadowCache::getInstance()->size(), 1u);
    draw ({ 0.0f, 0.0f, 2100.0f, 2200.0f }, "big", { 0, 0 });
    EXPECT_EQ (ShadowCache::getInstance()->size(), 1u);
    draw ({ 0.0f, 0.0f, 20.0f, 20.0f }, "small", { 0, 0 });
    // The small shadow fits beside the big one.
    EXPECT_EQ (ShadowCache::getInstance()->size(), 2u);
}

TEST (ShadowCacheLifetime, DeletingTheCacheClearsTheSingletonSoALaterUseMakesANewOne)
{
    auto* first = ShadowCache::getInstance();
    ShadowCache::deleteInstance();
    // deleteInstance also clears the stored pointer, so a later getInstance builds a new, empty
    // cache.
    EXPECT_EQ (ShadowCache::getInstanceWithoutCreating(), nullptr);
    auto* second = ShadowCache::getInstance();
    EXPECT_NE (second, nullptr);
    EXPECT_EQ (second->size(), 0u);
    juce::ignoreUnused (first);
}

} // namespace
