#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/LiveResizeState.h"
#include "framework/editor/teska/PlateRenderer.h"

#include <gtest/gtest.h>

namespace
{

using namespace vorn::teska;

struct FakeEditor : juce::Component, vorn::LiveResizeState
{
};

/** Two editors of one process, each with a plate component and its own cache. */
struct TwoEditors : ::testing::Test
{
    TwoEditors()
    {
        EditorImageStores::getInstance()->plates().clear();
        for (auto* e : { &first, &second })
        {
            e->editor.setBounds (0, 0, 400, 300);
            e->editor.addAndMakeVisible (e->plate);
            e->plate.setBounds (10, 20, 300, 200);
        }
    }
    ~TwoEditors() override { EditorImageStores::getInstance()->plates().clear(); }

    struct Editor
    {
        FakeEditor editor;
        juce::Component plate;
        PlateCache cache;

        const void* paint (juce::Rectangle<int> bounds, float physicalScale, int finish, int style)
        {
            juce::Image canvas (juce::Image::ARGB, 400, 300, true);
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale (physicalScale));
            drawPlate (cache, g, plate, bounds, finish, style);
            return cache.image.getPixelData();
        }
    };

    Editor first, second;
};

TEST_F (TwoEditors, TheSecondEditorDrawsThePlateTheFirstRendered)
{
    const juce::Rectangle<int> bounds (4, 4, 150, 80);
    const auto* rendered = first.paint (bounds, 1.0f, 1, 5);
    EXPECT_EQ (second.paint (bounds.translated (6, 2), 1.0f, 1, 5), rendered);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), 1u);

    // Closed and opened again, an editor finds it still there.
    second.cache = {};
    EXPECT_EQ (second.paint (bounds, 1.0f, 1, 5), rendered);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), 1u);
}

TEST_F (TwoEditors, BelowTheRenderScaleTheSecondEditorAlsoDrawsTheFirstOnesDeviceCopy)
{
    const juce::Rectangle<int> bounds (4, 4, 150, 80);
    first.paint (bounds, 1.0f, 1, 5);
    second.paint (bounds, 1.0f, 1, 5);
    ASSERT_TRUE (first.cache.device.image.isValid());
    EXPECT_EQ (second.cache.device.image.getPixelData(), first.cache.device.image.getPixelData());

    // Once the store no longer holds the plate, an editor that needs a copy makes its own.
    const juce::Image kept = first.cache.device.image;
    EditorImageStores::getInstance()->plates().clear();
    second.cache = {};
    second.paint (bounds, 1.0f, 1, 5);
    EXPECT_NE (second.cache.device.image.getPixelData(), kept.getPixelData());
    EXPECT_TRUE (second.cache.device.image.isValid());
}

// The device copies kept beside a plate count in the store's bound, and a plate nobody draws any longer goes when the
// unused are given back, unless it was drawn at the last look-up: what a closing window showed last stays.
TEST_F (TwoEditors, TheDeviceCopiesCountInTheBoundAndWhatNobodyDrawsIsGivenBack)
{
    auto& store = EditorImageStores::getInstance()->plates();
    const juce::Rectangle<int> bounds (4, 4, 150, 80);
    first.paint (bounds, 1.0f, 1, 5);
    ASSERT_TRUE (first.cache.device.image.isValid());
    EXPECT_EQ (store.pixels(), pixelsOf (first.cache.image) + pixelsOf (first.cache.device.image));

    // The first editor closes; the second draws another plate, last of all, and closes too.
    first.cache = {};
    second.paint (bounds.withWidth (151), 1.0f, 1, 5);
    second.cache = {};
    ASSERT_EQ (store.size(), 2u);

    store.releaseUnused();
    EXPECT_EQ (store.size(), 1u);

    // The one left is the plate drawn last: drawing it renders nothing; the other one has to be rendered anew.
    second.paint (bounds.withWidth (151), 1.0f, 1, 5);
    EXPECT_EQ (store.size(), 1u);
    first.paint (bounds, 1.0f, 1, 5);
    EXPECT_EQ (store.size(), 2u);
}

TEST_F (TwoEditors, AChangeOfSizeScaleFinishOrStyleRendersAnew)
{
    const juce::Rectangle<int> bounds (4, 4, 150, 80);
    const auto* original = first.paint (bounds, 1.0f, 1, 5);

    const struct
    {
        const char* what;
        juce::Rectangle<int> bounds;
        float scale;
        int finish, style;
    } changes[] = {
        { "width", { 4, 4, 151, 80 }, 1.0f, 1, 5 },  { "height", { 4, 4, 150, 81 }, 1.0f, 1, 5 },
        { "scale", { 4, 4, 150, 80 }, 2.5f, 1, 5 },  { "finish", { 4, 4, 150, 80 }, 1.0f, 0, 5 },
        { "style", { 4, 4, 150, 80 }, 1.0f, 1, 17 },
    };
    size_t stored = 1;
    for (const auto& change : changes)
    {
        second.editor.cachedRenderScale = 0.0f;
        const auto* changed = second.paint (change.bounds, change.scale, change.finish, change.style);
        EXPECT_NE (changed, original) << change.what;
        EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), ++stored) << change.what;

        // The other editor keeps drawing the plate it had.
        EXPECT_EQ (first.paint (bounds, 1.0f, 1, 5), original) << change.what;
    }

    // A finish other than purple paints black: it is the black plate's key.
    second.paint (bounds, 1.0f, 2, 5);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), stored);
}

TEST_F (TwoEditors, TheSharedPlateHasThePixelsOfItsOwnRender)
{
    const juce::Rectangle<int> bounds (4, 4, 150, 80);
    first.paint (bounds, 1.0f, 0, 17);
    second.paint (bounds, 1.0f, 0, 17);
    const auto own = renderPlateImage (150, 80, 2.0f, 0, 17, { 45.0f, 6.4f }, 18.0f);
    const auto& shared = second.cache.image;
    ASSERT_EQ (shared.getBounds(), own.getBounds());
    for (const auto p : { juce::Point<int> (40, 40), juce::Point<int> (200, 120), juce::Point<int> (100, 230) })
        EXPECT_EQ (shared.getPixelAt (p.x, p.y).getARGB(), own.getPixelAt (p.x, p.y).getARGB()) << p.toString();
}

TEST (PlateShadows, APlateDrawnOverTheStoredShadowsHasThePixelsOfOneDrawnFromNothing)
{
    vorn::teska::EditorImageStores::getInstance()->renderedSets().clear();
    const auto fresh = renderPlateImage (160, 90, 2.0f, 1, 17, { 48.0f, 6.4f }, 18.0f);

    vorn::teska::EditorImageStores::getInstance()->renderedSets().clear();
    renderPlateImage (160, 90, 2.0f, 1, 5, { 48.0f, 6.4f }, 18.0f); // another plate of the size stores its shadows
    ASSERT_EQ (vorn::teska::EditorImageStores::getInstance()->renderedSets().size(), 1u);
    const auto overStored = renderPlateImage (160, 90, 2.0f, 1, 17, { 48.0f, 6.4f }, 18.0f);
    EXPECT_EQ (vorn::teska::EditorImageStores::getInstance()->renderedSets().size(), 1u);

    ASSERT_EQ (fresh.getBounds(), overStored.getBounds());
    int differing = 0;
    for (int y = 0; y < fresh.getHeight(); ++y)
        for (int x = 0; x < fresh.getWidth(); ++x)
            differing += fresh.getPixelAt (x, y) != overStored.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    // The stored shadows are never drawn over themselves.
    EXPECT_EQ (renderPlateImage (160, 90, 2.0f, 1, 17, { 48.0f, 6.4f }, 18.0f).getPixelAt (200, 150),
               fresh.getPixelAt (200, 150));
}

struct StoreBound : ::testing::Test
{
    StoreBound() { EditorImageStores::getInstance()->plates().clear(); }
    ~StoreBound() override { EditorImageStores::getInstance()->plates().clear(); }

    juce::Image get (int width, int pixelWidth, int pixelHeight = 1)
    {
        PlateKey key;
        key.width = width;
        return EditorImageStores::getInstance()->plates().get (key,
                                                               [&]
                                                               {
                                                                   ++renders;
                                                                   return juce::Image (juce::Image::ARGB, pixelWidth,
                                                                                       pixelHeight, true);
                                                               });
    }

    int renders = 0;
};

TEST_F (StoreBound, AtMostMaxImagesAreKeptTheNextMissEmptiesItFirst)
{
    const int bound = (int) PlateImageCache::maxImages;
    for (int i = 0; i < bound; ++i)
        get (i, 4);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), (size_t) bound);

    get (0, 4); // a hit renders nothing and keeps everything
    EXPECT_EQ (renders, bound);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), (size_t) bound);

    get (bound, 4);
    EXPECT_EQ (renders, bound + 1);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), 1u);
}

TEST_F (StoreBound, ImagesBeyondThePixelBudgetEmptyItToo)
{
    const int half = (int) (PlateImageCache::maxPixels / 2048) + 1; // a little over half the budget, 1024 high
    get (1, half, 1024);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), 1u);
    get (2, half, 1024);
    EXPECT_EQ (EditorImageStores::getInstance()->plates().size(), 1u);
    EXPECT_LE (EditorImageStores::getInstance()->plates().pixels(), PlateImageCache::maxPixels);

    // An image that still holds the evicted plate keeps it drawable.
    const auto kept = get (3, 8);
    get (4, half, 1024);
    EXPECT_TRUE (kept.isValid());
}

} // namespace
