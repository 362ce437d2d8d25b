/*
 * Runs audio through the loaded plug-in the way a host would and checks the results. Sound must
 * stay finite and audible at each listed rate and block size. Latency measured by
 * cross-correlation must equal the reported latency. State must round-trip into a fresh instance
 * while broken blobs are ignored. Bypass must crossfade without a click and then match the delayed
 * input. A mono layout must survive empty blocks and repeated activation. Parameterised suites
 * feed the rate, block size, quality and mode cases through GetParam, and the name lambdas turn
 * each case into a readable test name.
 */
#include "PluginHost.h"
#include "support/SineBuffers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

juce::AudioBuffer<float> makeSine (int numSamples, double sampleRate, float frequency, float level)
{
    return testing_tone::makeSineBuffer (numSamples, sampleRate, frequency, level, -1.0f);
}

// Returns false at the first NaN or infinite sample in any channel.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}

struct RateAndBlock
{
    double sampleRate;
    int blockSize;
};

class HostAudio : public ::testing::TestWithParam<RateAndBlock>
{
};

TEST_P (HostAudio, ProducesFiniteSoundAtEveryRateAndBlockSize)
{
    const auto [sampleRate, blockSize] = GetParam();
    auto plugin = host::loadPlugin (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    plugin->prepareToPlay (sampleRate, blockSize);
    // Half a second of sine, for example 22050 samples at 44.1 kHz.
    auto audio = makeSine ((int) sampleRate / 2, sampleRate, 440.0f, 0.5f);
    host::processInBlocks (*plugin, audio, blockSize);
    plugin->releaseResources();

    EXPECT_TRUE (allFinite (audio));
    // Only the second half of channel 0 is measured. A 0.5 sine has an RMS of about 0.354, so 0.05
    // only rules out near silence.
    EXPECT_GT (audio.getRMSLevel (0, audio.getNumSamples() / 2, audio.getNumSamples() / 2), 0.05f);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, HostAudio,
                          ::testing::Values (RateAndBlock{ 44100.0, 1 }, RateAndBlock{ 44100.0, 64 },
                                             RateAndBlock{ 44100.0, 100 }, RateAndBlock{ 44100.0, 4096 },
                                             RateAndBlock{ 48000.0, 1 }, RateAndBlock{ 48000.0, 64 },
                                             RateAndBlock{ 48000.0, 100 }, RateAndBlock{ 48000.0, 4096 },
                                             RateAndBlock{ 96000.0, 1 }, RateAndBlock{ 96000.0, 64 },
                                             RateAndBlock{ 96000.0, 100 }, RateAndBlock{ 96000.0, 4096 }),
                          [] (const ::testing::TestParamInfo<RateAndBlock>& testInfo) {
                              // Produces names such as "44100Hz_block64".
                              return std::to_string ((int) testInfo.param.sampleRate) + "Hz_block"
                                     + std::to_string (testInfo.param.blockSize);
                          });

/** The lag at which the output best matches the input, found by cross-correlation over a window of lags. */
int measureLag (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int maxLag)
{
    int bestLag = 0;
    // The very low starting value lets the first lag always become the best.
    double best = -1.0e30;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;

        // Only channel 0 is used, and only overlapping samples are summed, so larger lags add
        // fewer terms.
        for (int i = 0; i + lag < in.getNumSamples(); ++i)
            sum += (double) in.getSample (0, i) * out.getSample (0, i + lag);

        // The strict comparison keeps the smallest lag when two sums tie.
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }

    return bestLag;
}

struct LatencyCase
{
    double sampleRate;
    int quality;
    int mode;
    bool wet = false;
};

std::string latencyCaseName (const ::testing::TestParamInfo<LatencyCase>& info)
{
    // Quality must be 0 to 4 to index this array. A name looks like "48000Hz_Modern_4x_wet".
    const char* qualities[] = { "Off", "2x", "4x", "8x", "16x" };
    return std::to_string ((int) info.param.sampleRate) + "Hz_" + (info.param.mode == 1 ? "Vintage_" : "Modern_")
           + qualities[info.param.quality] + (info.param.wet ? "_wet" : "_dry");
}

class HostLatency : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (HostLatency, MeasuredLatencyEqualsReported)
{
    const auto [sampleRate, qualityIndex, modeIndex, wet] = GetParam();
    auto plugin = host::loadPlugin (sampleRate, 512);
    ASSERT_NE (plugin, nullptr);

    auto* quality = host::findParameter (*plugin, "oversampling");
    auto* mode = host::findParameter (*plugin, "mode");
    ASSERT_NE (quality, nullptr);
    ASSERT_NE (mode, nullptr);
    // Spreads indices 0 to 4 over the normalised range, so index 2 becomes 0.5.
    quality->setValueNotifyingHost ((float) qualityIndex / 4.0f);
    mode->setValueNotifyingHost ((float) modeIndex);

    // Dry only measures the aligned dry path; wet measures the tape path through its oversampler,
    // kept quiet and clean so it stays close to linear.
    if (wet)
    {
        host::findParameter (*plugin, "input")->setValueNotifyingHost (0.0f);
        host::findParameter (*plugin, "autoGain")->setValueNotifyingHost (0.0f);
        host::findParameter (*plugin, "tapeType")->setValueNotifyingHost (0.0f);
        host::findParameter (*plugin, "headBump")->setValueNotifyingHost (0.0f);
        host::findParameter (*plugin, "hfLoss")->setValueNotifyingHost (0.0f);
    }
    else
    {
        // With mix at 0 only the dry path is heard, so the dry-path delay alone is measured.
        host::findParameter (*plugin, "mix")->setValueNotifyingHost (0.0f);
    }

    plugin->prepareToPlay (sampleRate, 512);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    // One block is processed and messages are pumped, so the latency for these settings is in
    // place before it is read.
    plugin->processBlock (silence, midi);
    host::pumpMessages (100);
    const int reported = plugin->getLatencySamples();
    EXPECT_GT (reported, 0);

    // Band-limited noise: its correlation peak sits at the group delay the host compensates.
    juce::Random random (1234);
    juce::AudioBuffer<float> in (2, 16384);
    // A one-pole lowpass with coefficient 0.2 smooths white noise in [-1, 1]. The result is scaled
    // by 0.25 and written identically to both channels.
    float lowpass = 0.0f;
    for (int i = 0; i < in.getNumSamples(); ++i)
    {
        lowpass += 0.2f * ((random.nextFloat() * 2.0f - 1.0f) - lowpass);
        in.setSample (0, i, 0.25f * lowpass);
        in.setSample (1, i, 0.25f * lowpass);
    }

    // Clears what the silent block left in the plug-in, so the measured run starts from rest.
    plugin->reset();
    juce::AudioBuffer<float> out (in);
    host::processInBlocks (*plugin, out, 512);
    plugin->releaseResources();

    // The search stops at 2048 samples, so a reported latency above that could never match.
    EXPECT_EQ (measureLag (in, out, 2048), reported);
}

INSTANTIATE_TEST_SUITE_P (ModesQualitiesRates, HostLatency,
                          ::testing::Values (LatencyCase{ 44100.0, 0, 0 }, LatencyCase{ 44100.0, 2, 0 },
                                             LatencyCase{ 44100.0, 0, 1 }, LatencyCase{ 48000.0, 0, 0 },
                                             LatencyCase{ 48000.0, 1, 0 }, LatencyCase{ 48000.0, 2, 0 },
                                             LatencyCase{ 48000.0, 3, 0 }, LatencyCase{ 48000.0, 4, 0 },
                                             LatencyCase{ 48000.0, 2, 1 }, LatencyCase{ 96000.0, 0, 0 },
                                             LatencyCase{ 96000.0, 4, 0 }, LatencyCase{ 96000.0, 1, 1 },
                                             LatencyCase{ 44100.0, 0, 0, true }, LatencyCase{ 48000.0, 1, 0, true },
                                             LatencyCase{ 48000.0, 2, 0, true }, LatencyCase{ 48000.0, 4, 0, true },
                                             LatencyCase{ 48000.0, 2, 1, true }, LatencyCase{ 96000.0, 3, 1, true }),
                          latencyCaseName);

TEST (HostState, RestoresIntoAFreshInstance)
{
    juce::MemoryBlock state;

    {
        auto plugin = host::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        host::findParameter (*plugin, "input")->setValueNotifyingHost (0.75f);
        host::findParameter (*plugin, "speed")->setValueNotifyingHost (1.0f);
        host::findParameter (*plugin, "hiss")->setValueNotifyingHost (0.4f);
        // The instance is destroyed at the end of the block, so the restore below can only draw on
        // the saved bytes.
        plugin->getStateInformation (state);
    }

    ASSERT_GT (state.getSize(), 0u);

    auto restored = host::loadPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    host::pumpMessages (50);

    EXPECT_NEAR (host::findParameter (*restored, "input")->getValue(), 0.75f, 1.0e-4f);
    EXPECT_NEAR (host::findParameter (*restored, "speed")->getValue(), 1.0f, 1.0e-4f);
    EXPECT_NEAR (host::findParameter (*restored, "hiss")->getValue(), 0.4f, 1.0e-4f);
    // Mix was never changed, so it must come back at its default of 1.0.
    EXPECT_NEAR (host::findParameter (*restored, "mix")->getValue(), 1.0f, 1.0e-4f);
}

TEST (HostState, IgnoresBrokenBlobs)
{
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    host::findParameter (*plugin, "input")->setValueNotifyingHost (0.25f);

    const char garbage[] = "not a plug-in state at all";
    plugin->setStateInformation (garbage, (int) sizeof (garbage));
    // A zero size is passed as well, with a non-null pointer.
    plugin->setStateInformation (garbage, 0);
    host::pumpMessages (50);

    // Neither blob may disturb the value that was set before them.
    EXPECT_NEAR (host::findParameter (*plugin, "input")->getValue(), 0.25f, 1.0e-4f);
}

} // namespace

namespace
{

TEST (HostBypass, CrossfadesWithoutAClickAndThenPlaysTheAlignedDry)
{
    const double sampleRate = 48000.0;
    auto plugin = host::loadPlugin (sampleRate, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (sampleRate, 256);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    auto input = makeSine (48000, sampleRate, 220.0f, 0.5f);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    // The switch happens at block 60, which is sample 15360.
    const int switchAt = 256 * 60;

    // 48000 samples are not a whole number of blocks: the last one is shorter.
    for (int start = 0; start < output.getNumSamples(); start += 256)
    {
        if (start == switchAt)
            bypass->setValueNotifyingHost (1.0f);

        // The block wraps output's own channel pointers from start, so processing writes straight
        // into output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (256, output.getNumSamples() - start));
        plugin->processBlock (block, midi);
    }

    host::pumpMessages (50);
    // The latency is read after pumping messages, so it reflects the settled value.
    const int latency = plugin->getLatencySamples();
    plugin->releaseResources();

    // A 220 Hz sine at this level moves by at most about 0.015 per sample; a click would jump far more.
    EXPECT_LT (testing_tone::largestStep (output, 0, switchAt - 2048, switchAt + 4096), 0.05f);

    // Fully bypassed, the output is the input delayed by the reported latency.
    for (int i = switchAt + 4096; i < output.getNumSamples(); ++i)
        ASSERT_NEAR (output.getSample (0, i), input.getSample (0, i - latency), 1.0e-6f) << i;
}

} // namespace

namespace
{

TEST (HostLifecycle, MonoLayoutEmptyBlocksAndRepeatedActivation)
{
    auto plugin = host::loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    juce::MidiBuffer midi;

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The mono layout is set before any prepareToPlay call, so every cycle below runs mono.
    ASSERT_TRUE (plugin->setBusesLayout (mono));

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        plugin->prepareToPlay (44100.0, 512);

        // A buffer with zero samples must pass through processBlock without trouble.
        juce::AudioBuffer<float> empty (1, 0);
        plugin->processBlock (empty, midi);

        auto audio = makeSine (8192, 44100.0, 330.0f, 0.5f);
        // Wraps only the first channel of the stereo sine, giving a mono view without a copy.
        juce::AudioBuffer<float> monoAudio (audio.getArrayOfWritePointers(), 1, 8192);
        host::processInBlocks (*plugin, monoAudio, 512);
        EXPECT_TRUE (allFinite (monoAudio));
        // Measures the second half only, samples 4096 to 8191.
        EXPECT_GT (monoAudio.getRMSLevel (0, 4096, 4096), 0.05f);

        plugin->releaseResources();
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    // Switching back to stereo after the mono cycles must succeed and still produce finite output.
    ASSERT_TRUE (plugin->setBusesLayout (stereo));
    plugin->prepareToPlay (44100.0, 512);
    auto audio = makeSine (4096, 44100.0, 330.0f, 0.5f);
    host::processInBlocks (*plugin, audio, 512);
    EXPECT_TRUE (allFinite (audio));
    plugin->releaseResources();
}

} // namespace
