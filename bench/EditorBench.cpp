// The cost of one full repaint of the product's editor at its design size (820 x 620), into an image of 1 and 2
// physical pixels per design pixel: warm (the editor has painted before) and cold (a new editor's first paint).

#include "tape/processor/TapeProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

void repaint (juce::Component& editor, juce::Image& canvas, float scale)
{
    juce::Graphics g (canvas);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paintEntireComponent (g, true);
}

juce::Image canvasFor (float scale)
{
    return { juce::Image::ARGB, juce::roundToInt (820 * scale), juce::roundToInt (620 * scale), true };
}

void benchWarmRepaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    tape::TapeProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto canvas = canvasFor (scale);
    repaint (*editor, canvas, scale);

    for (auto _ : state)
    {
        repaint (*editor, canvas, scale);
        benchmark::DoNotOptimize (canvas.getPixelData());
    }
}
BENCHMARK (benchWarmRepaint)->Name ("editor/repaint_warm_820x620")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void benchColdRepaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    tape::TapeProcessor processor;
    auto canvas = canvasFor (scale);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        state.ResumeTiming();

        repaint (*editor, canvas, scale);
        benchmark::DoNotOptimize (canvas.getPixelData());

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (benchColdRepaint)->Name ("editor/repaint_cold_820x620")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

} // namespace
