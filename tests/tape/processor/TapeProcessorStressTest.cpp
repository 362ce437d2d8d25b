#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Every parameter at random, including its ends, with loud noise at several rates and block sizes:
// the output must stay finite and within reason whatever a host or a user does.
TEST (TapeProcessorStress, RandomSettingsAndHotInputStayFinite)
{
    juce::Random random (20261215);
    const double rates[] = { 22050.0, 44100.0, 96000.0 };
    const int blockSizes[] = { 1, 37, 512, 2048 };

    for (int round = 0; round < 24; ++round)
    {
        const double sampleRate = rates[round % 3];
        const int blockSize = blockSizes[(round / 3) % 4];
        SCOPED_TRACE (::testing::Message() << "round " << round << ", " << sampleRate << " Hz, block " << blockSize);

        tape::TapeProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, blockSize);
        float peak = 0.0f;
        bool finite = true;

        for (int b = 0; b < (int) (sampleRate * 0.6) / blockSize; ++b)
        {
            // Now and then every parameter jumps: to an end, or anywhere in between.
            if (b % 40 == 0)
                for (auto* parameter : processor.getParameters())
                {
                    const int pick = random.nextInt (4);
                    parameter->setValueNotifyingHost (pick == 0 ? 0.0f : pick == 1 ? 1.0f : random.nextFloat());
                }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, 1.5f * (random.nextFloat() * 2.0f - 1.0f));

            processor.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float y = block.getSample (c, i);
                    finite = finite && std::isfinite (y);
                    peak = juce::jmax (peak, std::abs (y));
                }
        }

        EXPECT_TRUE (finite);
        EXPECT_LT (peak, 1000.0f);
    }
}

} // namespace
