// The module as a host that breaks the rules sees it, through the VST 3 interfaces alone: processing before
// activation, blocks longer than announced, a state crafted against the wrapper's trailer, and the
// restarts the plug-in asks for while the host is inside its own state calls.

#include "BareHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <numeric>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

namespace
{

using Steinberg::kResultOk;

constexpr int announcedBlock = 512;

/** A stereo test signal: a tone on the left, another on the right, at half scale. */
struct Stereo
{
    explicit Stereo (int numSamples) : left ((size_t) numSamples), right ((size_t) numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[(size_t) i] = 0.5f * std::sin (0.0287f * (float) i);
            right[(size_t) i] = 0.5f * std::sin (0.0413f * (float) i + 1.0f);
        }
    }

    std::vector<float> left, right;
};

bool allFinite (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); });
}

float peak (const std::vector<float>& samples)
{
    return std::accumulate (samples.begin(), samples.end(), 0.0f,
                            [] (float highest, float s) { return std::max (highest, std::abs (s)); });
}

/** Processes the signal in announced blocks for a while: the output stays finite and the signal comes
    through once the start-up mute is over. */
void expectItProcesses (barehost::Instance& plugin)
{
    float lastPeak = 0.0f;

    for (int block = 0; block < 40; ++block)
    {
        Stereo audio (announcedBlock);
        plugin.process (audio.left, audio.right, announcedBlock);
        ASSERT_TRUE (allFinite (audio.left) && allFinite (audio.right)) << "in block " << block;
        lastPeak = peak (audio.left);
    }

    EXPECT_GT (lastPeak, 0.05f);
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float result = 0.0f;

    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        result = std::max (result, std::abs (a[i] - b[i]));

    return result;
}

bool waitFor (const std::function<bool()>& done, int limitMilliseconds = 5000)
{
    for (int waited = 0; ! done(); waited += 10)
    {
        if (waited >= limitMilliseconds)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return true;
}

/** 161 bytes: a state block whose text runs on with no end, then the wrapper's trailer with a private-data
    size so large that the unchecked subtraction leaves the plug-in a block of 16,843,140 bytes. */
std::vector<char> hostileTrailerState()
{
    constexpr std::uint64_t sizeLeftForThePlugin = 16843140;
    std::vector<char> block;

    const auto append = [&block] (const void* bytes, size_t count)
    {
        block.insert (block.end(), static_cast<const char*> (bytes), static_cast<const char*> (bytes) + count);
    };

    const std::uint32_t header[] = { 0x21324356u, 0x7fffffffu };
    append (header, sizeof (header));
    block.resize (130, 'a');
    block.resize (138, 'b');

    // The wrapper takes the trailer's size and its 31 bytes off the block's 161, wrapping below zero.
    const std::uint64_t privateSize = (std::uint64_t) 130 - sizeLeftForThePlugin;
    append (&privateSize, sizeof (privateSize));
    append ("JUCEPrivateData", 15);
    return block;
}

//==============================================================================
TEST (BareHost, ProcessingBeforeActivationGivesSilence)
{
    barehost::Instance plugin;
    ASSERT_TRUE (plugin.isValid()) << barehost::loadError;
    ASSERT_EQ (plugin.setupProcessing (announcedBlock), kResultOk);

    // setupProcessing, then process with no setActive: the host broke the order.
    plugin.activateBuses();
    Stereo audio (announcedBlock);
    plugin.process (audio.left, audio.right, announcedBlock);

    EXPECT_TRUE (allFinite (audio.left) && allFinite (audio.right));
    EXPECT_EQ (peak (audio.left), 0.0f);
    EXPECT_EQ (peak (audio.right), 0.0f);

    // Activated afterwards, it processes as usual.
    plugin.activate();
    expectItProcesses (plugin);
}

class BareHostLongBlock : public ::testing::TestWithParam<int>
{
};

// A block longer than announced goes through as the announced blocks would: the same output as the same
// signal sent in blocks of the announced size, with nothing written past a buffer.
TEST_P (BareHostLongBlock, IsProcessedAsBlocksOfTheAnnouncedSize)
{
    const int length = GetParam();

    barehost::Instance whole, inBlocks;
    ASSERT_TRUE (whole.isValid() && inBlocks.isValid()) << barehost::loadError;

    for (auto* plugin : { &whole, &inBlocks })
    {
        ASSERT_EQ (plugin->setupProcessing (announcedBlock), kResultOk);
        plugin->activate();
    }

    Stereo once (length);
    whole.process (once.left, once.right, length);

    Stereo reference (length);

    for (int offset = 0; offset < length; offset += announcedBlock)
    {
        const int count = std::min (announcedBlock, length - offset);
        std::vector<float> left (reference.left.begin() + offset, reference.left.begin() + offset + count);
        std::vector<float> right (reference.right.begin() + offset, reference.right.begin() + offset + count);
        inBlocks.process (left, right, count);
        std::copy (left.begin(), left.end(), reference.left.begin() + offset);
        std::copy (right.begin(), right.end(), reference.right.begin() + offset);
    }

    ASSERT_TRUE (allFinite (once.left) && allFinite (once.right));
    EXPECT_LE (largestDifference (once.left, reference.left), 1.0e-6f);
    EXPECT_LE (largestDifference (once.right, reference.right), 1.0e-6f);

    // And the next, announced-size block carries on.
    Stereo next (announcedBlock);
    whole.process (next.left, next.right, announcedBlock);
    EXPECT_TRUE (allFinite (next.left) && allFinite (next.right));
    EXPECT_GT (peak (next.left), 0.05f);
}

INSTANTIATE_TEST_SUITE_P (AfterAnnouncing512, BareHostLongBlock, ::testing::Values (513, 4096, 65536),
                          [] (const auto& test) { return "Samples" + std::to_string (test.param); });

TEST (BareHost, AStateWhoseTrailerDoesNotFitTheBlockChangesNothing)
{
    barehost::Instance plugin;
    ASSERT_TRUE (plugin.isValid()) << barehost::loadError;
    ASSERT_EQ (plugin.setupProcessing (announcedBlock), kResultOk);
    plugin.activate();

    const auto before = plugin.getState();
    ASSERT_FALSE (before.empty());

    const auto hostile = hostileTrailerState();
    ASSERT_EQ (hostile.size(), 161u);
    plugin.setState (hostile);

    // Refused like any corrupt state: the plug-in keeps what it had, and goes on processing.
    EXPECT_EQ (plugin.getState(), before);
    expectItProcesses (plugin);

    // A state the module wrote itself, trailer and all, is still taken.
    barehost::Instance other;
    ASSERT_TRUE (other.isValid());
    other.setState (before);
    EXPECT_EQ (other.getState(), before);
}

// A host may hold a lock through its state calls that its restartComponent takes too: what the plug-in
// restarts because of a state call reaches the host after the call, not from inside it on its thread.
TEST (BareHost, RestartsForTheHostsStateCallsComeAfterThem)
{
    // The handler outlives the instance, whose controller lets go of it as it goes.
    barehost::RecordingHandler handler;
    barehost::Instance plugin (true);
    ASSERT_TRUE (plugin.isValid()) << barehost::loadError;
    ASSERT_NE (plugin.controller, nullptr);
    plugin.controller->setComponentHandler (&handler);
    ASSERT_EQ (plugin.setupProcessing (announcedBlock), kResultOk);
    plugin.activate();

    const auto state = plugin.getState();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    const auto restartsBefore = handler.restarts.load();
    handler.flagsSeen = 0;

    // As a host loads a preset: the component's state, then the controller's.
    handler.inStateCall = true;
    EXPECT_EQ (plugin.setState (state), kResultOk);
    EXPECT_EQ (plugin.setComponentState (state), kResultOk);
    handler.inStateCall = false;

    EXPECT_EQ (handler.restartsInsideStateCalls.load(), 0);
    EXPECT_TRUE (waitFor ([&] { return (handler.flagsSeen.load() & Steinberg::Vst::kParamValuesChanged) != 0; }))
        << "the controller never told the host that its values changed";
    EXPECT_GT (handler.restarts.load(), restartsBefore);
}

} // namespace
