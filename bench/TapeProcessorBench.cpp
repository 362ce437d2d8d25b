// Realtime factor of the whole plug-in (frame and tape engine) at 48 kHz stereo in 512-sample host
// blocks, beside the bare JUCE oversampler round trip at the same factor.

#include "tape/processor/TapeProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Config
{
    const char* name;
    int mode;      // 0 Modern, 1 Vintage
    int quality;   // 0..4
    bool hot;      // +24 dB Input into 0 dBFS noise
    bool movement; // wow, flutter, drift and hiss on
};

const Config configs[] = {
    { "defaults (Modern 4x)", 0, 2, false, false },
    { "Modern Off", 0, 0, false, false },
    { "Modern 2x", 0, 1, false, false },
    { "Modern 16x", 0, 4, false, false },
    { "Vintage 4x", 1, 2, false, false },
    { "Vintage 4x hot", 1, 2, true, false },
    { "Vintage 16x", 1, 4, false, false },
    { "Vintage 16x hot", 1, 4, true, false },
    { "all modulation and hiss", 0, 2, false, true },
};

juce::AudioBuffer<float> makeInput (bool hot)
{
    juce::AudioBuffer<float> input (2, 48000);
    juce::Random random (42);
    const float level = hot ? 1.0f : 0.125f;
    float low[2]{};

    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
        {
            const float white = random.nextFloat() * 2.0f - 1.0f;
            low[c] += 0.1f * (white - low[c]);
            input.setSample (c, i, level * (hot ? white : 0.5f * white + 2.0f * low[c]));
        }

    return input;
}

void setReal (tape::TapeProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void recordFactor (benchmark::State& state, double audioSeconds)
{
    state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

void benchPlugin (benchmark::State& state, const Config& config)
{
    tape::TapeProcessor processor;
    setReal (processor, "mode", (float) config.mode);
    setReal (processor, "oversampling", (float) config.quality);
    if (config.hot)
        setReal (processor, "input", 24.0f);
    if (config.movement)
        for (const char* id : { "wow", "flutter", "drift", "hiss" })
            setReal (processor, id, 50.0f);

    processor.prepareToPlay (sampleRate, blockSize);
    const auto input = makeInput (config.hot);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    double audioSeconds = 0.0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, position, blockSize);
        position = (position + blockSize) % (input.getNumSamples() - blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        audioSeconds += blockSize / sampleRate;
    }

    recordFactor (state, audioSeconds);

    if (config.mode == 1)
    {
        const auto& engine = processor.getEngine();
        const auto steps = (double) engine.getHysteresisSteps();
        state.counters["substeps_per_step"] = steps > 0.0 ? (double) engine.getHysteresisSubSteps() / steps : 0.0;
    }
}

void benchBareOversampler (benchmark::State& state, const Config& config)
{
    // The same work the wet path's resampling does: 512-sample host blocks in chunks of 64.
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    const int factor = config.mode == 1 ? 4 : config.quality;

    if (factor > 0)
    {
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            2, (size_t) factor, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        oversampler->initProcessing (64);
    }

    const auto input = makeInput (config.hot);
    juce::AudioBuffer<float> block (2, blockSize);
    double audioSeconds = 0.0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, 0, blockSize);

        if (oversampler != nullptr)
            for (int offset = 0; offset < blockSize; offset += 64)
            {
                juce::dsp::AudioBlock<float> chunk (block.getArrayOfWritePointers(), 2, (size_t) offset, 64);
                oversampler->processSamplesUp (chunk);
                oversampler->processSamplesDown (chunk);
            }

        benchmark::DoNotOptimize (block.getReadPointer (0));
        audioSeconds += blockSize / sampleRate;
    }

    recordFactor (state, audioSeconds);
}

/** Keeps the realtime factors of one run so the closing table can set each beside its oversampler. */
class FactorReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> factors, subSteps;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find ("x_realtime");
            if (counter != run.counters.end() && run.run_type == Run::RT_Iteration)
                factors[run.benchmark_name()] = counter->second.value;

            const auto steps = run.counters.find ("substeps_per_step");
            if (steps != run.counters.end() && run.run_type == Run::RT_Iteration)
                subSteps[run.benchmark_name()] = steps->second.value;
        }

        ConsoleReporter::ReportRuns (runs);
    }
};

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    for (const auto& config : configs)
    {
        benchmark::RegisterBenchmark ((std::string ("plugin/") + config.name).c_str(), benchPlugin, config);
        benchmark::RegisterBenchmark ((std::string ("oversampler/") + config.name).c_str(), benchBareOversampler,
                                      config);
    }

    benchmark::Initialize (&argc, argv);
    FactorReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    std::printf ("\n%-28s %14s %16s %8s %18s\n", "configuration", "x realtime", "bare oversampler", "ratio",
                 "hysteresis substeps");
    for (const auto& config : configs)
    {
        const auto plugin = reporter.factors.find (std::string ("plugin/") + config.name);
        const auto bare = reporter.factors.find (std::string ("oversampler/") + config.name);
        if (plugin == reporter.factors.end() || bare == reporter.factors.end())
            continue;

        const auto steps = reporter.subSteps.find (std::string ("plugin/") + config.name);
        std::printf ("%-28s %14.1f %16.1f %8.1f", config.name, plugin->second, bare->second,
                     bare->second / plugin->second);
        if (steps != reporter.subSteps.end())
            std::printf (" %18.2f", steps->second);
        std::printf ("\n");
    }

    benchmark::Shutdown();
    return 0;
}
