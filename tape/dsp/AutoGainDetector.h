#pragma once

#include "tape/dsp/DcBlocker.h"

#include <cmath>

namespace tape
{

/** Measures how far the made-up wet level strays from the dry input level, for the automatic gain
    correction: power sums per 64-sample window, fast and slow followers of the input power, and the
    averaged input and output powers whose ratio gives the correction.

    Windows with out-of-range samples are discarded, non-finite averages reset the measurement, and
    near-silence leaves the correction as it was. Audio thread only; noexcept, no allocation.
*/
class AutoGainDetector
{
public:
    static constexpr float minimumCorrection = 0.25f;
    static constexpr float maximumCorrection = 4.0f;
    /** The owner folds the sums into the averages every this many samples of the stream. */
    static constexpr int updateInterval = 64;
    /** A dry sample at or beyond this, or a made-up wet sample at or beyond wetClipLevel, discards its
        window. */
    static constexpr float dryClipLevel = 4.0f, wetClipLevel = 256.0f;

    /** Sets the dry DC blocker and the time constants for sampleRate, then resets. */
    void prepare (double newSampleRate) noexcept;

    /** Clears the sums, followers, run counters, averages and the dry DC blocker. */
    void reset() noexcept;

    /** One sample of one channel: dry is the input before the input gain, wetTimesMakeup the DC-blocked
        wet sample times the makeup gain. */
    void detect (int channel, float dry, float wetTimesMakeup) noexcept
    {
        if (std::abs (dry) >= dryClipLevel)
            clipped = true;

        const float yd = dryBlocker.processSample (
            channel, dry < -dryClipLevel ? -dryClipLevel : (dry > dryClipLevel ? dryClipLevel : dry));

        if (std::abs (wetTimesMakeup) >= wetClipLevel)
            clipped = true;

        ++count;
        sumIn += yd * yd;
        sumOut += wetTimesMakeup * wetTimesMakeup;
    }

    /** The per-sample part of the detector for both channels side by side, the same arithmetic as two
        detect calls (channel 0, then channel 1; with one channel, only the left lane counts). A run of
        samples takes it out with getPair and hands it back with setPair before the next update. */
    struct Pair
    {
        DcBlocker::Pair dryBlocker;
        FloatPair sums; // sumIn in the left lane, sumOut in the right one
        int count;
        bool clipped;
        // The largest magnitudes of the run: whether any sample reached its limit is settled once, in
        // setPair. A NaN never counts, as in detect.
        FloatPair loudestDry, loudestWet;

        void detect (FloatPair dry, FloatPair wetTimesMakeup, int numChannels) noexcept
        {
            // The right lane of a mono run carries exact silence, which reaches no limit.
            loudestDry = largerMagnitude (dry, loudestDry);
            loudestWet = largerMagnitude (wetTimesMakeup, loudestWet);

            const FloatPair yd = dryBlocker.processSample (clampToRange (dry, dryClipLevel));
            const FloatPair in = yd * yd, out = wetTimesMakeup * wetTimesMakeup;
            // Channel 0's powers first, then channel 1's, each sum on its own lane.
            sums = sums + leftLanes (in, out);

            if (numChannels > 1)
                sums = sums + rightLanes (in, out);

            count += numChannels;
        }
    };

    Pair getPair() const noexcept
    {
        return { dryBlocker.getPair(),   FloatPair::of (sumIn, sumOut), count, clipped,
                 FloatPair::both (0.0f), FloatPair::both (0.0f) };
    }

    void setPair (const Pair& pair) noexcept
    {
        dryBlocker.setPair (pair.dryBlocker);
        sumIn = pair.sums.left();
        sumOut = pair.sums.right();
        count = pair.count;
        clipped = pair.clipped || eitherReaches (pair.loudestDry, dryClipLevel)
                  || eitherReaches (pair.loudestWet, wetClipLevel);
    }

    /** Folds the sums of the last numSamples samples into the averages and returns the new correction,
        starting from the current one. */
    float update (int numSamples, float correction) noexcept;

    float getAverageIn() const noexcept { return avgIn; }
    float getAverageOut() const noexcept { return avgOut; }
    bool usesFastAverages() const noexcept { return fastAverages; }

private:
    double sampleRate = 48000.0;
    float slowCoef = 0.0f, fastCoef64 = 0.0f;
    int slowRunLimit = 0, fastRunLimit = 0;

    DcBlocker dryBlocker;

    float sumIn = 0.0f, sumOut = 0.0f;
    int count = 0;
    bool clipped = false;

    float fastIn = 0.0f, slowIn = 0.0f;
    int slowAboveSamples = 0, fastAboveSamples = 0;
    float avgIn = 0.0f, avgOut = 0.0f;
    bool fastAverages = false;
};

} // namespace tape
