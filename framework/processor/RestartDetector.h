#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn
{

/** Tells the processing frame when the audio stream broke off: a host reset that came straight after a
    block (whose click is worth smoothing), and a pause between blocks, read from the clock and the host's
    play position. A pause during which the play position moved on with the clock is continuous (the host
    kept playing through a stall); any other is a stop or a jump.

    Audio thread only; allocates nothing and takes no lock. The clock is an unsigned 32-bit millisecond
    count that wraps, so readings are compared only through their unsigned difference. */
class RestartDetector
{
public:
    enum class Pause
    {
        none,
        continuous,
        discontinuous
    };

    /** Forgets every earlier block. */
    void prepare (double sampleRate) noexcept;

    /** True when a block with samples ended less than resetDeclickMs before now. */
    bool endedJustBefore (juce::uint32 now) const noexcept;

    /** Whether a pause of more than pauseMs lies between the previous block and this one. The gap is what
        the clock ran beyond the previous block's own length, so blocks longer than the limit played in real
        time are no pause; an offline render may take any time over a block. */
    Pause findPause (juce::uint32 now, juce::int64 position, bool realtime) const noexcept;

    /** Notes the block just processed: its clock reading, length and play position. */
    void endBlock (juce::uint32 now, juce::int64 position, int numSamples) noexcept;

    /** The host's position in samples while it plays; -1 without a play head, a time in samples, or play. */
    static juce::int64 readPlayPosition (juce::AudioPlayHead* head);

    static constexpr juce::uint32 resetDeclickMs = 100;
    static constexpr double pauseMs = 250.0;

private:
    /** How far the play position may stray from the clock's advance over a pause and still be continuous:
        this share of the advance plus this many seconds. */
    static constexpr double continuityShare = 0.1, continuitySeconds = 0.15;

    double frameSampleRate = 44100.0;
    /** Clock reading at the end of the last block with samples; 0 means none. */
    juce::uint32 lastBlockTimeMs = 0;
    /** Length in samples of that block. */
    int lastBlockLength = 0;
    /** Play position the next block should start at; -1 means none. */
    juce::int64 lastPlayPosition = -1;
    /** Play position at the start of the last block with samples; -1 means none. */
    juce::int64 lastBlockStartPosition = -1;
};

} // namespace vorn
