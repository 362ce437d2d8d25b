#include "tape/dsp/AutoGainDetector.h"

#include <cmath>

namespace tape
{

namespace
{
// Time constants of the followers and averages, in seconds.
constexpr double slowSeconds = 0.4, fastSeconds = 0.05;
// A level held this long beyond four times the other follower is a new level: a drop, a rise.
constexpr double dropSeconds = 0.3, riseSeconds = 0.05;
constexpr float newLevelRatio = 4.0f;
// Below these mean powers the measurement is silence, which freezes the correction.
constexpr float silentInputPower = 1.0e-8f, silentOutputPower = 1.0e-12f;
} // namespace

void AutoGainDetector::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    slowCoef = (float) (1.0 - std::exp (-(double) updateInterval / (slowSeconds * sampleRate)));
    fastCoef64 = (float) (1.0 - std::exp (-(double) updateInterval / (fastSeconds * sampleRate)));
    slowRunLimit = (int) (dropSeconds * sampleRate);
    fastRunLimit = (int) (riseSeconds * sampleRate);
    dryBlocker.prepare (sampleRate);
    reset();
}

void AutoGainDetector::reset() noexcept
{
    dryBlocker.reset();
    sumIn = sumOut = 0.0f;
    count = 0;
    clipped = false;
    fastIn = slowIn = 0.0f;
    slowAboveSamples = fastAboveSamples = 0;
    avgIn = avgOut = 0.0f;
    fastAverages = false;
}

float AutoGainDetector::update (int numSamples, float correction) noexcept
{
    if (clipped)
    {
        sumIn = sumOut = 0.0f;
        count = 0;
        clipped = false;
    }

    if (count > 0)
    {
        const float reciprocal = 1.0f / (float) count;
        const float meanIn = reciprocal * sumIn;
        const float fastCoef = numSamples == updateInterval
                                   ? fastCoef64
                                   : (float) (1.0 - std::exp (-numSamples / (fastSeconds * sampleRate)));
        const float slowCoefN = numSamples == updateInterval
                                    ? slowCoef
                                    : (float) (1.0 - std::exp (-numSamples / (slowSeconds * sampleRate)));

        fastIn += (meanIn - fastIn) * fastCoef;
        slowIn += (meanIn - slowIn) * slowCoefN;

        // A level that has stayed far below (a drop) or far above (a rise) the other follower for long
        // enough is a new level: the averages then catch up at the fast rate.
        slowAboveSamples = slowIn > newLevelRatio * fastIn ? slowAboveSamples + numSamples : 0;
        fastAboveSamples = fastIn > newLevelRatio * slowIn ? fastAboveSamples + numSamples : 0;
        fastAverages = slowAboveSamples >= slowRunLimit || fastAboveSamples >= fastRunLimit;
        const float coef = fastAverages ? fastCoef : slowCoefN;

        avgIn += (meanIn - avgIn) * coef;
        avgOut += (reciprocal * sumOut - avgOut) * coef;

        sumIn = sumOut = 0.0f;
        count = 0;
    }

    if (! std::isfinite (avgIn) || ! std::isfinite (avgOut) || ! std::isfinite (slowIn) || ! std::isfinite (fastIn))
    {
        // The dry blocker is part of the measurement: a non-finite sample would otherwise stay in it.
        reset();
        return 1.0f;
    }

    if (avgIn > silentInputPower && avgOut > silentOutputPower)
    {
        const float ratio = std::sqrt (avgIn / avgOut);
        return ratio < minimumCorrection ? minimumCorrection : (ratio > maximumCorrection ? maximumCorrection : ratio);
    }

    return correction;
}

} // namespace tape
