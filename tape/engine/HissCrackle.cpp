#include "tape/engine/HissCrackle.h"

#include "tape/engine/HissVoicing.h"
#include "tape/dsp/Xorshift.h"

#include <algorithm>
#include <cmath>

namespace tape
{

namespace
{
// On average 2.5 crackle starts a second per channel.
constexpr float cracklesPerSecond = 2.5f;
} // namespace

void HissCrackle::prepare (double newSampleRate, double controlRate) noexcept
{
    sampleRate = newSampleRate;
    lowpass.prepare (sampleRate);
    lowpass.setCutoff (2500.0f);
    chance = cracklesPerSecond / (float) controlRate;
}

void HissCrackle::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        countdown[c] = 0;
        length[c] = 1;
        depth[c] = 0.0f;
    }

    lowpass.reset();
}

void HissCrackle::maybeStart (int channel, std::uint32_t& seed) noexcept
{
    // A new crackle never starts on a channel while one runs there; it lasts 4 to 15 ms.
    if (countdown[channel] > 0 || ! (chance > nextProbability (seed)))
        return;

    constexpr int shortestCrackle = 8;
    const float p = nextProbability (seed);
    length[channel] = countdown[channel] =
        std::max (shortestCrackle, (int) ((0.011f * p + 0.004f) * (float) sampleRate));
    depth[channel] = 0.25f + 0.45f * nextProbability (seed);
}

} // namespace tape
