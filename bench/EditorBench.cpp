// The cost of one full repaint of the product's editor at its design size (820 x 620), into an image of 1 and 2
// physical pixels per design pixel: warm (the editor has painted before), and the first paint of a new editor
// opened as the first of the process (nothing rendered yet), as a second one beside an open editor, and again after
// the previous one closed.

#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/ShadowCache.h"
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

/** Opens a new editor (untimed), times its first paint, and closes it again (untimed). */
void openAndPaint (benchmark::State& state, tape::TapeProcessor& processor, juce::Image& canvas, float scale)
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

/** Empties the process-wide stores of rendered images, as they are when the process opens its first editor. */
void forgetRenderedImages()
{
    vorn::teska::EditorImageStores::getInstance()->clear();
    vorn::teska::ShadowCache::getInstance()->clear();
}

void benchOpenFirst (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    tape::TapeProcessor processor;
    auto canvas = canvasFor (scale);

    for (auto _ : state)
    {
        state.PauseTiming();
        forgetRenderedImages();
        state.ResumeTiming();
        openAndPaint (state, processor, canvas, scale);
    }
}
BENCHMARK (benchOpenFirst)->Name ("editor/open_first_820x620")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void benchOpenSecond (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    tape::TapeProcessor first, second;
    auto canvas = canvasFor (scale);
    forgetRenderedImages();
    std::unique_ptr<juce::AudioProcessorEditor> open (first.createEditor());
    repaint (*open, canvas, scale);

    for (auto _ : state)
        openAndPaint (state, second, canvas, scale);
}
BENCHMARK (benchOpenSecond)->Name ("editor/open_second_820x620")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void benchReopen (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    tape::TapeProcessor processor;
    auto canvas = canvasFor (scale);
    forgetRenderedImages();
    {
        std::unique_ptr<juce::AudioProcessorEditor> closed (processor.createEditor());
        repaint (*closed, canvas, scale);
    }

    for (auto _ : state)
        openAndPaint (state, processor, canvas, scale);
}
BENCHMARK (benchReopen)->Name ("editor/open_again_820x620")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

} // namespace
