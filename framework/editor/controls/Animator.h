#pragma once

namespace vorn
{

/** A value eased exponentially towards its target on display frames.

    The owner writes `target` whenever the goal changes, and `current` where it wants a jump without
    easing. There is no running flag: the animator is idle exactly when `current` equals `target`, and an
    idle animator costs one comparison per frame. Message thread only.
*/
struct Animator
{
    float current = 0.0f;        ///< the value shown on screen
    float target = 0.0f;         ///< the value current moves towards
    float timeConstantMs = 1.0f; ///< time constant of the approach, in milliseconds; always positive

    /** One easing step over dtSeconds. Returns true while the value was not yet at its target, i.e.
        when the owner has to repaint. A step that lands within 0.0001 of the target snaps onto it (and
        still returns true). A value or target that is not finite ends the animation at once: current
        jumps to a finite target, or else stays at the last finite value it reached, so the animator
        goes idle instead of moving for ever. */
    bool advance (double dtSeconds) noexcept;
};

/** Advances every animator by the same step, each of them, and tells whether any of them moved. */
template <typename... Animators>
bool advanceAll (double dtSeconds, Animators&... animators) noexcept
{
    bool moved = false;
    ((moved = animators.advance (dtSeconds) || moved), ...);
    return moved;
}

/** The time step of a frame-driven component for the frame stamped frameTimeSeconds.

    lastFrameTime is the component's stamp of the frame it handled last, 0 before the first one. The
    first frame steps by 1/60 s whatever its stamp; after that the step is the time since the last frame,
    0 when the stamp went backwards, and at most 0.1 s, so an animation resumes after a pause with at
    most a tenth of a second of progress. The new stamp is stored in every case.
*/
double frameTimeStep (double& lastFrameTime, double frameTimeSeconds) noexcept;

} // namespace vorn
