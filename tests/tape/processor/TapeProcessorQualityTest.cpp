// Quality changes in Vintage, and right after a reset, seen at the processor's output and in the latency
// it reports.

#include "support/ManualClock.h"
#include "support/ParameterProbe.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using tape::TapeProcessor;
using testing_support::setRealValue;

constexpr int block = 64;

/** A processor at Mix 0 (the plain dry: a constant input comes out constant once the latency has
    passed), fed a constant 0.5, recording the output gain and the reported latency of every sample. */
struct QualityRig
{
    testsupport::ManualClock clock;
    TapeProcessor processor;
    juce::MidiBuffer midi;
    double sampleRate;
    std::vector<float> gains;
    std::vector<int> latencies;

    QualityRig (double rate, int mode, int quality) : sampleRate (rate)
    {
        processor.setClock (clock);
        setRealValue (processor, "mix", 0.0f);
        setRealValue (processor, "mode", (float) mode);
        setRealValue (processor, "oversampling", (float) quality);
        processor.prepareToPlay (sampleRate, block);
    }

    void run (int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            juce::AudioBuffer<float> buffer (2, block);
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, block);
            // The clock moves with the audio, so the frame sees no pause.
            clock.advance ((juce::uint32) std::ceil (block * 1000.0 / sampleRate));
            processor.processBlock (buffer, midi);

            for (int j = 0; j < block; ++j)
            {
                gains.push_back (buffer.getSample (0, j) / 0.5f);
                latencies.push_back (processor.getLatencySamples());
            }
        }
    }
};

struct VintageCase
{
    double sampleRate;
    int from, to;
};

TEST (TapeProcessorQuality, AChangeInVintageFadesOutHoldsTheNewLatencyInSilenceAndFadesIn)
{
    // At 48 kHz the Vintage path runs at 16x whatever Quality says, so the latency stays; at 96 kHz 4x and
    // 8x both run it at 8x, while 16x moves it.
    const VintageCase cases[] = { { 48000.0, 2, 4 }, { 48000.0, 4, 0 }, { 96000.0, 2, 4 }, { 96000.0, 4, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, Quality " << c.from << " to " << c.to);
        QualityRig rig (c.sampleRate, 1, c.from);
        rig.run (60);
        ASSERT_FLOAT_EQ (rig.gains.back(), 1.0f);
        const int oldLatency = rig.latencies.back();

        setRealValue (rig.processor, "oversampling", (float) c.to);
        rig.gains.clear();
        rig.latencies.clear();
        rig.run (80);

        const auto& engine = rig.processor.getEngine();
        const int expected =
            engine.getVintageLatency (juce::jmax (c.to, engine.getVintageMinimumQuality())) + engine.getBaseDelay();
        EXPECT_EQ (engine.getQuality(), c.to);
        if (c.sampleRate == 48000.0)
        {
            EXPECT_EQ (expected, oldLatency);
        }

        // 8 ms of fade out at the old factor, reported at the old latency...
        const int fade = (int) (0.008 * c.sampleRate);
        EXPECT_NEAR (rig.gains[0], 1.0f - 1.0f / (float) fade, 1.0e-4f);
        EXPECT_NEAR (rig.gains[(size_t) fade - 1], 0.0f, 1.0e-5f);
        EXPECT_EQ (rig.latencies[0], oldLatency);

        // ...then silence for the new latency + 128 samples, during which the new latency is reported...
        const int silenceEnd = fade + expected + 128;
        for (int j = fade; j < silenceEnd; ++j)
        {
            ASSERT_EQ (rig.gains[(size_t) j], 0.0f) << j;
            ASSERT_EQ (rig.latencies[(size_t) j], expected) << j;
        }

        // ...then the fade back in, to the input itself.
        EXPECT_GT (rig.gains[(size_t) silenceEnd], 0.0f);
        EXPECT_NEAR (rig.gains[(size_t) (silenceEnd + fade + 16)], 1.0f, 1.0e-5f);
        EXPECT_EQ (rig.latencies.back(), expected);
    }
}

TEST (TapeProcessorQuality, AChangeRightAfterAResetSwitchesAtOnce)
{
    for (const int mode : { 0, 1 })
    {
        SCOPED_TRACE (::testing::Message() << "mode " << mode);
        QualityRig rig (96000.0, mode, 2);
        rig.run (20);

        // A reset, then a new Quality before the first block: no fade and no silence, only the latency.
        // (A reset that follows a block within 100 ms has its click smoothed by the frame; this one comes
        // later, so the output is the engine's own.)
        rig.processor.reset();
        rig.clock.advance (150);
        setRealValue (rig.processor, "oversampling", 4.0f);
        rig.gains.clear();
        rig.latencies.clear();
        rig.run (40);

        const auto& engine = rig.processor.getEngine();
        EXPECT_EQ (engine.getQuality(), 4);
        const int latency = engine.getLatencySamples();
        EXPECT_EQ (rig.latencies.front(), latency);
        EXPECT_EQ (latency,
                   (mode == 1 ? engine.getVintageLatency (4) : engine.getModernLatency (4)) + engine.getBaseDelay());

        // The engine's lines start empty after the reset, so the input appears once its latency has
        // passed, at full level at once.
        for (size_t j = (size_t) latency; j < rig.gains.size(); ++j)
            ASSERT_FLOAT_EQ (rig.gains[j], 1.0f) << j;
    }
}

} // namespace
