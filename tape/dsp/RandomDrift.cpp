#include "tape/dsp/RandomDrift.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tape
{

void RandomDrift::design (float cornerHz, double controlRate) noexcept
{
    const double c = 1.0 - std::exp (-juce::MathConstants<double>::twoPi * cornerHz / controlRate);
    const double p = 1.0 - c;

    // Two cascaded one-poles driven by a uniform source of variance 1/3: the sum of the squared impulse
    // response is c^4 (1 + p^2) / (1 - p^2)^3. 1 - p^2 is written as c (2 - c) to keep its digits.
    const double onePlusP2 = 1.0 + p * p;
    const double oneMinusP2 = c * (2.0 - c);
    const double variance = c * c * c * c * onePlusP2 / (oneMinusP2 * oneMinusP2 * oneMinusP2) / 3.0;

    coef = (float) c;
    scale = variance > 0.0 ? (float) (1.0 / std::sqrt (variance)) : 1.0f;
}

void RandomDrift::start (std::uint32_t newSeed) noexcept
{
    seed = newSeed == 0 ? 1u : newSeed;
    nextXorshift (seed);
    const float u = unitUniform (seed);
    state1 = state2 = 0.6f * u / scale;
}

void initDriftSources (RandomDrift (&sources)[4][3]) noexcept
{
    for (auto& band : sources)
        for (auto& source : band)
            source = RandomDrift{};
}

} // namespace tape
