// Realtime factor of the whole plug-in (frame and tape engine) in stereo 512-sample host blocks, beside
// the bare JUCE oversampler round trip at the factor the wet path runs at, the two timed block by block in
// turn: the machine may be loaded, so the ratios are what to compare. Then the host blocks of a Mode switch,
// from the one it lands in until the crossfade is over, both ways, at 44.1 to 192 kHz with blocks of 32, 64
// and 512: the worst of them over a block's real-time budget, beside the steady Vintage block and the worst
// of as long a stretch of it.

#include "support/ParameterProbe.h"
#include "tape/engine/CatchUpPace.h"
#include "tape/processor/TapeEngineProbe.h"
#include "tape/processor/TapeProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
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

/** The least factor index the Vintage path runs at, whatever the Quality: no less than 705 kHz, or 16x. */
int vintageMinimumIndex (double sampleRate)
{
    int minimum = 4;
    while (minimum > 0 && std::ldexp (sampleRate, minimum - 1) >= 705000.0)
        --minimum;
    return minimum;
}

/** The factor index the wet path runs at. */
int wetFactorIndex (const Config& config)
{
    return config.mode == 0 ? config.quality : std::max (config.quality, vintageMinimumIndex (config.sampleRate));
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

/** The input's level, as the legends give it: RMS and peak in dBFS over both channels. */
std::pair<double, double> inputLevelDb (bool hot)
{
    const auto input = makeInput (hot);
    double sum = 0.0, peak = 0.0;
    for (int c = 0; c < input.getNumChannels(); ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double x = input.getSample (c, i);
            sum += x * x;
            peak = std::max (peak, std::abs (x));
        }

    // To the tenth a table shows, without a "-0.0" for a full-scale peak.
    auto tenths = [] (double gain)
    {
        return std::round (200.0 * std::log10 (gain)) / 10.0 + 0.0;
    };
    return { tenths (std::sqrt (sum / (double) (input.getNumChannels() * input.getNumSamples()))), tenths (peak) };
}

/** What "hot" and "default drive" mean, for both tables. */
void printDrives()
{
    const auto [defaultRms, defaultPeak] = inputLevelDb (false);
    const auto [hotRms, hotPeak] = inputLevelDb (true);
    std::printf ("\n"
                 "default drive  Input at its default, +4 dB, on a mix of white and low-passed noise at %.1f dBFS\n"
                 "               RMS (peaks %.1f dBFS)\n"
                 "hot            Input at +24 dB, its maximum, on white noise at %.1f dBFS RMS (peaks %.1f dBFS):\n"
                 "               the tape driven hard, where the Vintage solver takes the most substeps\n",
                 defaultRms, defaultPeak, hotRms, hotPeak);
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
    double sampleRate;
    int hostBlock;
    bool hot;
    int quality = 2; // 4x
};

const double switchRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
const int switchBlockSizes[] = { 32, 64, 512 };

std::vector<SwitchConfig> makeSwitchConfigs()
{
    std::vector<SwitchConfig> result;
    for (const double rate : switchRates)
        for (const int block : switchBlockSizes)
            for (const bool hot : { false, true })
                result.push_back ({ rate, block, hot });

    // Where a steady Vintage block is itself close to its budget, or over it.
    result.push_back ({ 96000.0, 64, true, 4 });
    result.push_back ({ 192000.0, 64, true, 4 });
    return result;
}

std::string switchName (const SwitchConfig& config)
{
    char text[96];
    std::snprintf (text, sizeof (text), "%g kHz, %s, %d%s", config.sampleRate / 1000.0,
                   config.hot ? "hot" : "default drive", config.hostBlock, config.quality == 2 ? "" : ", 16x");
    return text;
}

/** The calling thread's CPU time: on a machine other builds share, a block's own work, without the time
    the thread waited for a core. */
double threadSeconds() noexcept
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

template <typename Work>
double threadSecondsFor (Work&& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

/** Whether the Mode switch under way is over: the crossfade at its end and the path switched from
    stopped. */
bool switchIsOver (const tape::TapeEngine& engine, int mode)
{
    const tape::TapeEngineProbe probe{ engine };
    return mode == 1 ? probe.vintageWeight() >= 1.0f && ! probe.modernActive()
                     : probe.vintageWeight() <= 0.0f && ! probe.vintageActive();
}

/** Modern to Vintage and back. Each iteration times every host block from the one a switch lands in until
    the crossfade is over and the path switched from has stopped, each way, and after the switch to Vintage
    as many steady Vintage blocks again: the worst of a switch is set beside the worst of as long a stretch
    of plain Vintage, which has the machine's hiccups too. The switches do the same work every time, so the
    spread over iterations is the machine's: the counters are medians and fastest over the block's
    real-time budget, in the thread's CPU time. */
void benchModeSwitchBlock (benchmark::State& state, const SwitchConfig& config)
{
    const double sampleRate = config.sampleRate;
    tape::TapeProcessor processor;
    processor.setNonRealtime (true); // the settling between switches is no pause to the frame
    if (config.hot)
        setRealValue (processor, "input", 24.0f);
    setRealValue (processor, "oversampling", (float) config.quality);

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

        return threadSecondsFor (
            [&]
            {
                processor.processBlock (block, midi);
                benchmark::DoNotOptimize (block.getReadPointer (0));
            });
    };

    // Modern long enough to fill the history a switch replays and to settle every ramp.
    const int settleBlocks = (int) (0.05 * sampleRate) / config.hostBlock + 2;
    const auto settle = [&]
    {
        for (int i = 0; i < settleBlocks; ++i)
            run();
    };

    // The blocks each switch takes, from an untimed pair of switches: the pace is a pure function of the
    // rate, the Quality and the block, so every later switch takes as many.
    const int longestSwitch = (int) (0.5 * sampleRate) / config.hostBlock;
    int switchBlocks[2]{};
    settle();
    for (const int mode : { 1, 0 })
    {
        setRealValue (processor, "mode", (float) mode);
        do
        {
            run();
            ++switchBlocks[mode];
        } while (! switchIsOver (processor.getEngine(), mode) && switchBlocks[mode] < longestSwitch);
    }
    settle();

    // Every block's time after each switch, run by run: [way][block][run]; and the steady Vintage blocks
    // after the switch to Vintage, [run][block].
    std::vector<std::vector<double>> profile[2];
    for (const int mode : { 0, 1 })
        profile[mode].resize ((size_t) switchBlocks[mode]);
    std::vector<std::vector<double>> steady;

    auto switchTo = [&] (int mode)
    {
        setRealValue (processor, "mode", (float) mode);
        double worst = 0.0;
        for (int i = 0; i < switchBlocks[mode]; ++i)
        {
            const double seconds = run();
            profile[mode][(size_t) i].push_back (seconds);
            worst = std::max (worst, seconds);
        }
        if (! switchIsOver (processor.getEngine(), mode))
            state.SkipWithError ("a switch took longer than the first one");
        return worst;
    };

    for (auto _ : state)
    {
        double worst = switchTo (1);
        steady.emplace_back();
        steady.back().reserve ((size_t) switchBlocks[1]);
        for (int i = 0; i < switchBlocks[1]; ++i)
            steady.back().push_back (run());

        worst = std::max (worst, switchTo (0));
        settle();
        state.SetIterationTime (worst);
    }

    // Each way: the worst block of each run; and the median and the worst of its steady blocks.
    const size_t runs = steady.size();
    std::vector<double> toVintage (runs), toModern (runs), worstBoth (runs), steadyMedians (runs), steadyWorst (runs);
    for (size_t r = 0; r < runs; ++r)
    {
        for (const auto& blockTimes : profile[1])
            toVintage[r] = std::max (toVintage[r], blockTimes[r]);
        for (const auto& blockTimes : profile[0])
            toModern[r] = std::max (toModern[r], blockTimes[r]);
        worstBoth[r] = std::max (toVintage[r], toModern[r]);
        steadyMedians[r] = medianOf (steady[r]);
        steadyWorst[r] = *std::max_element (steady[r].begin(), steady[r].end());
    }

    // The worst of the blocks' medians over the runs: what the switch's own work costs, with the load's
    // passing hiccups left out.
    double typicalWorst = 0.0;
    for (const auto& way : profile)
        for (const auto& blockTimes : way)
            typicalWorst = std::max (typicalWorst, medianOf (blockTimes));

    const double budget = config.hostBlock / sampleRate;
    state.counters["median_over_budget"] = medianOf (worstBoth) / budget;
    state.counters["fastest_over_budget"] = fastestOf (worstBoth) / budget;
    state.counters["typical_over_budget"] = typicalWorst / budget;
    state.counters["to_vintage_over_budget"] = medianOf (toVintage) / budget;
    state.counters["to_modern_over_budget"] = medianOf (toModern) / budget;
    state.counters["steady_vintage_over_budget"] = medianOf (steadyMedians) / budget;
    state.counters["steady_worst_over_budget"] = medianOf (steadyWorst) / budget;
    state.counters["switch_ms_to_vintage"] = 1000.0 * switchBlocks[1] * budget;
    state.counters["switch_ms_to_modern"] = 1000.0 * switchBlocks[0] * budget;
}

/** One plug-in row of the closing table, from the counters of its run. */
struct PluginRow
{
    double factor = 0.0, bareFactor = 0.0, ratioOfMedians = 0.0, ratioOfFastest = 0.0;
    double subStepsPerStep = -1.0; // below 0: not a Vintage row
};

/** One Mode switch row of the closing table: the worst blocks over the budget, both ways and each way,
    and the steady Vintage block. */
struct SwitchRow
{
    double median = 0.0, fastest = 0.0, typical = 0.0, toVintage = 0.0, toModern = 0.0, steadyVintage = 0.0;
    double steadyWorst = 0.0, toVintageMs = 0.0, toModernMs = 0.0;
};

/** Keeps the plug-in rows and the Mode switch blocks of one run for the closing tables. */
class FactorReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    std::map<std::string, PluginRow> pluginRows;
    std::map<std::string, SwitchRow> switchRows;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration)
                continue;

            if (run.counters.count ("steady_vintage_over_budget") != 0)
            {
                const auto& counters = run.counters;
                switchRows[withoutTimeSuffix (run.benchmark_name())] = {
                    counters.at ("median_over_budget").value,       counters.at ("fastest_over_budget").value,
                    counters.at ("typical_over_budget").value,      counters.at ("to_vintage_over_budget").value,
                    counters.at ("to_modern_over_budget").value,    counters.at ("steady_vintage_over_budget").value,
                    counters.at ("steady_worst_over_budget").value, counters.at ("switch_ms_to_vintage").value,
                    counters.at ("switch_ms_to_modern").value
                };
            }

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
    std::printf (
        "\n"
        "x realtime           seconds of audio per second, from the median block time: higher is better,\n"
        "                     at least 1.0 to keep up in real time\n"
        "bare oversampler     the same for JUCE's oversampler round trip alone at the row's factor\n"
        "ratio                the plug-in's median block time over the bare oversampler's, timed side by\n"
        "                     side so a busy machine moves it little: lower is better, compare it between\n"
        "                     runs (Off has no oversampler, so there it says little)\n"
        "fastest              the same ratio from the fastest block times\n"
        "hysteresis substeps  the Vintage solver's substeps per step: 1.00 is the least work\n"
        "Rows at the default drive unless named hot, at 48 kHz unless named; \"all modulation and hiss\"\n"
        "has Wow, Flutter, Drift and Hiss at 50%%. Vintage runs its saturation at no less than 705 kHz,\n"
        "whatever the Quality: at %gx at 44.1 and 48 kHz, %gx at 96 kHz, %gx at 192 kHz. So \"Vintage 4x\"\n"
        "and \"Vintage 16x\" both run at 16x and show the same figures; Quality above that minimum costs more.\n",
        std::ldexp (1.0, vintageMinimumIndex (48000.0)), std::ldexp (1.0, vintageMinimumIndex (96000.0)),
        std::ldexp (1.0, vintageMinimumIndex (192000.0)));
}

/** The wait from a switch until its crossfade starts, in ms, as the engine paces it. */
std::pair<double, double> waitsMs (const SwitchConfig& config)
{
    tape::CatchUpPace pace;
    pace.prepare (config.sampleRate, config.quality,
                  std::max (config.quality, vintageMinimumIndex (config.sampleRate)));

    const int chunk = std::min (config.hostBlock, tape::maxChunk);
    return { 1000.0 * pace.vintageWaitSamples (chunk) / config.sampleRate,
             1000.0 * pace.modernWaitSamples (chunk) / config.sampleRate };
}

/** The worst host block of a Mode switch at each rate, block size and drive, beside the steady Vintage
    block at the same rate (a switch cannot be cheaper than its steady blocks), the waits before the
    crossfades and how long each switch lasts. */
void printSwitchTable (const FactorReporter& reporter, const std::vector<SwitchConfig>& switchConfigs)
{
    std::printf ("\nworst host block of a Mode switch, both ways, Quality 4x unless named, over the block's budget"
                 " in the thread's CPU time\n");
    std::printf ("%-26s %7s %8s %8s %8s %8s %8s %8s %14s %16s  %s\n", "rate, drive, block", "median", "fastest",
                 "typical", "to Vint", "to Mod", "steady V", "worst V", "wait V/M, ms", "switch V/M, ms", "note");
    for (const auto& config : switchConfigs)
    {
        const auto found = reporter.switchRows.find ("switch/" + switchName (config) + "/iterations:40");
        if (found == reporter.switchRows.end())
            continue;

        const auto& row = found->second;
        const auto waits = waitsMs (config);
        const char* note = row.steadyVintage > 1.0 ? "  a steady Vintage block is over its budget"
                           : row.typical > 1.0     ? "  both paths together are over the budget"
                           : row.steadyWorst > 1.0 ? "  so is the worst of as long a steady Vintage stretch"
                                                   : "";
        std::printf ("%-26s %7.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %7.1f/%-6.1f %8.1f/%-7.1f%s\n",
                     switchName (config).c_str(), row.median, row.fastest, row.typical, row.toVintage, row.toModern,
                     row.steadyVintage, row.steadyWorst, waits.first, waits.second, row.toVintageMs, row.toModernMs,
                     row.median > 1.0 ? note : "");
    }
    std::printf ("(median and fastest over the runs of each run's worst block, from the block a switch lands in\n"
                 " until its crossfade is over and the path switched from has stopped; typical: the worst of the\n"
                 " blocks' medians over the runs, the switch's own cost without the load's hiccups; to Vintage and\n"
                 " to Modern: the median worst block each way; steady V: the median Vintage block after the switch,\n"
                 " worst V: the median worst of as many steady Vintage blocks as the switch to Vintage takes, what\n"
                 " the machine's hiccups do to blocks with no switch in them; each figure is a block's time over its\n"
                 " real-time budget: at most 1.0 is within the budget, and lower is better)\n"
                 "wait V/M    the wait from a switch until its crossfade starts, to Vintage / to Modern, in ms: the\n"
                 "            path that starts replays its last 512 input samples first, at a pace that the rate,\n"
                 "            the Quality and the block size fix, the same on every machine\n"
                 "switch V/M  how long a switch lasts, to Vintage / to Modern, in ms: from the block it lands in\n"
                 "            until the crossfade is over and the path switched from has stopped\n"
                 "note        only where the median is over 1.0, and why: a steady Vintage block alone is over its\n"
                 "            budget; or both paths together are (typical over 1.0); or the worst of as long a\n"
                 "            steady Vintage stretch is over it too, the machine's hiccups rather than the switch\n"
                 "hot, default drive  as defined above the first table\n");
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

    const auto switchConfigs = makeSwitchConfigs();
    for (const auto& config : switchConfigs)
        benchmark::RegisterBenchmark (("switch/" + switchName (config)).c_str(), benchModeSwitchBlock, config)
            ->UseManualTime()
            ->Iterations (40);

    benchmark::Initialize (&argc, argv);
    // A reporter of one's own does not follow --benchmark_color: colour only on a terminal, never in a file.
    FactorReporter reporter (isatty (fileno (stdout)) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                           : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks (&reporter);

    printDrives();
    printPluginTable (reporter);

    printSwitchTable (reporter, switchConfigs);
    std::printf ("\n"
                 "The plate/, editor/ and tape_editor/ rows at the top: the time of one paint or display frame;\n"
                 "lower is better, and a display frame at 60 Hz lasts 16.7 ms.\n");

    benchmark::Shutdown();
    return 0;
}
