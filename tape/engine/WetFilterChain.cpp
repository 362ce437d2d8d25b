#include "tape/engine/WetFilterChain.h"

#include <cmath>
#include <limits>
#include <utility>

namespace tape
{

namespace
{
// While a tone control glides, its filter is redesigned every this many samples.
constexpr int redesignInterval = 8;

// Ramp times, in seconds.
constexpr double makeupRampSeconds = 0.03;   // with the drive
constexpr double toneRampSeconds = 0.06;     // head-bump centre, HF-loss cutoff and blend
constexpr double bumpGainRampSeconds = 0.05; // as the other continuous controls
} // namespace

void WetFilterChain::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    wetDcBlocker.prepare (sampleRate);
    headBumpFilter.prepare (sampleRate);
    designedBumpGainDb = designedBumpFrequency = designedHfCutoff = std::numeric_limits<float>::quiet_NaN();

    makeupGain.reset (sampleRate, makeupRampSeconds);
    for (auto* smoother : { &bumpFrequency, &hfCutoff })
        smoother->reset (sampleRate, toneRampSeconds);
    hfBlend.reset (sampleRate, toneRampSeconds);
    bumpGainDb.reset (sampleRate, bumpGainRampSeconds);
}

void WetFilterChain::reset() noexcept
{
    wetDcBlocker.reset();
    headBumpFilter.reset();
    hfLossFilter.reset();
}

void WetFilterChain::setTargets (const TapeTargets& targets, float makeup, bool immediate) noexcept
{
    for (const auto& [smoother, value] :
         { std::pair{ &makeupGain, makeup }, std::pair{ &bumpFrequency, targets.bumpFrequency },
           std::pair{ &hfCutoff, targets.hfCutoff } })
        setSmoothed (*smoother, value, immediate);
    setSmoothed (bumpGainDb, targets.bumpGainDb, immediate);
    setSmoothed (hfBlend, targets.hfBlend, immediate);
}

bool WetFilterChain::isRamping() const noexcept
{
    return makeupGain.isSmoothing() || bumpFrequency.isSmoothing() || hfCutoff.isSmoothing() || hfBlend.isSmoothing()
           || bumpGainDb.isSmoothing();
}

void WetFilterChain::planChunk() noexcept
{
    bumpMoving = bumpGainDb.isSmoothing() || bumpFrequency.isSmoothing();
    hfMoving = hfCutoff.isSmoothing();

    if (! bumpMoving)
        designHeadBump (bumpGainDb.getCurrentValue(), bumpFrequency.getCurrentValue());
    if (! hfMoving)
        designHfLoss (hfCutoff.getCurrentValue());
}

/** Each stage's state is held for the run; their recursions overlap. */
float WetFilterChain::filter (int begin, int end, const juce::AudioBuffer<float>& wetBuffer,
                              const juce::AudioBuffer<float>& dryBuffer, AutoGainDetector& detector, float applied,
                              float glideCoef, const TapeChunk& chunk) noexcept
{
    // While the blend does not ramp, every sample would get its target: one value for the run.
    fillMakeupValues (begin, end, chunk);
    const bool blendRests = ! hfBlend.isSmoothing();
    const float restingBlend = blendRests ? hfBlend.getNextValue() : 0.0f;

    const float* const wetLeft = wetBuffer.getReadPointer (0);
    const float* const wetRight = wetBuffer.getReadPointer (1);
    const float* const dryLeft = dryBuffer.getReadPointer (0);
    const float* const dryRight = dryBuffer.getReadPointer (1);
    auto blocker = wetDcBlocker.getPair();
    auto detectorPair = detector.getPair();
    auto bump = headBumpFilter.getPair();
    auto lowpass = hfLossFilter.getPair();
    float gain = applied;

    for (int i = begin; i < end; ++i)
    {
        if (bumpMoving)
            glideHeadBump (bump, i);
        if (hfMoving)
            glideHfLoss (lowpass, i);

        const auto makeup = FloatPair::both (makeupValues[i]);
        const float blend = blendRests ? restingBlend : hfBlend.getNextValue();
        if (chunk.correctionOn)
            gain = nextCorrection (gain, glideCoef, chunk);

        auto y = blocker.processSample (FloatPair::load (wetLeft, wetRight, i));
        detectorPair.detect (FloatPair::load (dryLeft, dryRight, i), y * makeup, chunk.numChannels);
        y = bump.processSample (y);

        y = blendHfLoss (y, lowpass.processSample (y), blend) * makeup;
        if (chunk.correctionOn)
            y = y * FloatPair::both (gain);
        y.storeInterleaved (filteredWet + 2 * i);
    }

    wetDcBlocker.setPair (blocker);
    detector.setPair (detectorPair);
    headBumpFilter.setPair (bump);
    hfLossFilter.setPair (lowpass);
    return gain;
}

/** The makeup gain of samples begin..end-1. While it does not ramp, every sample would get its target:
    one value for the run. While a path catches up the makeup waits with the crossfade, so the playing
    path keeps its own level. */
void WetFilterChain::fillMakeupValues (int begin, int end, const TapeChunk& chunk) noexcept
{
    const bool makeupRests = chunk.crossfadeHeld || ! makeupGain.isSmoothing();
    const float restingMakeup = makeupRests ? makeupGain.getCurrentValue() : 0.0f;
    for (int i = begin; i < end; ++i)
        makeupValues[i] = makeupRests ? restingMakeup : makeupGain.getNextValue();
}

// Called per sample, these are forced inline: a call each would cost more than some of them do.

/** While a tone control glides its filter is redesigned every 8 samples from the stepped values. */
forcedinline void WetFilterChain::glideHeadBump (Svf::Pair& bump, int i) noexcept
{
    const float gainDb = bumpGainDb.getNextValue();
    const float frequency = bumpFrequency.getNextValue();
    if (i % redesignInterval == 0)
    {
        designHeadBump (gainDb, frequency);
        bump.setCoefficients (headBumpFilter.getCoefficients());
    }
}

forcedinline void WetFilterChain::glideHfLoss (HfLossFilter::Pair& lowpass, int i) noexcept
{
    const float cutoff = hfCutoff.getNextValue();
    if (i % redesignInterval == 0)
    {
        designHfLoss (cutoff);
        lowpass.setCoefficients (hfLossFilter.getCoefficients());
    }
}

/** The HF loss blended in by its share; the blend runs in double precision beside the filter's double
    states. */
forcedinline FloatPair WetFilterChain::blendHfLoss (FloatPair y, FloatPair hf, float blend) noexcept
{
    if (! (blend < 1.0f))
        return hf;

    const auto b = DoublePair::widen (y);
    return (b + (DoublePair::widen (hf) - b) * DoublePair::both ((double) blend)).narrow();
}

/** One step of the running correction's glide towards the chunk's target. */
forcedinline float WetFilterChain::nextCorrection (float current, float glideCoef, const TapeChunk& chunk) noexcept
{
    const float next = current + (chunk.correctionTarget - current) * glideCoef;

    // In single precision the glide stalls about 1e-4 short of unity (the step rounds away), so it lands
    // there once a step no longer moves it.
    if (chunk.correctionTarget == 1.0f && (std::abs (next - 1.0f) < 1.0e-6f || next == current))
        return 1.0f;

    return next;
}

void WetFilterChain::designHeadBump (float gainDb, float frequencyHz) noexcept
{
    // A non-finite input keeps the bell it has.
    if (std::isfinite (gainDb) && std::isfinite (frequencyHz)
        && (gainDb != designedBumpGainDb || frequencyHz != designedBumpFrequency))
    {
        headBumpFilter.setCoefficients (designHeadBumpBell (gainDb, frequencyHz, sampleRate));
        designedBumpGainDb = gainDb;
        designedBumpFrequency = frequencyHz;
    }
}

void WetFilterChain::designHfLoss (float cutoffHz) noexcept
{
    // A non-finite cutoff keeps the low-pass it has.
    if (std::isfinite (cutoffHz) && cutoffHz != designedHfCutoff)
    {
        hfLossFilter.setCoefficients (designHfLossLowpass (cutoffHz, sampleRate));
        designedHfCutoff = cutoffHz;
    }
}

} // namespace tape
