// Realtime factor of the whole plug-in (frame and tape engine) in stereo 512-sample host blocks, beside
// the bare JUCE oversampler round trip at the factor the wet path runs at, the two timed block by block in
// turn: the machine may be loaded, so the ratios are what to compare. Then the host blocks of a Mode switch,
// from the one it lands in until the crossfade is over, both ways: the worst of them over a block's
// real-time budget.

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
#include <unistd.h>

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

/** The whole plug-in set up as a configuration asks, fed its input block after block. */
class PluginUnderTest
{
public:
    explicit PluginUnderTest (const Config& config) : input (makeInput (config.hot, config.sampleRate))
    {
        setRealValue (processor, "mode", (float) config.mode);
        setRealValue (processor, "oversampling", (float) config.quality);
        if (config.hot)
            setRealValue (processor, "input", 24.0f);
        if (config.movement)
            for (const char* id : { "wow", "flutter", "drift", "hiss" })
                setRealValue (processor, id, 50.0f);

        processor.prepareToPlay (config.sampleRate, blockSize);
    }

    void processNextBlock()
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, position, blockSize);
        position = (position + blockSize) % (input.getNumSamples() - blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const tape::TapeEngine& getEngine() const noexcept { return processor.getEngine(); }

private:
    tape::TapeProcessor processor;
    const juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> block{ 2, blockSize };
    juce::MidiBuffer midi;
    int position = 0;
};

/** The same work the wet path's resampling does, on its own: 512-sample host blocks in chunks of 64
    through a bare JUCE oversampler at the factor the wet path runs at. */
class BareRoundTrip
{
public:
    explicit BareRoundTrip (const Config& config) : input (makeInput (config.hot, config.sampleRate))
    {
        if (const int factor = wetFactorIndex (config); factor > 0)
        {
            oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
                2, (size_t) factor, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
            oversampler->initProcessing (64);
        }
    }

    void processBlock()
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
    }

private:
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    const juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> block{ 2, blockSize };
};

template <typename Work>
double secondsFor (Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

double medianOf (std::vector<double> times)
{
    const auto middle = times.begin() + (std::ptrdiff_t) (times.size() / 2);
    std::nth_element (times.begin(), middle, times.end());
    return *middle;
}

double fastestOf (const std::vector<double>& times)
{
    return *std::min_element (times.begin(), times.end());
}

/** The plug-in and its bare oversampler round trip, one block each in turn (which goes first alternates),
    so that both see the same load on a shared machine. The counters compare them by the median and by
    the fastest of their block times: a passing load moves neither much, so one run's ratio means what
    another's does. The benchmark's own time is the plug-in's. */
void benchPlugin (benchmark::State& state, const Config& config)
{
    PluginUnderTest plugin (config);
    BareRoundTrip bare (config);
    std::vector<double> pluginTimes, bareTimes;
    pluginTimes.reserve (1u << 16);
    bareTimes.reserve (1u << 16);

    for (auto _ : state)
    {
        const bool bareFirst = (pluginTimes.size() & 1) != 0;
        if (bareFirst)
            bareTimes.push_back (secondsFor ([&] { bare.processBlock(); }));

        const double pluginSeconds = secondsFor ([&] { plugin.processNextBlock(); });
        pluginTimes.push_back (pluginSeconds);
        state.SetIterationTime (pluginSeconds);

        if (! bareFirst)
            bareTimes.push_back (secondsFor ([&] { bare.processBlock(); }));
    }

    const double blockSeconds = blockSize / config.sampleRate;
    const double pluginMedian = medianOf (pluginTimes), bareMedian = medianOf (bareTimes);
    state.counters["x_realtime"] = blockSeconds / pluginMedian;
    state.counters["bare_x_realtime"] = blockSeconds / bareMedian;
    state.counters["ratio_of_medians"] = pluginMedian / bareMedian;
    state.counters["ratio_of_fastest"] = fastestOf (pluginTimes) / fastestOf (bareTimes);

    if (config.mode == 1)
    {
        const auto& engine = plugin.getEngine();
        const auto steps = (double) engine.getHysteresisSteps();
        state.counters["substeps_per_step"] = steps > 0.0 ? (double) engine.getHysteresisSubSteps() / steps : 0.0;
    }
}

/** The bare round trip alone, at its own pace. */
void benchBareOversampler (benchmark::State& state, const Config& config)
{
    BareRoundTrip bare (config);
    double audioSeconds = 0.0;

    for (auto _ : state)
    {
        bare.processBlock();
        audioSeconds += blockSize / config.sampleRate;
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

        return secondsFor (
            [&]
            {
                processor.processBlock (block, midi);
                benchmark::DoNotOptimize (block.getReadPointer (0));
            });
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

/** One plug-in row of the closing table, from the counters of its run. */
struct PluginRow
{
    double factor = 0.0, bareFactor = 0.0, ratioOfMedians = 0.0, ratioOfFastest = 0.0;
    double subStepsPerStep = -1.0; // below 0: not a Vintage row
};

/** Keeps the plug-in rows and the Mode switch blocks of one run for the closing tables. */
class FactorReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    std::map<std::string, PluginRow> pluginRows;
    std::map<std::string, std::pair<double, double>> switchBlocks;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration)
                continue;

            const auto median = run.counters.find ("median_over_budget");
            const auto fastest = run.counters.find ("fastest_over_budget");
            if (median != run.counters.end() && fastest != run.counters.end())
                switchBlocks[run.benchmark_name()] = { median->second.value, fastest->second.value };

            if (run.counters.count ("ratio_of_medians") != 0)
                pluginRows[withoutTimeSuffix (run.benchmark_name())] = rowFrom (run.counters);
        }

        ConsoleReporter::ReportRuns (runs);
    }

private:
    static std::string withoutTimeSuffix (const std::string& name)
    {
        const std::string suffix = "/manual_time";
        const bool suffixed =
            name.size() >= suffix.size() && name.compare (name.size() - suffix.size(), suffix.size(), suffix) == 0;
        return suffixed ? name.substr (0, name.size() - suffix.size()) : name;
    }

    static PluginRow rowFrom (const benchmark::UserCounters& counters)
    {
        PluginRow row;
        row.factor = counters.at ("x_realtime").value;
        row.bareFactor = counters.at ("bare_x_realtime").value;
        row.ratioOfMedians = counters.at ("ratio_of_medians").value;
        row.ratioOfFastest = counters.at ("ratio_of_fastest").value;
        if (const auto steps = counters.find ("substeps_per_step"); steps != counters.end())
            row.subStepsPerStep = steps->second.value;
        return row;
    }
};

/** Each configuration's plug-in beside its bare oversampler round trip, both timed in the same loop. */
void printPluginTable (const FactorReporter& reporter)
{
    std::printf ("\n%-28s %12s %16s %8s %10s %18s\n", "configuration", "x realtime", "bare oversampler", "ratio",
                 "fastest", "hysteresis substeps");
    for (const auto& config : configs)
    {
        const auto found = reporter.pluginRows.find (std::string ("plugin/") + config.name);
        if (found == reporter.pluginRows.end())
            continue;

        const auto& row = found->second;
        std::printf ("%-28s %12.1f %16.1f %8.2f %10.2f", config.name, row.factor, row.bareFactor, row.ratioOfMedians,
                     row.ratioOfFastest);
        if (row.subStepsPerStep >= 0.0)
            std::printf (" %18.2f", row.subStepsPerStep);
        std::printf ("\n");
    }
    std::printf ("\n"
                 "x realtime           seconds of audio per second, from the median block time: higher is better,\n"
                 "                     at least 1.0 to keep up in real time\n"
                 "bare oversampler     the same for JUCE's oversampler round trip alone at the row's factor\n"
                 "ratio                the plug-in's median block time over the bare oversampler's, timed side by\n"
                 "                     side so a busy machine moves it little: lower is better, compare it between\n"
                 "                     runs (Off has no oversampler, so there it says little)\n"
                 "fastest              the same ratio from the fastest block times\n"
                 "hysteresis substeps  the Vintage solver's substeps per step: 1.00 is the least work\n");
}

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    for (const auto& config : configs)
    {
        benchmark::RegisterBenchmark ((std::string ("plugin/") + config.name).c_str(), benchPlugin, config)
            ->UseManualTime();
        benchmark::RegisterBenchmark ((std::string ("oversampler/") + config.name).c_str(), benchBareOversampler,
                                      config);
    }

    for (const auto& config : switchConfigs)
        benchmark::RegisterBenchmark ((std::string ("switch/") + config.name).c_str(), benchModeSwitchBlock, config)
            ->UseManualTime()
            ->Iterations (40);

    benchmark::Initialize (&argc, argv);
    // A reporter of one's own does not follow --benchmark_color: colour only on a terminal, never in a file.
    FactorReporter reporter (isatty (fileno (stdout)) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                           : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks (&reporter);

    printPluginTable (reporter);

    std::printf ("\n%-44s %12s %16s\n", "worst host block of a Mode switch, 48 kHz", "median/budget", "fastest/budget");
    for (const auto& config : switchConfigs)
        for (const auto& [name, times] : reporter.switchBlocks)
            if (name.rfind (std::string ("switch/") + config.name + "/", 0) == 0)
                std::printf ("%-44s %12.2f %16.2f\n", config.name, times.first, times.second);
    std::printf ("\n"
                 "median/budget        the slowest host block of a switch over the block's length in time, the\n"
                 "fastest/budget       median and the fastest of 40 rounds of Modern to Vintage and back; at most\n"
                 "                     1.0 is within the block's real-time budget, and lower is better\n"
                 "\n"
                 "The plate/, editor/ and tape_editor/ rows at the top: the time of one paint or display frame;\n"
                 "lower is better, and a display frame at 60 Hz lasts 16.7 ms.\n");

    benchmark::Shutdown();
    return 0;
}
