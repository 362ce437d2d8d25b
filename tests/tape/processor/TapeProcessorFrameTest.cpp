/*
 * Checks the frame's delta switch across Modern and Vintage and several Quality settings. With Mix
 * at 0 and delta on, the output must fall below -100 dBFS once 100 blocks have passed, and turning
 * delta off must bring the two tones back above 0.5 peak. Each case builds its own processor,
 * clock and presets, sets the parameters before prepareToPlay, and runs the same phase-continuous
 * input through processBlock.
 */
#include "support/ParameterProbe.h"
#include "support/ManualClock.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using testing_support::setRealValue;

TEST (TapeProcessorFrame, DeltaWithMixAtZeroIsSilenceOnceSettled)
{
    // mode and quality are given as raw parameter values: 0 or 1 for mode, a Quality step for
    // oversampling.
    struct Case
    {
        const char* label;
        float mode, quality;
    };
    const Case cases[] = {
        { "Modern, quality 1", 0.0f, 1.0f },
        { "Modern, quality 0", 0.0f, 0.0f },
        { "Vintage, quality 2", 1.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        testsupport::TemporaryPresetPlatform presets;
        testsupport::ManualClock clock;
        tape::TapeProcessor processor;
        processor.setClock (clock);
        setRealValue (processor, "mix", 0.0f);
        setRealValue (processor, "mode", c.mode);
        setRealValue (processor, "oversampling", c.quality);
        processor.deltaEnabled = true;
        processor.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        int blockIndex = 0;

        // Runs blocks of two tones and returns the output's peak over all of them.
        auto run = [&] (int blocks)
        {
            double peak = 0.0;

            for (int b = 0; b < blocks; ++b, ++blockIndex)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        // blockIndex carries over between calls to run, so the tones continue
                        // without a phase jump.
                        const double t = (blockIndex * 512 + i) / 48000.0;
                        const double w = 2.0 * juce::MathConstants<double>::pi * t;
                        block.setSample (ch, i,
                                         (float) (0.5 * std::sin (440.0 * w) + 0.2 * std::sin (3100.0 * w + ch)));
                    }

                // 10 ms per block, just under the 10.7 ms that 512 samples last at 48 kHz.
                clock.advance (10);
                processor.processBlock (block, midi);
                peak = juce::jmax (peak, (double) block.getMagnitude (0, 512));
            }

            return peak;
        };

        // The first 100 blocks, about 1.07 s, are run and their peak ignored.
        run (100);
        const double settled = run (100);
        // The 1e-30 keeps log10 finite for an output of exact zeros; -100 dB is a peak below 1e-5.
        EXPECT_LT (20.0 * std::log10 (settled + 1.0e-30), -100.0) << "peak " << settled;

        // Delta off: the same settings play the aligned dry, so the silence above was the difference.
        processor.deltaEnabled = false;
        run (10);
        // The first 10 blocks after the switch are not checked; the two tones peak at up to 0.7,
        // so above 0.5 means the signal is back.
        EXPECT_GT (run (10), 0.5);
    }
}

} // namespace
