#pragma once

namespace tape
{

/** How fast a saturation path that starts while the other one plays works off its history.

    A path that starts again replays the last 512 input samples before it is heard. Replayed in the chunk
    the crossfade starts in, on top of both paths' own work, that can overrun the host block at high rates,
    where a hot Vintage block alone takes much of its budget. So the crossfade waits while the starting
    path replays a share of its history per chunk, and the share is what the chunk's budget leaves.

    The shares come from a fixed table of what each stage costs per host sample (measured in the thread's
    CPU time on the development machine, Vintage at a hot drive), never from a clock: they are a pure
    function of the rate, the two factor indices and the chunk's length, so the output stays reproducible.
    Where there is headroom the Vintage path keeps the plain pace, its whole history over about 20 ms; where
    there is little, the wait grows. noexcept, no allocation: safe on the audio thread.
*/
class CatchUpPace
{
public:
    /** The share of a chunk's real-time budget a switch may use, leaving room for the machine. */
    static constexpr double budgetShare = 0.85;

    void prepare (double sampleRate, int modernFactorIndex, int vintageFactorIndex) noexcept;

    /** Vintage starting while Modern plays: the samples a waiting chunk of n replays beyond its own n. */
    int vintageExtra (int n) const noexcept;

    /** The most of its history the Vintage path may still have to replay in the chunk its crossfade
        starts in; more than that, and the crossfade waits. At most vintageExtra (n). */
    int vintageStartBacklog (int n) const noexcept;

    /** Whether the chunk the Vintage crossfade starts in can also afford the dry twin's whole replay; if
        not, the dry twin replays its history in step with the wet path during the wait. */
    bool vintageTwinPrimedAtStart (int n) const noexcept;

    /** Modern starting while Vintage plays: the most of its history (wet and dry twin together) the
        crossfade's first chunk may replay, and the samples a waiting chunk replays beyond its own n. A
        whole history within it starts at once. */
    int modernExtra (int n) const noexcept;

    /** The samples from a switch until the crossfade starts, in chunks of n, with a full history. */
    int vintageWaitSamples (int n) const noexcept;
    int modernWaitSamples (int n) const noexcept;

private:
    /** Budget shares per host sample at the rate. */
    struct Costs
    {
        double modernPath = 0.0, modernTwin = 0.0, vintagePath = 0.0, vintageTwin = 0.0, rest = 0.0;
    };

    int pacedExtra (int n) const noexcept;
    int slowestExtra (int n) const noexcept;
    static int waitSamples (int n, int extra, int startBacklog) noexcept;

    Costs costs;
    double sampleRate = 48000.0;
};

} // namespace tape
