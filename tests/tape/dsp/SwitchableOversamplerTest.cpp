/*
 * Tests the oversampler whose factor is chosen by an index from 0 to 4: index 0 passes audio
 * through and index k upsamples by 2^k. Each oversampler is built for a channel count and block
 * size before use. The tests check that setFactorIndex clamps and that latency is reported per
 * index in whole host samples. They also check that re-selecting the current index keeps filter
 * state, that processing into a separate buffer matches in-place processing, and that processUp
 * returns a block of the chosen length, followed by processDown.
 */
#include "tape/dsp/SwitchableOversampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST (SwitchableOversampler, ClampsTheFactorIndex)
{
    tape::SwitchableOversampler oversampler;
    oversampler.build (2, 64);

    // Indexes clamp to 0..4: 9 becomes 4 and -1 becomes 0.
    oversampler.setFactorIndex (9);
    EXPECT_EQ (oversampler.getFactorIndex(), 4);
    oversampler.setFactorIndex (-1);
    EXPECT_EQ (oversampler.getFactorIndex(), 0);
}

TEST (SwitchableOversampler, OffPassesBlocksThroughUntouched)
{
    tape::SwitchableOversampler oversampler;
    // No index is set, so the oversampler stays at 0 after build and must leave both channels
    // unchanged with no latency.
    oversampler.build (2, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, std::sin ((float) i));
        buffer.setSample (1, i, (float) i);
    }

    juce::AudioBuffer<float> original (buffer);
    oversampler.processUpDown (buffer, 2, 64);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (c, i), original.getSample (c, i));

    EXPECT_EQ (oversampler.getLatencySamples (0), 0);
}

TEST (SwitchableOversampler, LatenciesAreWholeHostSamples)
{
    tape::SwitchableOversampler oversampler;
    // Before build, index 2 reports zero latency.
    EXPECT_EQ (oversampler.getLatencySamples (2), 0) << "an unbuilt stage has no latency";

    oversampler.build (2, 64);
    // Latency in host samples for each index; indexes outside 0..4 report 0.
    const int expected[] = { 0, 4, 6, 6, 6 };

    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ (oversampler.getLatencySamples (k), expected[k]) << k;

    EXPECT_EQ (oversampler.getLatencySamples (5), 0);
    EXPECT_EQ (oversampler.getLatencySamples (-1), 0);
}

TEST (SwitchableOversampler, SelectingTheCurrentIndexAgainKeepsItsState)
{
    // a and b get the same build, index and impulse, and only a has its index selected again.
    // Equal outputs on the silence that follows show the reselect did not reset a.
    tape::SwitchableOversampler a, b;
    a.build (2, 64);
    b.build (2, 64);
    a.setFactorIndex (2);
    b.setFactorIndex (2);

    juce::AudioBuffer<float> impulse (2, 64);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    a.processUpDown (impulse, 2, 64);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    b.processUpDown (impulse, 2, 64);

    a.setFactorIndex (2); // no reset
    juce::AudioBuffer<float> silenceA (2, 64), silenceB (2, 64);
    silenceA.clear();
    silenceB.clear();
    a.processUpDown (silenceA, 2, 64);
    b.processUpDown (silenceB, 2, 64);

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (silenceA.getSample (0, i), silenceB.getSample (0, i));
    // The tail must be non-zero, or equal silent outputs would prove nothing.
    EXPECT_GT (silenceA.getMagnitude (0, 0, 64), 0.0f) << "the impulse's tail is still ringing";
}

TEST (SwitchableOversampler, IntoAnotherBufferGivesTheInPlaceResult)
{
    // At every factor, Off included, and over two blocks so that the filter states carry over.
    for (int k = 0; k <= 4; ++k)
    {
        tape::SwitchableOversampler inPlace, apart;
        for (auto* oversampler : { &inPlace, &apart })
        {
            oversampler->build (2, 64);
            oversampler->setFactorIndex (k);
        }

        for (int block = 0; block < 2; ++block)
        {
            juce::AudioBuffer<float> input (2, 64), output (2, 64);
            for (int i = 0; i < 64; ++i)
            {
                // The phase continues from block to block through i + 64 * block, so the second
                // block checks state carried across blocks.
                input.setSample (0, i, std::sin (0.3f * (float) (i + 64 * block)));
                input.setSample (1, i, 0.5f * std::cos (0.11f * (float) (i + 64 * block)));
            }
            output.clear();

            juce::AudioBuffer<float> reference (input);
            inPlace.processUpDown (reference, 2, 64);
            // apart reads input and writes output, and must equal the in-place result at every
            // sample.
            apart.processUpDown (input, output, 2, 64);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 64; ++i)
                    ASSERT_EQ (output.getSample (c, i), reference.getSample (c, i)) << k << " " << c << " " << i;
        }
    }
}

TEST (SwitchableOversampler, UpsamplesByTheSelectedFactor)
{
    tape::SwitchableOversampler oversampler;
    oversampler.build (2, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();

    for (int k = 0; k <= 4; ++k)
    {
        // processUp returns 64 << k samples, for example 512 at index 3; each is followed by
        // processDown into the same buffer before the index changes.
        oversampler.setFactorIndex (k);
        auto up = oversampler.processUp (juce::dsp::AudioBlock<float> (buffer));
        EXPECT_EQ (up.getNumSamples(), (size_t) (64 << k));
        oversampler.processDown (juce::dsp::AudioBlock<float> (buffer));
    }
}

} // namespace
