#include "framework/processor/VornProcessor.h"
#include "framework/compat/MessageThread.h"
#include "support/ManualClock.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProductInfo.h"
#include "support/ThreadWorker.h"
#include "support/ToneMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{

using testing_tone::largestStep;
using testing_tone::peak;

/** Identity with a settable latency: the input delayed by `latency` samples and scaled by `gain`. A gain
    of 0 silences the processed signal, so the weight of the dry shows directly in the output. */
class DelayProduct : public vorn::VornProcessor
{
public:
    explicit DelayProduct (Options options = {})
        : vorn::VornProcessor (testing_support::testProductInfo(), {}, "Probe", {}, options)
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void prepareDsp (double, int) override
    {
        clearRings();
        setDspLatency (latency);
    }

    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override
    {
        ++calls;
        lastBlockSize = main.getNumSamples();
        freshFlags.push_back (firstBlockAfterReset);
        mainSeen.makeCopyOf (main);
        sidechainSeen.setSize (0, 0);

        if (sidechain != nullptr)
            sidechainSeen.makeCopyOf (*sidechain);

        const int channels = juce::jmin (main.getNumChannels(), 2);

        for (int i = 0; i < main.getNumSamples(); ++i)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float x = main.getSample (c, i);
                sawBadSample = sawBadSample || ! std::isfinite (x) || std::abs (x) > 1.0e6f;
                rings[c][(size_t) writeIndex] = x;
                main.setSample (c, i, gain * rings[c][(size_t) ((writeIndex - latency) & (ringSize - 1))]);
            }

            writeIndex = (writeIndex + 1) & (ringSize - 1);
        }

        setDspLatency (latency);
    }

    void resetDsp() override
    {
        ++resets;
        clearRings();
    }

    int getDspLatencySamples() override { return impliedLatency >= 0 ? impliedLatency : latency; }

    void onBypassedBlock (juce::AudioBuffer<float>&) override { ++bypassedBlocks; }

    int latency = 0;
    int impliedLatency = -1; // -1: the parameters imply `latency`
    float gain = 1.0f;

    int calls = 0, resets = 0, bypassedBlocks = 0, lastBlockSize = 0;
    bool sawBadSample = false;
    std::vector<bool> freshFlags;
    juce::AudioBuffer<float> mainSeen, sidechainSeen;

private:
    static constexpr int ringSize = 131072;

    void clearRings()
    {
        for (auto& ring : rings)
            ring.assign ((size_t) ringSize, 0.0f);

        writeIndex = 0;
    }

    std::vector<float> rings[2];
    int writeIndex = 0;
};

/** A host's transport: playing or not, and the time in samples at the start of the next block. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (position);
        return info;
    }

    bool playing = true;
    juce::int64 position = 0;
};

/** The product in the frame, fed in blocks by a test that owns the clock and the transport. */
struct Rig
{
    explicit Rig (vorn::VornProcessor::Options options = {}) : product (options) { product.setClock (clock); }

    void prepare (double sampleRate, int blockSize) { product.prepareToPlay (sampleRate, blockSize); }

    void setBypass (bool on) { product.getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    /** A silent product of the latency, prepared at 48 kHz in blocks of 512 and run in bypass on a
        constant 1 until the bypass has settled. */
    void settleInBypass (int latency)
    {
        product.latency = latency;
        product.gain = 0.0f;
        setBypass (true);
        prepare (48000.0, 512);
        run ([] (juce::int64) { return 1.0f; }, 20 * 512, 512);
    }

    void attach (TestPlayHead& head)
    {
        playHead = &head;
        product.setPlayHead (&head);
    }

    /** Runs numSamples of the signal (a function of the running sample index) through every channel in
        blocks; the clock moves blockMs before each block, or firstGapMs before the first. Returns channel 0.
     */
    std::vector<float> run (const std::function<float (juce::int64)>& signal, int numSamples, int blockSize,
                            juce::uint32 firstGapMs = 0)
    {
        std::vector<float> out;

        for (int offset = 0; offset < numSamples; offset += blockSize)
        {
            const int n = juce::jmin (blockSize, numSamples - offset);
            juce::AudioBuffer<float> block (2, n);

            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, signal (sampleIndex + i));

            clock.advance (offset == 0 && firstGapMs != 0 ? firstGapMs : blockMs);
            product.processBlock (block, midi);
            sampleIndex += n;

            if (playHead != nullptr && playHead->playing)
                playHead->position += n;

            for (int i = 0; i < n; ++i)
                out.push_back (block.getSample (0, i));
        }

        return out;
    }

    testsupport::TemporaryPresetPlatform presets;
    testsupport::ManualClock clock;
    DelayProduct product;
    TestPlayHead* playHead = nullptr;
    juce::MidiBuffer midi;
    juce::uint32 blockMs = 1;
    juce::int64 sampleIndex = 0;
};

float one (juce::int64)
{
    return 1.0f;
}
float half (juce::int64)
{
    return 0.5f;
}
float saw (juce::int64 t)
{
    return (float) (t % 1000) / 1000.0f - 0.5f;
}
float sine (juce::int64 t)
{
    return 0.5f * (float) std::sin (0.0123 * (double) t);
}

/** The first index from `from` on where x equals value exactly, or -1. */
int firstIndexOf (const std::vector<float>& x, float value, int from = 0)
{
    for (size_t i = (size_t) from; i < x.size(); ++i)
        if (x[i] == value)
            return (int) i;
    return -1;
}

//==============================================================================
// A host that processes before it prepares, or after it has released the processor, gets silence, and the
// product (whose work buffers have no shape yet) is not run.
TEST (VornProcessorFrame, ProcessingWhileUnpreparedIsSilentAndLeavesTheProductAlone)
{
    Rig rig;
    EXPECT_EQ (peak (rig.run (sine, 1024, 512)), 0.0);
    EXPECT_EQ (rig.product.calls, 0);

    rig.prepare (48000.0, 512);
    rig.run (sine, 512, 512);
    const auto callsWhilePrepared = rig.product.calls;
    EXPECT_GT (callsWhilePrepared, 0);

    rig.product.releaseResources();
    EXPECT_EQ (peak (rig.run (sine, 1024, 512)), 0.0);
    EXPECT_EQ (rig.product.calls, callsWhilePrepared);
}

TEST (VornProcessorFrame, BypassFadesToTheDryOverThirtyMilliseconds)
{
    const std::pair<double, int> cases[] = {
        { 22050.0, 661 }, { 44100.0, 1323 }, { 48000.0, 1440 }, { 96000.0, 2880 }
    };

    for (const auto& [sampleRate, steps] : cases)
    {
        SCOPED_TRACE (sampleRate);
        Rig rig;
        rig.product.gain = 0.0f;
        rig.prepare (sampleRate, 512);
        EXPECT_EQ (peak (rig.run (one, 4096, 512)), 0.0) << "settled: fully processed";

        rig.setBypass (true);
        const auto out = rig.run (one, steps + 2048, 512);

        // The dry's weight climbs in equal steps and arrives on the ramp's last sample.
        EXPECT_NEAR (out[0], 1.0 / steps, 1.0e-5);
        EXPECT_NEAR (out[(size_t) steps / 2], 0.5, 2.0 / steps);
        EXPECT_EQ (firstIndexOf (out, 1.0f), steps - 1);
        EXPECT_LT (largestStep (out), 1.2 / steps);

        const int callsAfterFade = rig.product.calls;
        rig.run (one, 4096, 512);
        EXPECT_EQ (rig.product.calls, callsAfterFade) << "the product is not run while fully bypassed";
    }
}

TEST (VornProcessorFrame, FullyBypassedIsTheAlignedDryWithoutTheProduct)
{
    for (const int latency : { 0, 100, 4000 })
    {
        SCOPED_TRACE (latency);
        Rig rig;
        rig.product.latency = latency;
        rig.product.gain = 0.0f;
        rig.setBypass (true);
        rig.prepare (48000.0, 512);

        const auto out = rig.run (saw, 16 * 512, 512);

        for (int i = 0; i < (int) out.size(); ++i)
            ASSERT_EQ (out[(size_t) i], i < latency ? 0.0f : saw (i - latency)) << i;

        EXPECT_EQ (rig.product.calls, 0);
        EXPECT_EQ (rig.product.bypassedBlocks, 16);
        EXPECT_EQ (rig.product.getLatencySamples(), latency);
    }
}

TEST (VornProcessorFrame, LeavingBypassHoldsTheDryForTheLatencyThenFades)
{
    for (const int latency : { 0, 200, 1000 })
    {
        SCOPED_TRACE (latency);
        Rig rig;
        rig.settleInBypass (latency);

        rig.setBypass (false);
        const auto out = rig.run (one, latency + 1440 + 1024, 512);

        for (int i = 0; i < latency; ++i)
            ASSERT_EQ (out[(size_t) i], 1.0f) << i;

        EXPECT_NEAR (out[(size_t) latency], 1.0 - 1.0 / 1440.0, 1.0e-5);
        EXPECT_NEAR (out[(size_t) latency + 719], 0.5, 1.0e-3);
        EXPECT_EQ (firstIndexOf (out, 0.0f), latency + 1439);
        EXPECT_EQ (peak (out, latency + 1440), 0.0);
        EXPECT_TRUE (rig.product.freshFlags.front()) << "the first processed block follows a restart";
    }
}

TEST (VornProcessorFrame, LatencyChangeWhileAudibleDipsToTheDryAndMutes)
{
    // Out of bypass with a latency of 100 the processed signal is back at full weight after 1540
    // samples; four blocks in, the product's latency jumps to 5000 while its output is heard.
    Rig rig;
    rig.settleInBypass (100);
    rig.setBypass (false);
    ASSERT_EQ (peak (rig.run (one, 4 * 512, 512), 1540), 0.0);

    rig.product.latency = 5000;
    const auto out = rig.run (one, 8192, 512);

    // v = 5000 - 2048 samples until the processed signal is valid: a dip of D = 120 samples at 48 kHz...
    const int invalid = 5000 - 4 * 512, dip = 120;
    for (int k = 0; k < dip; ++k)
        ASSERT_NEAR (out[(size_t) k], 0.5 * (1.0 - std::cos (juce::MathConstants<double>::pi * (k + 1) / dip)), 1.0e-5)
            << k;

    // ...the dry alone for the rest of it, then the full ramp back.
    for (int k = dip; k < invalid; ++k)
        ASSERT_EQ (out[(size_t) k], 1.0f) << k;

    EXPECT_NEAR (out[(size_t) invalid + 719], 0.5, 1.0e-3);
    EXPECT_EQ (firstIndexOf (out, 0.0f), invalid + 1439);
    EXPECT_LT (largestStep (out), 0.03);
    EXPECT_EQ (rig.product.getLatencySamples(), 5000);
}

TEST (VornProcessorFrame, LatencyChangeDuringTheStartUpMuteLengthensIt)
{
    Rig rig;
    rig.settleInBypass (3000);
    rig.setBypass (false);

    auto out = rig.run (one, 512, 512);
    rig.product.latency = 4000;
    const auto rest = rig.run (one, 8192, 512);
    out.insert (out.end(), rest.begin(), rest.end());

    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ (out[(size_t) i], 1.0f) << i;

    EXPECT_EQ (firstIndexOf (out, 0.0f), 4000 + 1439);
}

TEST (VornProcessorFrame, HostHearsOnlyALatencyTheParametersImply)
{
    Rig rig;
    rig.product.latency = 100;
    rig.prepare (48000.0, 512);
    ASSERT_EQ (rig.product.getLatencySamples(), 100);

    // The product runs ahead of its parameters: the dry follows, the host does not.
    rig.product.latency = 300;
    rig.product.impliedLatency = 100;
    rig.run (saw, 2048, 512);
    EXPECT_EQ (rig.product.getLatencySamples(), 100);

    // Once the parameters agree, the same figure reaches the host.
    rig.product.impliedLatency = -1;
    rig.run (saw, 512, 512);
    EXPECT_EQ (rig.product.getLatencySamples(), 300);
}

/** Notes the thread on which the processor tells its listeners (the host's wrapper) about latency. */
struct LatencyListener final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
        {
            threads.push_back (std::this_thread::get_id());
            reportsInsideHostCall += insideHostCall ? 1 : 0;
        }
    }

    std::vector<std::thread::id> threads;
    /** Set by a test around a call of the host's own, such as a state restore. */
    bool insideHostCall = false;
    int reportsInsideHostCall = 0;
};

/** A rig prepared with a latency of 100 samples and a latency listener on its processor for as long as it lives. */
struct ListenedRig
{
    ListenedRig()
    {
        rig.product.latency = 100;
        rig.prepare (48000.0, 512);
        rig.product.addListener (&listener);
    }

    ~ListenedRig() { rig.product.removeListener (&listener); }

    Rig rig;
    LatencyListener listener;
};

TEST (VornProcessorFrame, ALatencyChangeOnTheAudioThreadReachesTheHostFromTheMessageThread)
{
    ListenedRig listened;
    auto& rig = listened.rig;
    auto& listener = listened.listener;

    rig.product.latency = 300;
    std::thread audio ([&rig] { rig.run (saw, 2048, 512); });
    audio.join();

    EXPECT_TRUE (listener.threads.empty()) << "the audio thread only publishes the figure";
    EXPECT_EQ (rig.product.getLatencySamples(), 100);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (rig.product.getLatencySamples(), 300);
    ASSERT_EQ (listener.threads.size(), 1u);
    EXPECT_EQ (listener.threads.front(), std::this_thread::get_id());
}

// A host may hold a lock through its state call that its latency handling takes too: the latency the restored
// parameters imply reaches it after the call.
TEST (VornProcessorFrame, ARestoreTellsTheHostItsLatencyAfterTheHostsCall)
{
    ListenedRig listened;
    auto& rig = listened.rig;
    auto& listener = listened.listener;

    rig.setBypass (true);
    juce::MemoryBlock state;
    rig.product.getStateInformation (state);
    rig.setBypass (false);
    listener.threads.clear();

    // The restore moves bypass back on, and with the product's parameters as they are now it implies 300.
    rig.product.impliedLatency = 300;
    listener.insideHostCall = true;
    rig.product.setStateInformation (state.getData(), (int) state.getSize());
    listener.insideHostCall = false;

    EXPECT_EQ (listener.reportsInsideHostCall, 0) << "the host heard of the latency from inside its own call";
    ASSERT_TRUE (rig.product.getBypassParameter()->getValue() > 0.5f) << "the state was not restored";

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (rig.product.getLatencySamples(), 300);
    EXPECT_EQ (listener.threads.size(), 1u);
}

TEST (VornProcessorFrame, ALatencyThatReturnsBeforeTheMessageThreadRunsReachesTheHostAsNoChange)
{
    ListenedRig listened;
    auto& rig = listened.rig;
    auto& listener = listened.listener;

    // 100, 200 and back to 100 on the audio thread, all before the message thread's timer has run.
    std::thread audio (
        [&rig]
        {
            rig.product.latency = 200;
            rig.run (saw, 512, 512);
            rig.product.latency = 100;
            rig.run (saw, 512, 512);
        });
    audio.join();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (rig.product.getLatencySamples(), 100);
    EXPECT_TRUE (listener.threads.empty()) << "the host was told of a latency it never had to hear";
}

TEST (VornProcessorFrame, ALatencyChangeReachesTheHostFromAMessageThreadThatHasMoved)
{
    Rig rig;
    rig.product.latency = 10;
    rig.prepare (48000.0, 512);

    // An editor built on the host's thread attaches, and the host's run loop becomes the message thread.
    testsupport::ThreadWorker host;
    host.run (vorn::noteMessageThread);
    host.run ([] { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); });

    // A parameter change there (no audio running) re-asks the product and tells the host at once.
    rig.product.latency = 50;
    host.run ([&rig] { rig.setBypass (true); });
    EXPECT_EQ (rig.product.getLatencySamples(), 50);

    // The same change on a thread that is no longer the message thread waits for the product's blocks.
    rig.product.latency = 70;
    rig.setBypass (false);
    EXPECT_EQ (rig.product.getLatencySamples(), 50);

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    vorn::noteMessageThread();
}

TEST (VornProcessorFrame, TheHostIsToldTheLatencyTheDryPathApplies)
{
    const struct
    {
        int latency, applied;
    } cases[] = { { -5, 0 }, { 0, 0 }, { 65536, 65536 }, { 65537, 65536 }, { 100000, 65536 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.latency);

        // From the product's prepare...
        Rig rig;
        rig.product.latency = c.latency;
        rig.prepare (48000.0, 512);
        EXPECT_EQ (rig.product.getLatencySamples(), c.applied);

        // ...and from the parameter listener, after a change the product's figure follows (a figure below
        // 0 from the product's parameters means that they imply none).
        Rig other;
        other.product.latency = 10;
        other.prepare (48000.0, 512);
        other.product.latency = c.latency;
        other.setBypass (true);
        EXPECT_EQ (other.product.getLatencySamples(), c.latency < 0 ? 10 : c.applied);
    }
}

TEST (VornProcessorFrame, DeltaOfAnIdentityIsSilence)
{
    struct Case
    {
        const char* label;
        int latency;
        bool bypassed;
        bool switchedOnWhilePlaying;
    };
    const Case cases[] = {
        { "no latency", 0, false, false },
        { "latency 300", 300, false, false },
        { "fully bypassed", 300, true, false },
        { "switched on while playing", 300, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Rig rig;
        rig.product.latency = c.latency;
        rig.setBypass (c.bypassed);
        rig.product.deltaEnabled = ! c.switchedOnWhilePlaying;
        rig.prepare (48000.0, 512);

        int settled = 0;
        if (c.switchedOnWhilePlaying)
        {
            EXPECT_GT (peak (rig.run (sine, 4096, 512)), 0.4);
            rig.product.deltaEnabled = true;
            settled = 960; // the Delta ramp at 48 kHz
        }

        const auto out = rig.run (sine, 8192, 512);
        EXPECT_EQ (peak (out, settled), 0.0);
    }
}

TEST (VornProcessorFrame, ResetStraightAfterABlockIsDeclicked)
{
    struct Case
    {
        juce::uint32 gapMs;
        bool emptyBlockFirst; // the reset is taken by a block without samples
        bool declicked;
    };
    const Case cases[] = {
        { 50, false, true }, { 99, false, true }, { 100, false, false }, { 150, false, false }, { 50, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.gapMs << " ms" << (c.emptyBlockFirst ? ", empty block first" : ""));
        Rig rig;
        rig.prepare (48000.0, 512);
        const auto before = rig.run (half, 8 * 512, 512);
        ASSERT_EQ (before.back(), 0.5f);

        // The product comes back from the reset silent: a step of 0.5 at the restart.
        rig.product.reset();
        rig.product.gain = 0.0f;
        const int resets = rig.product.resets;
        juce::uint32 gap = c.gapMs;

        if (c.emptyBlockFirst)
        {
            juce::AudioBuffer<float> empty (2, 0);
            rig.clock.advance (gap);
            rig.product.processBlock (empty, rig.midi);
            gap = 1;
        }

        const auto out = rig.run (half, 2048, 512, gap);
        EXPECT_EQ (rig.product.resets, resets + 1);

        if (c.declicked)
        {
            // The output starts where it ended and the step decays over 7 ms (336 samples).
            EXPECT_EQ (out[0], before.back());
            EXPECT_LT (largestStep (out), 0.003);
            EXPECT_NEAR (out[335], 0.0f, 1.0e-4);
            EXPECT_EQ (peak (out, 336), 0.0);
        }
        else
        {
            EXPECT_EQ (peak (out), 0.0);
        }
    }
}

TEST (VornProcessorFrame, PausesRestartTheProduct)
{
    struct Case
    {
        const char* label;
        juce::uint32 gapMs;
        juce::int64 positionAdvance; // beyond the blocks' own advance
        bool playing, withPlayHead, offline;
        bool restarts, fadesIn;
    };
    const Case cases[] = {
        { "continuous 2 s", 2000, 96000, true, true, false, true, true },
        { "continuous within the tolerance", 2000, 96000 + 16000, true, true, false, true, true },
        { "position jumped", 2000, 4 * 96000, true, true, false, true, false },
        { "transport stopped", 2000, 96000, false, true, false, true, false },
        { "no play head", 2000, 96000, true, false, false, true, false },
        { "300 ms, no play head", 300, 0, true, false, false, true, false },
        { "200 ms is no pause", 200, 9600, true, true, false, false, false },
        { "offline render", 2000, 96000, true, true, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        TestPlayHead head;
        Rig rig;
        if (c.withPlayHead)
            rig.attach (head);

        rig.product.latency = 100;
        rig.product.gain = 0.0f;
        rig.product.setNonRealtime (c.offline);
        rig.prepare (48000.0, 512);
        rig.blockMs = 10;
        ASSERT_EQ (peak (rig.run (one, 8 * 512, 512)), 0.0);

        head.position += c.positionAdvance;
        head.playing = c.playing;
        const int resets = rig.product.resets;
        const auto out = rig.run (one, 4096, 512, c.gapMs);

        EXPECT_EQ (rig.product.resets, resets + (c.restarts ? 1 : 0));

        if (c.fadesIn)
        {
            // Muted for the latency (the cleared dry is silent too), then from the dry back to processed.
            EXPECT_EQ (peak (out, 0, 100), 0.0);
            EXPECT_NEAR (out[100], 1.0 - 1.0 / 1440.0, 1.0e-5);
            EXPECT_EQ (firstIndexOf (out, 0.0f, 101), 100 + 1439);
        }
        else
        {
            EXPECT_EQ (peak (out), 0.0) << "straight back to the processed signal";
        }
    }
}

TEST (VornProcessorFrame, MonoInputFillsBothChannelsAndKeepsTheSidechain)
{
    Rig rig ({ true, true });
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (rig.product.setBusesLayout (layout));
    rig.prepare (48000.0, 256);

    // Host buffer: the mono input, then the sidechain, whose first channel is the output's second.
    juce::AudioBuffer<float> buffer (3, 256);
    for (int i = 0; i < 256; ++i)
    {
        buffer.setSample (0, i, sine (i));
        buffer.setSample (1, i, 0.25f);
        buffer.setSample (2, i, -0.125f);
    }

    rig.product.processBlock (buffer, rig.midi);

    const auto& seen = rig.product.mainSeen;
    const auto& side = rig.product.sidechainSeen;
    ASSERT_EQ (seen.getNumChannels(), 2);
    ASSERT_EQ (side.getNumChannels(), 2);

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (seen.getSample (1, i), sine (i)) << i;
        ASSERT_EQ (side.getSample (0, i), 0.25f) << i;
        ASSERT_EQ (side.getSample (1, i), -0.125f) << i;
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
    }
}

TEST (VornProcessorFrame, NonFiniteAndHugeInputReachesNeitherMetersNorProduct)
{
    Rig rig;
    rig.prepare (48000.0, 64);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> samples[] = { { nan, 0.0f },      { inf, 0.0f },        { -inf, 0.0f },
                                                { 1.0e7f, 1.0e6f }, { -3.0e9f, -1.0e6f }, { 1.0e6f, 1.0e6f },
                                                { -0.25f, -0.25f }, { 0.0f, 0.0f } };

    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 2; ++c)
            block.setSample (c, i * 3, samples[i].first);

    rig.product.processBlock (block, rig.midi);
    EXPECT_FALSE (rig.product.sawBadSample);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (rig.product.mainSeen.getSample (1, i * 3), samples[i].second) << i;

    for (auto* meter : { &rig.product.inputMeter, &rig.product.outputMeter })
    {
        const auto reading = meter->drain (0);
        EXPECT_EQ (reading.peak, 1.0e6f);
        EXPECT_TRUE (std::isfinite (reading.sumOfSquares));
        EXPECT_EQ (reading.sampleCount, 64);
    }

    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE (std::isfinite (block.getSample (0, i)));
}

TEST (VornProcessorFrame, ABlockLongerThanPreparedIsProcessedWhole)
{
    Rig rig;
    rig.product.latency = 100;
    rig.prepare (48000.0, 512);

    const auto out = rig.run (saw, 8192, 8192);
    EXPECT_EQ (rig.product.lastBlockSize, 8192);

    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ (out[(size_t) i], i < 100 ? 0.0f : saw (i - 100)) << i;

    // Delta reads the grown dry buffer over the whole block as well.
    rig.product.deltaEnabled = true;
    rig.run (saw, 8192, 8192);
    EXPECT_EQ (peak (rig.run (saw, 8192, 8192)), 0.0);
}

} // namespace

namespace
{

TEST (VornProcessorFrame, LongRealTimeBlocksAreNoPause)
{
    // A host in real time with blocks longer than the pause limit calls once per block length.
    const struct
    {
        double sampleRate;
        int blockSize;
    } cases[] = { { 48000.0, 16384 }, { 22050.0, 8192 }, { 8000.0, 2048 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        TestPlayHead head;
        Rig rig;
        rig.attach (head);
        rig.product.latency = 64;
        rig.prepare (c.sampleRate, c.blockSize);
        rig.blockMs = (juce::uint32) std::ceil (1000.0 * c.blockSize / c.sampleRate) + 5;
        rig.run (half, 10 * c.blockSize, c.blockSize);

        EXPECT_EQ (rig.product.resets, 1) << "only the reset of the prepare";
    }
}

TEST (VornProcessorFrame, AStallBetweenLongRealTimeBlocksIsContinuous)
{
    // 16384-sample blocks at 48 kHz; the host stalls but keeps its transport running, so the play
    // position moves on with the wall clock: the product restarts and fades back in from the dry.
    for (const juce::uint32 stallMs : { 300u, 450u, 600u })
    {
        SCOPED_TRACE (stallMs);
        TestPlayHead head;
        Rig rig;
        rig.attach (head);
        rig.product.latency = 64;
        rig.product.gain = 0.0f;
        rig.prepare (48000.0, 16384);
        rig.blockMs = 342; // the block's own length, as a host in real time calls
        ASSERT_EQ (peak (rig.run (one, 4 * 16384, 16384)), 0.0);

        head.position += (juce::int64) stallMs * 48;
        const auto out = rig.run (one, 16384, 16384, rig.blockMs + stallMs);

        EXPECT_EQ (rig.product.resets, 2);
        EXPECT_EQ (peak (out, 0, 64), 0.0) << "muted for the latency";
        EXPECT_NEAR (out[64], 1.0 - 1.0 / 1440.0, 1.0e-5) << "then from the dry back to the processed signal";
    }
}

} // namespace
