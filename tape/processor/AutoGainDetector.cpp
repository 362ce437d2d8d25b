#include "tape/processor/AutoGainDetector.h"

#include <cmath>

namespace tape
{

void AutoGainDetector::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    slowCoef = (float) (1.0 - std::exp (-64.0 / (0.4 * sampleRate)));
    fastCoef64 = (float) (1.0 - std::exp (-64.0 / (0.05 * sampleRate)));
    slowRunLimit = (int) (0.3 * sampleRate);
    fastRunLimit = (int) (0.05 * sampleRate);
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
        const float fastCoef =
            numSamples == 64 ? fastCoef64 : (float) (1.0 - std::exp (-numSamples / (0.05 * sampleRate)));
        const float slowCoefN =
            numSamples == 64 ? slowCoef : (float) (1.0 - std::exp (-numSamples / (0.4 * sampleRate)));

        fastIn += (meanIn - fastIn) * fastCoef;
        slowIn += (meanIn - slowIn) * slowCoefN;

        // A level that has stayed far below (a drop) or far above (a rise) the other follower for long
        // enough is a new level: the averages then catch up at the fast rate.
        slowAboveSamples = slowIn > 4.0f * fastIn ? slowAboveSamples + numSamples : 0;
        fastAboveSamples = fastIn > 4.0f * slowIn ? fastAboveSamples + numSamples : 0;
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

    if (avgIn > 1.0e-8f && avgOut > 1.0e-12f)
    {
        const float c = std::sqrt (avgIn / avgOut);
        return c < minimumCorrection ? minimumCorrection : (c > maximumCorrection ? maximumCorrection : c);
    }

    return correction;
}

} // namespace tape
