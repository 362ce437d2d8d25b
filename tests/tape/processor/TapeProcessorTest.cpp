/*
 * Checks the tape processor's public face: parameter order and defaults, reported latency for each
 * oversampling quality, mode and rate, handling of extra, empty and channel-less buffers, the gain
 * ramp on a quality change, the identity it gives the framework, and its forced skin. Each test
 * builds its own processor and calls prepareToPlay before any block, so latency and engine state
 * exist. setRealValue sets a parameter by id before or between blocks. The fade tests feed a
 * constant 0.5 and read each output sample divided by 0.5 as the gain the change applied.
 */
#include "support/ParameterProbe.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/frame/UiSettings.h"
#include "support/ManualClock.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryAppDataFolder.h"
#include "tape/processor/TapeParameters.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

namespace
{

using tape::TapeProcessor;

using testing_support::setRealValue;

TEST (TapeProcessor, ParametersInTheirOrderWithBypassLast)
{
    TapeProcessor processor;
    const char* ids[] = { "input",        "output",   "autoGain", "asymmetry", "speed",  "headBump", "hfLoss",
                          "wow",          "flutter",  "drift",    "rate",      "spread", "hiss",     "mix",
                          "oversampling", "emphasis", "mode",     "tapeType",  "bypass" };

    const auto& parameters = processor.getParameters();
    // An ASSERT rather than an EXPECT, so a wrong count stops the test before the loop indexes
    // past either list.
    ASSERT_EQ (parameters.size(), 19);

    for (int i = 0; i < 19; ++i)
    {
        // The cast yields null for any parameter that is not ranged, and the next line fails the
        // test on it instead of dereferencing null.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), ids[i]);
        EXPECT_EQ (withId->isAutomatable(), juce::String (ids[i]) != "oversampling") << ids[i];
    }

    // Reading defaults as text checks both the default value and its formatting in one step.
    EXPECT_EQ (processor.valueTreeState.getParameter ("input")->getCurrentValueAsText(), "+4.0 dB");
    EXPECT_EQ (processor.valueTreeState.getParameter ("mix")->getCurrentValueAsText(), "100%");
    EXPECT_EQ (processor.valueTreeState.getParameter ("oversampling")->getCurrentValueAsText(), "4x");
    EXPECT_EQ (processor.valueTreeState.getParameter ("tapeType")->getCurrentValueAsText(), "Warm");
}

struct LatencyCase
{
    double sampleRate;
    int quality, mode, expectedBaseDelay;
};

TEST (TapeProcessor, LatencyPerModeQualityAndRate)
{
    // The base delay grows in proportion to rate: 120 at 48 kHz doubles to 240 at 96 kHz and to
    // 480 at 192 kHz.
    const LatencyCase cases[] = { { 44100.0, 0, 0, 110 }, { 44100.0, 4, 0, 110 }, { 44100.0, 0, 1, 110 },
                                  { 48000.0, 1, 0, 120 }, { 48000.0, 2, 1, 120 }, { 96000.0, 0, 1, 240 },
                                  { 96000.0, 4, 1, 240 }, { 192000.0, 1, 1, 480 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, quality " << c.quality << ", mode " << c.mode);
        TapeProcessor processor;
        setRealValue (processor, "oversampling", (float) c.quality);
        setRealValue (processor, "mode", (float) c.mode);
        processor.prepareToPlay (c.sampleRate, 512);

        const auto& engine = processor.getEngine();
        // Vintage mode raises the quality to the engine's minimum before the lookup, so quality 0
        // in mode 1 is expected to report the minimum's latency.
        const int wet = c.mode == 1
                            ? engine.getVintageLatency (juce::jmax (c.quality, engine.getVintageMinimumQuality()))
                            : engine.getModernLatency (c.quality);
        EXPECT_EQ (processor.getDspLatencySamples(), wet + c.expectedBaseDelay);
        EXPECT_EQ (processor.getLatencySamples(), processor.getDspLatencySamples());
        EXPECT_EQ (engine.getLatencySamples(), processor.getDspLatencySamples());
    }
}

TEST (TapeProcessor, ChannelsPastTheSecondAreLeftAlone)
{
    TapeProcessor processor;
    processor.prepareToPlay (48000.0, 100);

    // Offsetting the phase by 7 samples per channel makes the third channel differ from the first
    // two, so an exact comparison would notice if it were processed or copied.
    juce::AudioBuffer<float> buffer (3, 100);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 100; ++i)
            buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) (i + 7 * c)));

    juce::AudioBuffer<float> original (buffer);
    processor.processDsp (buffer, nullptr);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (buffer.getSample (2, i), original.getSample (2, i));
}

TEST (TapeProcessor, NamesItselfToTheFrameworkFromItsBuild)
{
    TapeProcessor processor;
    const auto& product = processor.getProduct();
    EXPECT_EQ (product.name, "Quarn Tape Machine");
    EXPECT_EQ (processor.getName(), "Quarn Tape Machine");
    EXPECT_EQ (product.version, "1.0.12");
    EXPECT_EQ (product.maker, "Corvane Engineering");
    EXPECT_EQ (product.rules.keptByEveryLoad, juce::StringArray ("autoGain"));
    EXPECT_TRUE (product.rules.keptByPresetLoads.isEmpty());
    EXPECT_TRUE (product.rules.releaseId.isEmpty());
}

TEST (TapeProcessor, AnEmptyBlockStillFeedsTheDeck)
{
    TapeProcessor processor;
    // A fixed clock lets the test compare the peak's timestamp exactly.
    testsupport::ManualClock clock (123456);
    processor.setClock (clock);
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> loud (2, 64);
    loud.clear();
    loud.setSample (0, 3, -0.75f);
    processor.processDsp (loud, nullptr);
    // The peak is an absolute value: the lone -0.75 reads as 0.75.
    EXPECT_FLOAT_EQ (processor.getInputPeak(), 0.75f);

    juce::AudioBuffer<float> empty (2, 0);
    processor.processDsp (empty, nullptr);
    // A zero-length block still runs and resets the peak instead of keeping the last one.
    EXPECT_EQ (processor.getInputPeak(), 0.0f);
    EXPECT_EQ (processor.getInputPeakTimeMs(), 123456u); // stamped by the framework's clock
}

TEST (TapeProcessor, QualityChangeFadesOutHoldsSilenceAndFadesIn)
{
    TapeProcessor processor;
    setRealValue (processor, "mix", 0.0f); // the plain dry: a constant input stays constant
    processor.prepareToPlay (48000.0, 64);

    juce::MidiBuffer midi;
    auto runBlock = [&processor, &midi]
    {
        juce::AudioBuffer<float> block (2, 64);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 64);
        processor.processBlock (block, midi);
        return block;
    };

    for (int i = 0; i < 40; ++i)
        runBlock();
    // After 40 blocks (2560 samples) the output has settled at the input.
    ASSERT_FLOAT_EQ (runBlock().getSample (0, 63), 0.5f);

    setRealValue (processor, "oversampling", 4.0f);
    std::vector<float> gains;
    for (int i = 0; i < 40; ++i)
    {
        auto block = runBlock();
        for (int j = 0; j < 64; ++j)
            gains.push_back (block.getSample (0, j) / 0.5f);
    }

    // 384 samples of linear fade out at the old factor...
    EXPECT_NEAR (gains[0], 1.0f - 1.0f / 384.0f, 1.0e-4f);
    // The first gain of 1 - 1/384 and zero at index 383 mean the fade drops by 1/384 per sample,
    // starting on the first sample after the change.
    EXPECT_NEAR (gains[383], 0.0f, 1.0e-5f);
    // By the end of the run the engine holds the new quality.
    EXPECT_EQ (processor.getEngine().getQuality(), 4);

    // ...then silence for the new latency + 128 samples, starting with the first block after the fade...
    const int newLatency = processor.getEngine().getLatencySamples();
    // At 48 kHz the base delay is 120, as in the latency rows above.
    EXPECT_EQ (newLatency, processor.getEngine().getModernLatency (4) + 120);
    // 384 is six 64-sample blocks, so the silence begins on a block boundary.
    const int silenceStart = 384;
    for (int j = silenceStart; j < silenceStart + newLatency + 128; ++j)
        ASSERT_EQ (gains[(size_t) j], 0.0f) << j;

    // ...then a linear fade in over 384 samples.
    const int fadeInStart = silenceStart + newLatency + 128;
    EXPECT_GT (gains[(size_t) fadeInStart], 0.0f);
    // 192 samples into a 384-sample ramp gives a gain of about 0.5.
    EXPECT_NEAR (gains[(size_t) fadeInStart + 191], 0.5f, 0.01f);
    // Index 400 lies past the 384-sample ramp, so full gain is expected; this needs newLatency
    // below 1648 to stay inside the 2560 collected samples.
    EXPECT_NEAR (gains[(size_t) fadeInStart + 400], 1.0f, 1.0e-5f);
}

TEST (TapeProcessor, QualityChangedBackDuringTheFadeTurnsAround)
{
    TapeProcessor processor;
    setRealValue (processor, "mix", 0.0f);
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 64);
        processor.processBlock (block, midi);
    };

    for (int i = 0; i < 40; ++i)
        run();

    // Two blocks are 128 samples, well inside the 384-sample fade-out.
    setRealValue (processor, "oversampling", 0.0f);
    run();
    run();
    setRealValue (processor, "oversampling", 2.0f);
    for (int i = 0; i < 20; ++i)
        run();

    EXPECT_EQ (processor.getEngine().getQuality(), 2);
    EXPECT_FLOAT_EQ (block.getSample (0, 63), 0.5f);
}

} // namespace

namespace
{

TEST (TapeProcessor, ABufferWithoutChannelsIsTakenQuietly)
{
    TapeProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> none (0, 256);
    juce::MidiBuffer midi;
    // Both entry points are called with zero channels; the test expects neither to fail and the
    // peak to stay zero.
    processor.processBlock (none, midi);
    processor.processDsp (none, nullptr);
    EXPECT_EQ (processor.getInputPeak(), 0.0f);
}

// The product forces its skin: a user's stored choice of the dark skin is not read.
TEST (TapeProcessor, ForcesTheTeskaSkinOverAStoredChoice)
{
    // Restores the shared skin state when the test ends, because other tests read it.
    const testsupport::ScopedSkinState keep;
    // Clearing the override first means only the processor's constructor can set it.
    vorn::skinOverride() = {};
    // A temporary folder keeps the stored setting away from real user settings.
    const testsupport::TemporaryAppDataFolder folder;
    {
        ASSERT_TRUE (folder.getFolder().createDirectory());
        auto settings = vorn::openUiSettings (folder);
        settings->setValue ("skin", "dark");
        ASSERT_TRUE (settings->saveIfNeeded());
    }

    // Constructing the processor is enough to set the forced override.
    const TapeProcessor processor;
    EXPECT_EQ (vorn::skinOverride().skin, (int) vorn::Skin::teska);
    EXPECT_TRUE (vorn::skinOverride().forced);

    vorn::Accent accent;
    vorn::applySkin (vorn::skinToApply (vorn::openUiSettings (folder)->getValue ("skin")), accent);
    vorn::Palette teska;
    vorn::makeTeskaPalette (teska);
    EXPECT_EQ (vorn::currentPalette().skin, (int) vorn::Skin::teska);
    EXPECT_TRUE (vorn::currentPalette().colours == teska.colours);
    EXPECT_EQ (accent.primary, juce::Colour (0xffd8ccff));
}

} // namespace
