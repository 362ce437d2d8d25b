// Realtime factor of the whole plug-in (frame and tape engine) in stereo 512-sample host blocks, beside
// the bare JUCE oversampler round trip at the factor the wet path runs at, measured in the same run: the
// machine may be loaded, so the ratios are what to compare. Then the host blocks of a Mode switch, from
// the one it lands in until the crossfade is over, both ways: the worst of them over a block's real-time
// budget.

#include "support/ParameterProbe.h"
#include "tape/processor/TapeProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>
#include <string>

namespace
{

using testing_support::setRealValue;

constexpr int blockSize = 512;

struct Config
{
    const char* name;
    int mode;      // 0 Modern, 1 Vintage
    int quality;   // 0..4
    bool hot;      // +24 dB Input into 0 dBFS noise
    bool movement; // wow, flutter, drift and hiss on
    double sampleRate = 48000.0;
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
    { "Vintage hot 44.1 kHz", 1, 2, true, false, 44100.0 },
    { "Vintage hot 96 kHz", 1, 2, true, false, 96000.0 },
    { "Vintage hot 192 kHz", 1, 2, true, false, 192000.0 },
    { "all modulation and hiss", 0, 2, false, true },
};

/** The factor index the wet path runs at: Vintage never below 705 kHz (or 16x). */
int wetFactorIndex (const Config& config)
{
    if (config.mode == 0)
        return config.quality;

    int minimum = 4;
    while (minimum > 0 && std::ldexp (config.sampleRate, minimum - 1) >= 705000.0)
        --minimum;
    return std::max (config.quality, minimum);
}

juce::AudioBuffer<float> makeInput (bool hot, double sampleRate = 48000.0)
{
    juce::AudioBuffer<float> input (2, (int) sampleRate);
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

void recordFactor (benchmark::State& state, double audioSeconds)
{
    state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

void benchPlugin (benchmark::State& state, const Config& config)
{
    const double sampleRate = config.sampleRate;
    tape::TapeProcessor processor;
    setRealValue (processor, "mode", (float) config.mode);
    setRealValue (processor, "oversampling", (float) config.quality);
    if (config.hot)
        setRealValue (processor, "input", 24.0f);
    if (config.movement)
        for (const char* id : { "wow", "flutter", "drift", "hiss" })
            setRealValue (processor, id, 50.0f);

    processor.prepareToPlay (sampleRate, blockSize);
    const auto input = makeInput (config.hot, sampleRate);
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
    const double sampleRate = config.sampleRate;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    const int factor = wetFactorIndex (config);

    if (factor > 0)
    {
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            2, (size_t) factor, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        oversampler->initProcessing (64);
    }

    const auto input = makeInput (config.hot, sampleRate);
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

struct SwitchConfig
{
    const char* name;
    bool hot;
    int hostBlock;
};

const SwitchConfig switchConfigs[] = {
    { "Mode switch block, default drive, 64", false, 64 },
    { "Mode switch block, default drive, 512", false, 512 },
    { "Mode switch block, hot, 64", true, 64 },
    { "Mode switch block, hot, 512", true, 512 },
};

/** Modern to Vintage and back at 48 kHz; each iteration times every host block from the one a switch
    lands in until the crossfade is over and the idle path has stopped, both ways, and keeps the worst
    (the blocks in which a starting path catches up on its history among them). The switches do the same
    work every time, so the spread of the worst times is the machine's load: the counters are their
    median and their fastest over the block's real-time budget. */
void benchModeSwitchBlock (benchmark::State& state, const SwitchConfig& config)
{
    constexpr double sampleRate = 48000.0;
    tape::TapeProcessor processor;
    processor.setNonRealtime (true); // the settling between switches is no pause to the frame
    if (config.hot)
        setRealValue (processor, "input", 24.0f);

    processor.prepareToPlay (sampleRate, config.hostBlock);
    const auto input = makeInput (config.hot, sampleRate);
    juce::AudioBuffer<float> block (2, config.hostBlock);
    juce::MidiBuffer midi;
    int position = 0;

    auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, position, config.hostBlock);
        position = (position + config.hostBlock) % (input.getNumSamples() - config.hostBlock);

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    };

    // Long enough for a catch-up, the 30 ms crossfade and the idle path's stop.
    const int settleBlocks = (int) (0.1 * sampleRate) / config.hostBlock + 1;
    auto switchTo = [&] (float mode)
    {
        setRealValue (processor, "mode", mode);
        double worst = 0.0;
        for (int i = 0; i < settleBlocks; ++i)
            worst = std::max (worst, run());
        return worst;
    };

    for (int i = 0; i < settleBlocks; ++i)
        run();

    std::vector<double> times;

    for (auto _ : state)
    {
        const double worst = std::max (switchTo (1.0f), switchTo (0.0f));
        state.SetIterationTime (worst);
        times.push_back (worst);
    }

    std::sort (times.begin(), times.end());
    const double budget = config.hostBlock / sampleRate;
    state.counters["median_over_budget"] = times[times.size() / 2] / budget;
    state.counters["fastest_over_budget"] = times.front() / budget;
}

/** Keeps the realtime factors of one run so the closing table can set each beside its oversampler. */
class FactorReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> factors, subSteps;
    std::map<std::string, std::pair<double, double>> switchBlocks;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find ("x_realtime");
            if (counter != run.counters.end() && run.run_type == Run::RT_Iteration)
                factors[run.benchmark_name()] = counter->second.value;

            const auto median = run.counters.find ("median_over_budget");
            const auto fastest = run.counters.find ("fastest_over_budget");
            if (median != run.counters.end() && fastest != run.counters.end() && run.run_type == Run::RT_Iteration)
                switchBlocks[run.benchmark_name()] = { median->second.value, fastest->second.value };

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

    for (const auto& config : switchConfigs)
        benchmark::RegisterBenchmark ((std::string ("switch/") + config.name).c_str(), benchModeSwitchBlock, config)
            ->UseManualTime()
            ->Iterations (40);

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

    std::printf ("\n%-44s %12s %16s\n", "worst host block of a Mode switch, 48 kHz", "median/budget", "fastest/budget");
    for (const auto& config : switchConfigs)
        for (const auto& [name, times] : reporter.switchBlocks)
            if (name.rfind (std::string ("switch/") + config.name + "/", 0) == 0)
                std::printf ("%-44s %12.2f %16.2f\n", config.name, times.first, times.second);

    benchmark::Shutdown();
    return 0;
}
