#include "support/AllocationCounter.h"
#include "support/ParameterProbe.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using testing_support::setRealValue;

void setReal (tape::TapeProcessor& processor, const juce::String& id, float value)
{
    // The frame's own switches and a host reset take their turns among the parameters.
    if (id == "delta")
        processor.deltaEnabled = value > 0.5f;
    else if (id == "match")
        processor.levelMatchEnabled = value > 0.5f;
    else if (id == "reset")
        processor.reset();
    else if (auto* parameter = processor.valueTreeState.getParameter (id))
        setRealValue (*parameter, value);
}

/** Every move of the table below between blocks of 512 at a rate: the allocations and locks counted. */
std::pair<std::size_t, std::size_t> countAllocationsAndLocks (double sampleRate)
{
    tape::TapeProcessor processor;
    processor.prepareToPlay (sampleRate, 512);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);

    // Every move happens between blocks, as a host's parameter changes do; only processBlock is counted.
    const std::vector<std::pair<const char*, float>> moves = {
        { "input", 18.0f },       { "mode", 1.0f },     { "oversampling", 4.0f }, { "wow", 60.0f },
        { "flutter", 40.0f },     { "drift", 70.0f },   { "hiss", 80.0f },        { "emphasis", 100.0f },
        { "headBump", 90.0f },    { "hfLoss", 100.0f }, { "mix", 0.0f },          { "oversampling", 0.0f },
        { "mode", 0.0f },         { "speed", 1.0f },    { "tapeType", 2.0f },     { "mix", 50.0f },
        { "autoGain", 0.0f },     { "output", -12.0f }, { "bypass", 1.0f },       { "bypass", 0.0f },
        { "oversampling", 2.0f }, { "speed", 2.0f },    { "mode", 1.0f },         { "mix", 100.0f },
        { "delta", 1.0f },        { "match", 1.0f },    { "oversampling", 3.0f }, { "delta", 0.0f },
        { "reset", 0.0f },        { "bypass", 1.0f },   { "match", 0.0f },        { "bypass", 0.0f },
        { "mode", 0.0f },         { "reset", 0.0f },    { "oversampling", 1.0f }, { "delta", 1.0f },
    };

    std::size_t allocations = 0, locks = 0;

    // The blocks run on a thread of their own, as a host's audio thread: latency reaches the host from
    // there only through the message thread.
    std::thread audio (
        [&]
        {
            for (const auto& [id, value] : moves)
            {
                setReal (processor, id, value);

                for (int b = 0; b < 12; ++b)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 512; ++i)
                            block.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                    testing_support::ScopedAllocationCounter counter;
                    processor.processBlock (block, midi);
                    allocations += counter.getCount();
                    locks += counter.getLockCount();
                }
            }
        });
    audio.join();

    return { allocations, locks };
}

TEST (TapeProcessorAllocation, ProcessBlockNeverAllocatesNorLocks)
{
    // 192 kHz as well: there a path that starts catches up over several chunks, both ways.
    for (const double rate : { 48000.0, 192000.0 })
    {
        const auto [allocations, locks] = countAllocationsAndLocks (rate);
        EXPECT_EQ (allocations, 0u) << rate << " Hz";
        EXPECT_EQ (locks, 0u) << rate << " Hz";
    }
}

} // namespace
