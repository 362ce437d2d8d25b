// The cost of one teska plate of the tape editor's size (696 x 150) at render scale 2: rendering its bitmap with
// the finish texture from nothing, rendering it over the stored shadows of a plate of its size (the tape editor's
// second plate), its finish texture alone, and drawing it from its cache as every repaint does.

#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/FinishTexture.h"
#include "framework/editor/teska/PlateRenderer.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int plateWidth = 696;
constexpr int plateHeight = 150;

void benchPlateRender (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        vorn::teska::EditorImageStores::getInstance()->renderedSets().clear();
        state.ResumeTiming();

        auto image = vorn::teska::renderPlateImage (plateWidth, plateHeight, 2.0f, 1, 5,
                                                    { 0.3f * (float) plateWidth, 6.4f }, 18.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (benchPlateRender)->Name ("plate/render_696x150_scale2")->Unit (benchmark::kMillisecond);

void benchPlateRenderOverStoredShadows (benchmark::State& state)
{
    vorn::teska::renderPlateImage (plateWidth, plateHeight, 2.0f, 1, 17, { 0.3f * (float) plateWidth, 6.4f }, 18.0f);

    for (auto _ : state)
    {
        auto image = vorn::teska::renderPlateImage (plateWidth, plateHeight, 2.0f, 1, 5,
                                                    { 0.3f * (float) plateWidth, 6.4f }, 18.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (benchPlateRenderOverStoredShadows)
    ->Name ("plate/render_696x150_scale2_shadows_stored")
    ->Unit (benchmark::kMillisecond);

void benchFinishTexture (benchmark::State& state)
{
    // The plate's face: its design size less the bevel, at 1.6 image pixels per design unit.
    const float w = (float) plateWidth / 0.8f - 6.0f, h = (float) plateHeight / 0.8f - 6.0f, s = 1.6f;
    juce::Image texture (juce::Image::RGB, juce::roundToInt (w * s), juce::roundToInt (h * s), false);

    for (auto _ : state)
    {
        uint32_t seed = 1234567u;
        vorn::paintFinishTexture (texture, w, h, s, vorn::teska::Finish::purple, seed);
        benchmark::DoNotOptimize (texture.getPixelData());
    }
}
BENCHMARK (benchFinishTexture)->Name ("plate/finish_texture_696x150_scale2")->Unit (benchmark::kMillisecond);

void benchPlateFromCache (benchmark::State& state)
{
    juce::Component editor, plates;
    editor.setBounds (0, 0, 820, 620);
    editor.addChildComponent (plates);
    plates.setBounds (editor.getLocalBounds());

    vorn::teska::PlateCache cache;
    juce::Image canvas (juce::Image::ARGB, 1640, 1240, true);
    const juce::Rectangle<int> bounds (22, 32, plateWidth, plateHeight);

    const auto draw = [&]
    {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        vorn::teska::drawPlate (cache, g, plates, bounds, 1, 5);
    };
    draw(); // warm the cache

    for (auto _ : state)
        draw();
}
BENCHMARK (benchPlateFromCache)->Name ("plate/draw_cached_696x150_scale2")->Unit (benchmark::kMicrosecond);

} // namespace
