#pragma once

namespace tape
{

/** Topology-preserving one-pole low-pass for up to two channels sharing one cutoff.

    The gain g is designed only when the sample rate or the cutoff changes, never per sample.
    processSample is noexcept, allocates nothing and takes no lock.
*/
class OnePoleLowpass
{
public:
    static constexpr int maxChannels = 2;

    /** Sets the rate the filter runs at, redesigns g for the cutoff it holds and clears the states. */
    void prepare (double newSampleRate) noexcept;

    /** Sets the cutoff and redesigns g; the states are kept. */
    void setCutoff (float newCutoffHz) noexcept;

    /** Clears both channels' states; the design is kept. */
    void reset() noexcept;

    float processSample (int channel, float x) noexcept
    {
        auto& s = state[channel];
        const float v = (x - s) * g;
        const float y = v + s;
        s = y + v;
        return y;
    }

    /** A channel's state, for callers that run the same equation on both channels side by side. */
    float getState (int channel) const noexcept { return state[channel]; }
    void setState (int channel, float value) noexcept { state[channel] = value; }

    double getSampleRate() const noexcept { return sampleRate; }
    float getCutoff() const noexcept { return cutoffHz; }
    float getGain() const noexcept { return g; }

    /** The one-pole gain for a cutoff at a sample rate, the cutoff held below 0.49 of the rate. */
    static float designGain (float cutoffHz, double sampleRate) noexcept;

private:
    double sampleRate = 44100.0;
    float cutoffHz = 1000.0f;
    float g = designGain (1000.0f, 44100.0);
    float state[maxChannels]{};
};

} // namespace tape
