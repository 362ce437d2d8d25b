#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn
{

/** Removes the click of a restart: once armed, the next block with samples starts where the previous
    output ended, and the step between the two decays along a half cosine over declickLength samples,
    across as many blocks as it takes. Works on the first two channels.

    Audio thread only; allocates nothing and takes no lock. */
class Declicker
{
public:
    /** The fade's length for the rate; no fade pending, nothing armed, the last output taken as silence. */
    void prepare (double sampleRate) noexcept;

    /** Whether the next block with samples continues the last output. */
    void setArmed (bool shouldBeArmed) noexcept { declickArmed = shouldBeArmed; }
    bool isArmed() const noexcept { return declickArmed; }
    int getLength() const noexcept { return declickLength; }

    /** Adds what is left of the fade to the block and remembers its last samples. */
    void process (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept;

    static constexpr double fadeSeconds = 0.007;

private:
    int declickLength = 308, declickPosition = 308;
    bool declickArmed = false;
    float lastOutput[2]{}, declickOffset[2]{};
};

} // namespace vorn
