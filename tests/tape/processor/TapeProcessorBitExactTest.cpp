// The tape processor's output, bit for bit, for a fixed set of signals and settings.
//
// Each case runs a deterministic input through the whole processor (frame and engine) and hashes the
// bit pattern of every output sample. A refactoring or a speed-up must leave every hash as it is; a change
// that means to alter the sound records new hashes, which the failure message prints.

#include "support/ManualClock.h"
#include "support/ParameterProbe.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{

// The input shapes a case can choose; makeSignal turns each into a two-channel buffer of the same
// length at any rate.
enum class Signal
{
    noise,
    sines,
    silenceThenNoise
};

// A setting applied before prepareToPlay, given as the plain value setRealValue takes, such as 50
// for Mix, not a 0..1 one.
struct ParameterValue
{
    const char* id;
    float value;
};

/** A parameter change before block `block` is processed. */
struct Event
{
    // Counted from 0 over the run's blocks; an event whose block is at or past the run's block
    // count never fires.
    int block;
    const char* id;
    float value;
};

// One row of the table: the expected hash at each rate, then the frame's two switches and the
// channel count, which default to off, off and stereo so most rows stop after the hashes.
struct Case
{
    const char* name;
    Signal signal;
    int blockSize;
    std::vector<ParameterValue> settings;
    std::vector<Event> events;
    std::uint64_t hash44k, hash96k;
    bool levelMatch = false, delta = false;
    int numChannels = 2;
};

/** 64-bit FNV-1a over the bit patterns of the samples, so -0, NaN payloads and the last ulp all count. */
class SampleHash
{
public:
    // Feeds the sample's four bytes, lowest first whatever the machine's byte order, into FNV-1a:
    // each byte is xored into the state and the state multiplied by the 64-bit FNV prime. memcpy
    // reads the bit pattern without a type-punning cast.
    void add (float sample) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &sample, sizeof (bits));

        for (int byte = 0; byte < 4; ++byte)
        {
            state ^= (bits >> (8 * byte)) & 0xffu;
            state *= 0x100000001b3ull;
        }
    }

    std::uint64_t value() const noexcept { return state; }

private:
    // The FNV-1a 64-bit offset basis, which is also the hash of a run with no samples.
    std::uint64_t state = 0xcbf29ce484222325ull;
};

/** White noise from a fixed 32-bit LCG, in -0.5..0.5: independent of any library's random numbers. */
class Noise
{
public:
    explicit Noise (std::uint32_t seed) : state (seed) {}

    // The state wraps modulo 2^32 as unsigned arithmetic does; its top 24 bits range 0..16777215,
    // times 1/16777216 that is 0 to just under 1, and less 0.5 it is -0.5 to just under 0.5.
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    }

private:
    std::uint32_t state;
};

/** The input of one case, channel by channel, in whole blocks. */
juce::AudioBuffer<float> makeSignal (Signal signal, double sampleRate, int numSamples)
{
    juce::AudioBuffer<float> input (2, numSamples);
    // A seed per channel, so left and right differ; a generator only steps where a noise sample is
    // drawn, so in silenceThenNoise its sequence starts at the noise's onset.
    Noise noise[2] = { Noise (12345u), Noise (67890u) };

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // Time comes from the sample index, so both rates cover the same stretch of the tones,
            // the higher one with more samples.
            const double t = i / sampleRate;
            const double w = juce::MathConstants<double>::twoPi * t;
            float x = 0.0f;

            switch (signal)
            {
            case Signal::noise:
                x = noise[c].next();
                break;
            case Signal::sines:
                // A 110 Hz tone at 0.6 plus a 5300 Hz tone at 0.25, the high one shifted by c
                // radians so the right channel is not a copy of the left.
                x = (float) (0.6 * std::sin (110.0 * w) + 0.25 * std::sin (5300.0 * w + c));
                break;
            case Signal::silenceThenNoise:
                // The first third is exact zeros: 51 blocks of 512 at 44.1 kHz are 26112 samples,
                // so samples 0..8703 are silent, then noise at 0.7 times the generator's range.
                x = i < numSamples / 3 ? 0.0f : 0.7f * noise[c].next();
                break;
            }

            input.setSample (c, i, x);
        }

    return input;
}

/** With QUARN_BITEXACT_WRITE set to a folder, each case also writes its raw output there; with
    QUARN_BITEXACT_COMPARE set to such a folder, it prints the largest difference from the stored run
    in dBFS. A speed-up that is allowed to change the rounding states its difference this way. */
juce::File outputFileFor (const char* variable, const Case& testCase, double sampleRate)
{
    // An unset or empty variable gives the default File, which writeOrCompare reads as switched
    // off.
    const auto folder = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (folder.isEmpty())
        return {};

    // Only ASCII letters and digits are kept, so "Mix 50 %, Vintage" at 44100 Hz becomes
    // Mix50Vintage_44100.f32.
    const auto name = juce::String (testCase.name)
                          .retainCharacters ("abcdefghijklmnopqrstuvwxyz"
                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    return juce::File (folder).getChildFile (name + "_" + juce::String ((int) sampleRate) + ".f32");
}

void writeOrCompare (const Case& testCase, double sampleRate, const std::vector<float>& output)
{
    const auto target = outputFileFor ("QUARN_BITEXACT_WRITE", testCase, sampleRate);
    if (target != juce::File())
    {
        target.getParentDirectory().createDirectory();
        // Raw floats in the machine's byte order with no header, in the same order the hash saw
        // them.
        std::ofstream (target.getFullPathName().toStdString(), std::ios::binary)
            .write (reinterpret_cast<const char*> (output.data()), (std::streamsize) (output.size() * sizeof (float)));
    }

    // The write comes first, so with both variables on one folder the compare reads this run's own
    // file and reports no difference.
    const auto stored = outputFileFor ("QUARN_BITEXACT_COMPARE", testCase, sampleRate);
    if (stored == juce::File())
        return;

    juce::MemoryBlock data;
    // A missing file or one of another length, as from another block size or channel count, only
    // prints a note; it never fails the test.
    if (! stored.loadFileAsData (data) || data.getSize() != output.size() * sizeof (float))
    {
        std::printf ("%s at %g Hz: no stored run of this length\n", testCase.name, sampleRate);
        return;
    }

    const auto* previous = static_cast<const float*> (data.getData());
    double worst = 0.0;
    // The largest absolute difference over every sample; a worst of 1e-6 prints as -120.0 dBFS.
    for (size_t i = 0; i < output.size(); ++i)
        worst = std::max (worst, std::abs ((double) output[i] - (double) previous[i]));

    std::printf ("%-44s %6g Hz: largest difference %s\n", testCase.name, sampleRate,
                 worst == 0.0 ? "none (bit-exact)"
                              : (juce::String (20.0 * std::log10 (worst), 1) + " dBFS").toRawUTF8());
}

std::uint64_t runCase (const Case& testCase, double sampleRate)
{
    // Declared before the processor, so both outlive it: locals are destroyed in reverse order,
    // and the processor is handed the clock.
    testsupport::TemporaryPresetPlatform presets;
    testsupport::ManualClock clock;
    tape::TapeProcessor processor;
    processor.setClock (clock);
    processor.levelMatchEnabled = testCase.levelMatch;
    processor.deltaEnabled = testCase.delta;

    // Settings go in before prepareToPlay and before any block.
    for (const auto& setting : testCase.settings)
        testing_support::setRealValue (processor.valueTreeState, setting.id, setting.value);

    const int blockSize = testCase.blockSize;
    // 0.6 s rounded down to whole blocks: at 44.1 kHz, 26460 / 512 gives 51 blocks, and with the
    // 37-sample case 715.
    const int numBlocks = (int) (0.6 * sampleRate) / blockSize;
    const auto input = makeSignal (testCase.signal, sampleRate, numBlocks * blockSize);

    // The mono layout is set before prepareToPlay; the input is still made in two channels and
    // only channel 0 is copied in.
    if (testCase.numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_TRUE (processor.setBusesLayout (mono));
    }

    processor.prepareToPlay (sampleRate, blockSize);

    const int numChannels = testCase.numChannels;
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    SampleHash hash;
    std::vector<float> output;
    output.reserve ((size_t) (numBlocks * blockSize * numChannels));

    for (int b = 0; b < numBlocks; ++b)
    {
        // Events apply before block b's input is copied and processed; several on one block apply
        // in table order.
        for (const auto& event : testCase.events)
            if (event.block == b)
                testing_support::setRealValue (processor.valueTreeState, event.id, event.value);

        for (int c = 0; c < numChannels; ++c)
            block.copyFrom (c, 0, input, c, b * blockSize, blockSize);

        // The clock moves with the audio, so the frame never sees a pause.
        clock.advance ((juce::uint32) (blockSize * 1000.0 / sampleRate));
        processor.processBlock (block, midi);

        // Samples are taken block by block and channel by channel within each block, so the hash
        // and the written file depend on the block size as well as the sound.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                hash.add (block.getSample (c, i));
                output.push_back (block.getSample (c, i));
            }
    }

    writeOrCompare (testCase, sampleRate, output);
    return hash.value();
}

// Built once, on the first call, and read by reference; each row's two hashes are the expected
// values at 44.1 and 96 kHz.
const std::vector<Case>& cases()
{
    // clang-format off
    static const std::vector<Case> table = {
        { "defaults (Modern 4x)", Signal::sines, 512, {}, {},
          0x956fd9ec5dc9e7f6ull, 0x840803761865c5e0ull },
        { "Modern Off, noise", Signal::noise, 512, { { "oversampling", 0 } }, {},
          0x191117121b9142d0ull, 0xff87aeb2cd106cf4ull },
        { "Modern 2x, odd blocks", Signal::noise, 100, { { "oversampling", 1 } }, {},
          0x07e4762793a79b04ull, 0xb35a8477a830bc7eull },
        { "Modern 8x, sines", Signal::sines, 512, { { "oversampling", 3 } }, {},
          0x895ad3dce333d531ull, 0x86fe1a15a3157cdbull },
        { "Modern 16x, hot", Signal::noise, 512, { { "oversampling", 4 }, { "input", 18 } }, {},
          0x1d920c6467e05269ull, 0xa2688e0e7ba870dfull },
        { "Vintage 4x", Signal::sines, 512, { { "mode", 1 } }, {},
          0x96a8a16a055efe77ull, 0xd8c9df31381f41d9ull },
        { "Vintage Off, hot noise", Signal::noise, 256, { { "mode", 1 }, { "oversampling", 0 }, { "input", 16 } }, {},
          0x9883f303aa299381ull, 0x288e52b251184a9bull },
        { "wobble and hiss", Signal::silenceThenNoise, 512,
          { { "wow", 60 }, { "flutter", 40 }, { "drift", 70 }, { "rate", 80 }, { "spread", 100 }, { "hiss", 50 } }, {},
          0x208a471fdbb6027full, 0xc595261ebbc8ab5cull },
        { "Mix 50 %, Vintage", Signal::noise, 512, { { "mix", 50 }, { "mode", 1 }, { "wow", 30 } }, {},
          0xe2dca13008d2b3e7ull, 0xd6913215f44de82full },
        { "Mix 100 % then 40 %, Vintage", Signal::noise, 512, { { "mode", 1 } }, { { 20, "mix", 40 } },
          0x7dda45c3dbcc31afull, 0x49a93bf90789983bull },
        { "Mix 0 % then 30 %, Vintage", Signal::sines, 512, { { "mix", 0 }, { "mode", 1 } }, { { 20, "mix", 30 } },
          0xca84384fabb11c70ull, 0xf409629cd747038bull },
        { "emphasis, Crushed, 30 ips, Auto Gain off", Signal::noise, 512,
          { { "emphasis", 80 }, { "tapeType", 2 }, { "speed", 2 }, { "autoGain", 0 }, { "headBump", 90 } }, {},
          0x83b72bef8f33f06eull, 0x088c5d292304fc13ull },
        { "Clean, 7.5 ips, HF Loss high", Signal::sines, 37,
          { { "tapeType", 0 }, { "speed", 1 }, { "hfLoss", 100 }, { "asymmetry", 80 }, { "output", -6 } }, {},
          0x28d31c9f005b30a5ull, 0x36f14ba8514180c2ull },
        { "bypass on", Signal::sines, 512, { { "bypass", 1 } }, {},
          0x7263fd61b3b83c9cull, 0x57ff4ae41c5feab6ull },
        { "bypass off, on, off", Signal::noise, 512, {}, { { 10, "bypass", 1 }, { 25, "bypass", 0 } },
          0x67c47849ec16f103ull, 0xd93522e9aa38cc98ull },
        { "Quality switch mid-run", Signal::sines, 512, {}, { { 8, "oversampling", 4 }, { 30, "oversampling", 1 } },
          0x3dcf7723bcc428dcull, 0x6dca29d1ea56c762ull },
        { "Mode switch mid-run", Signal::noise, 512, { { "mix", 80 } }, { { 8, "mode", 1 }, { 30, "mode", 0 } },
          0x7af214a01cf31a12ull, 0x47520b6e630c0e40ull },
        { "parameter glides mid-run", Signal::sines, 128, {},
          { { 20, "headBump", 100 }, { 20, "hfLoss", 60 }, { 40, "speed", 2 }, { 60, "emphasis", 50 },
            { 80, "autoGain", 0 }, { 100, "input", 12 }, { 120, "mix", 0 } },
          0x6cf2f820a891ba6dull, 0x2214b28c1badf4f1ull },
        { "loudness match, Input +12 dB", Signal::noise, 512, { { "input", 12 }, { "autoGain", 0 } }, {},
          0x4230ae71bb247719ull, 0xbc5940ca76723c1cull, true, false },
        { "Delta, Mix 60 %", Signal::sines, 512, { { "mix", 60 } }, {},
          0x95a4130d9f19bd10ull, 0xea2c78ef5990547aull, false, true },
        { "mono, defaults", Signal::sines, 512, {}, {},
          0x6e70db67e21dcf9full, 0x134c8e4c46841fe9ull, false, false, 1 },
        { "mono, wobble and hiss, Mix 70 %", Signal::silenceThenNoise, 512,
          { { "wow", 50 }, { "hiss", 40 }, { "mix", 70 } }, { { 30, "mode", 1 } },
          0x814f5aaff711fa1eull, 0x86fcc8c504fe947eull, false, false, 1 },
    };
    // clang-format on
    return table;
}

// Every row at both rates; a mismatch prints the hash it got in the table's own hex-with-ull form,
// ready to paste.
TEST (TapeProcessorBitExact, OutputMatchesTheRecordedHashes)
{
    for (const auto& testCase : cases())
        for (const double rate : { 44100.0, 96000.0 })
        {
            const auto expected = rate == 44100.0 ? testCase.hash44k : testCase.hash96k;
            const auto actual = runCase (testCase, rate);
            EXPECT_EQ (actual, expected) << testCase.name << " at " << rate << " Hz: got 0x" << std::hex << actual
                                         << "ull";
        }
}

// Row 7 is "wobble and hiss", with wow, flutter, drift and hiss all set.
TEST (TapeProcessorBitExact, TheSameRunGivesTheSameHash)
{
    // Two processors on the same input agree: nothing in the hash depends on the time or the machine.
    const auto& testCase = cases()[7];
    EXPECT_EQ (runCase (testCase, 44100.0), runCase (testCase, 44100.0));
}

} // namespace
