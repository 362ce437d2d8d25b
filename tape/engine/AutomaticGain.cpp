#include "tape/engine/AutomaticGain.h"

#include <cmath>

namespace tape
{

namespace
{
constexpr double correctionGlideSeconds = 0.05;

// The running correction reaches at most twice this (+6 dB), or four times (+12 dB) with the Vintage
// model or emphasis fully engaged.
constexpr float correctionLimitBase = 2.0f;
} // namespace

void AutomaticGain::prepare (double sampleRate) noexcept
{
    glideCoef = (float) (1.0 - std::exp (-1.0 / (correctionGlideSeconds * sampleRate)));
    detector.prepare (sampleRate);
}

void AutomaticGain::reset() noexcept
{
    detector.reset();
    samplesSinceUpdate = 0;
    correction = 1.0f;
    applied = 1.0f;
}

/** The running correction may reach +12 dB only while the Vintage model or emphasis is engaged, +6 dB
    otherwise. With Auto Gain off a correction still in effect glides back to unity, then stops. */
void AutomaticGain::planChunk (TapeChunk& chunk, bool autoGainOn, float emphasisAmount) noexcept
{
    correctionLimit = correctionLimitBase + correctionLimitBase * juce::jmax (chunk.lastVintageWeight, emphasisAmount);

    if (autoGainOn)
    {
        chunk.correctionTarget = juce::jmin (correctionLimit, correction);
        chunk.correctionOn = true;
    }
    else
    {
        chunk.correctionTarget = 1.0f;
        chunk.correctionOn = applied != 1.0f;
    }
}

void AutomaticGain::updateAutoGain (int numSamples) noexcept
{
    correction = detector.update (numSamples, correction);
}

} // namespace tape
