#include "tape/engine/CatchUpPace.h"

#include "tape/dsp/HistoryRing.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// Seconds of CPU time per stereo host sample, by factor index (Off, 2x, 4x, 8x, 16x): the wet paths with
// their resampling, the dry twins' round trip, and the rest of the chain. Vintage at +24 dB Input into
// full-scale noise, where the hysteresis takes the most sub-steps; measured on a loaded machine, so on
// the safe side of a quiet one.
constexpr double modernPathSeconds[] = { 0.01e-6, 0.06e-6, 0.14e-6, 0.28e-6, 0.56e-6 };
constexpr double roundTripSeconds[] = { 0.0, 0.05e-6, 0.10e-6, 0.22e-6, 0.45e-6 };
constexpr double vintagePathSeconds[] = { 3.3e-6, 3.5e-6, 3.8e-6, 4.4e-6, 5.0e-6 };
constexpr double restSeconds = 0.03e-6;

// Where there is headroom, a full history is worked off over about this long; where there is none, over
// no longer than the slowest.
constexpr double pacedSeconds = 0.02;
constexpr double slowestSeconds = 0.1;

int clampIndex (int k) noexcept
{
    return juce::jlimit (0, 4, k);
}

/** Whole samples of replay that room (in budget share x samples) pays for at a cost per sample. */
int samplesFor (double room, double costPerSample) noexcept
{
    if (! (costPerSample > 0.0))
        return HistoryRing::length;

    return (int) juce::jlimit (-1.0, (double) HistoryRing::length, std::floor (room / costPerSample));
}

int ceilDivide (int numerator, int denominator) noexcept
{
    return (numerator + denominator - 1) / denominator;
}
} // namespace

void CatchUpPace::prepare (double newSampleRate, int modernFactorIndex, int vintageFactorIndex) noexcept
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    const int m = clampIndex (modernFactorIndex), v = clampIndex (vintageFactorIndex);

    costs.modernPath = sampleRate * modernPathSeconds[m];
    costs.modernTwin = sampleRate * roundTripSeconds[m];
    costs.vintagePath = sampleRate * vintagePathSeconds[v];
    costs.vintageTwin = sampleRate * roundTripSeconds[v];
    costs.rest = sampleRate * restSeconds;
}

int CatchUpPace::pacedExtra (int n) const noexcept
{
    const int length = juce::jmax (1, juce::roundToInt (sampleRate * pacedSeconds));
    return juce::jmax (1, ceilDivide (n * HistoryRing::length, length));
}

int CatchUpPace::slowestExtra (int n) const noexcept
{
    const int length = juce::jmax (1, juce::roundToInt (sampleRate * slowestSeconds));
    return juce::jmax (1, ceilDivide (n * HistoryRing::length, length));
}

int CatchUpPace::vintageExtra (int n) const noexcept
{
    // A waiting chunk plays Modern and replays its own length and the extra through the Vintage path,
    // with the dry twin beside it when that replays in step.
    const double waiting = costs.modernPath + costs.modernTwin + costs.rest;
    const double replay = costs.vintagePath + (vintageTwinPrimedAtStart (n) ? 0.0 : costs.vintageTwin);
    const int headroom = samplesFor (n * (budgetShare - waiting - replay), replay);
    return juce::jmax (slowestExtra (n), juce::jmin (pacedExtra (n), headroom));
}

bool CatchUpPace::vintageTwinPrimedAtStart (int n) const noexcept
{
    const double both = costs.modernPath + costs.modernTwin + costs.vintagePath + costs.vintageTwin + costs.rest;
    return n * both + HistoryRing::length * costs.vintageTwin <= n * budgetShare;
}

int CatchUpPace::vintageStartBacklog (int n) const noexcept
{
    const double both = costs.modernPath + costs.modernTwin + costs.vintagePath + costs.vintageTwin + costs.rest;
    const double room = n * (budgetShare - both);
    const int backlog = vintageTwinPrimedAtStart (n)
                            ? samplesFor (room - HistoryRing::length * costs.vintageTwin, costs.vintagePath)
                            : samplesFor (room, costs.vintagePath + costs.vintageTwin);
    return juce::jlimit (0, vintageExtra (n), backlog);
}

int CatchUpPace::modernExtra (int n) const noexcept
{
    // Waiting chunk and first crossfade chunk alike: both paths' own work and the Modern replay.
    const double both = costs.modernPath + costs.modernTwin + costs.vintagePath + costs.vintageTwin + costs.rest;
    return juce::jmax (slowestExtra (n), samplesFor (n * (budgetShare - both), costs.modernPath + costs.modernTwin));
}

int CatchUpPace::waitSamples (int n, int extra, int startBacklog) noexcept
{
    int backlog = HistoryRing::length, waited = 0;

    while (backlog > startBacklog && extra > 0)
    {
        backlog = juce::jmax (0, backlog - extra);
        waited += n;
    }

    return waited;
}

int CatchUpPace::vintageWaitSamples (int n) const noexcept
{
    return waitSamples (n, vintageExtra (n), vintageStartBacklog (n));
}

int CatchUpPace::modernWaitSamples (int n) const noexcept
{
    const int extra = modernExtra (n);
    return waitSamples (n, extra, extra);
}

} // namespace tape
