/*
 * Eases a value one frame at a time, and turns frame timestamps into clamped time steps for that
 * easing.
 */
#include "framework/editor/controls/Animator.h"

#include <algorithm>
#include <cmath>

namespace vorn
{

bool Animator::advance (double dtSeconds) noexcept
{
    if (current == target)
        return false;

    if (! std::isfinite (target) || ! std::isfinite (current))
    {
        // A NaN never compares equal, so easing would never settle: end the animation here instead.
        if (std::isfinite (target))
            current = target;
        else
            target = current = std::isfinite (current) ? current : 0.0f;

        return true;
    }

    const auto dt = (float) dtSeconds;
    // k is the share of the gap left after dt. With a 100 ms constant and a 1/60 s frame, k =
    // exp(-0.1667) ≈ 0.846, so the value covers about 15% of the gap.
    const float k = std::exp (-(dt * 1000.0f) / timeConstantMs);
    current += (1.0f - k) * (target - current);

    // Without this snap the exponential approach would only ever get closer and never go idle.
    if (std::abs (target - current) < 0.0001f)
        current = target;

    return true;
}

double frameTimeStep (double& lastFrameTime, double frameTimeSeconds) noexcept
{
    double dt = 1.0 / 60.0;

    if (lastFrameTime > 0.0)
    {
        const double d = frameTimeSeconds - lastFrameTime;
        dt = d < 0.0 ? 0.0 : std::min (d, 0.1);
    }

    lastFrameTime = frameTimeSeconds;
    return dt;
}

} // namespace vorn
