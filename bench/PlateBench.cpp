// The cost of one teska plate of the tape editor's size (696 x 150) at render scale 2: rendering its bitmap with
// the finish texture, and drawing it from its cache as every repaint does.

#include "framework/editor/PlateRenderer.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int plateWidth = 696;
constexpr int plateHeight = 150;

void benchPlateRender (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto image = vorn::teska::renderPlateImage (plateWidth, plateHeight, 2.0f, 1, 5,
                                                    { 0.3f * (float) plateWidth, 6.4f }, 18.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (benchPlateRender)->Name ("plate/render_696x150_scale2")->Unit (benchmark::kMillisecond);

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
