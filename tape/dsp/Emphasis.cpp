#include "tape/dsp/Emphasis.h"

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// At full amount the shelf rises from its corner to this frequency, below these shares of the rate.
constexpr double raisedCornerHz = 22000.0;
constexpr double highestCornerShare = 0.245, highestRaisedCornerShare = 0.49;
// States below this are flushed to zero once per chunk.
constexpr float denormalThreshold = 1.0e-20f;

using Coefficient = float EmphasisCoefficients::*;

/** One first-order section over each channel, y = gain (x - zero x1) + pole y1, with the coefficients of
    each sample's record: the emphasis and its inverse differ only in which of them they read where. */
template <Coefficient gain, Coefficient zero, Coefficient pole, typename State>
void runShelf (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, const EmphasisCoefficients* records,
               State* states) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        auto [x1, y1] = states[ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto& k = records[i];
            const float x = data[i];
            const float y = k.*gain * (x - k.*zero * x1) + k.*pole * y1;
            x1 = x;
            y1 = y;
            data[i] = y;
        }

        states[ch] = { x1, y1 };
    }
}
} // namespace

EmphasisCoefficients computeEmphasisShelf (float amount, float cornerHz, double sampleRate) noexcept
{
    // std::min (limit, NaN) keeps the limit, so a NaN amount or corner still gives a finite shelf.
    amount = amount < 0.0f ? 0.0f : std::min (1.0f, amount);

    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const double fs = sampleRate;
    const double fc = std::min (highestCornerShare * fs, (double) cornerHz);
    const double c = std::exp (-twoPi * fc / fs);
    const double ratio = std::max (raisedCornerHz / fc, 1.0);
    const double fr = std::min (highestRaisedCornerShare * fs, fc * std::pow (ratio, (double) amount));
    const double r = std::exp (-twoPi * fr / fs);

    EmphasisCoefficients k;
    k.gain = (float) ((1.0 - r) / (1.0 - c));
    k.inverseGain = 1.0f / k.gain;
    k.cornerCoef = (float) c;
    k.raisedCornerCoef = (float) r;
    return k;
}

void EmphasisFilter::fillRecords (const EmphasisCoefficients& record, int numSamples) noexcept
{
    std::fill (records, records + numSamples, record);
}

void EmphasisFilter::processPre (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    runShelf<&EmphasisCoefficients::gain, &EmphasisCoefficients::cornerCoef, &EmphasisCoefficients::raisedCornerCoef> (
        buffer, numChannels, numSamples, records, pre);
}

void EmphasisFilter::processDe (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    runShelf<&EmphasisCoefficients::inverseGain, &EmphasisCoefficients::raisedCornerCoef,
             &EmphasisCoefficients::cornerCoef> (buffer, numChannels, numSamples, records, de);

    // The states decay towards denormals in silence: flush them once per chunk.
    for (auto* states : { pre, de })
        for (int ch = 0; ch < maxChannels; ++ch)
            for (auto* s : { &states[ch].x1, &states[ch].y1 })
                if (std::abs (*s) < denormalThreshold)
                    *s = 0.0f;
}

void EmphasisFilter::reset() noexcept
{
    for (int ch = 0; ch < maxChannels; ++ch)
        pre[ch] = de[ch] = {};
}

} // namespace tape
