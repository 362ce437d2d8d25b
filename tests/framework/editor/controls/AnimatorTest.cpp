#include "framework/editor/controls/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vorn::Animator;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST (Animator, FirstFrameMovesByTheExponentialStep)
{
    Animator a{ 0.0f, 1.0f, 45.0f };
    double lastFrameTime = 0.0;

    EXPECT_TRUE (a.advance (vorn::frameTimeStep (lastFrameTime, 123.0)));
    EXPECT_NEAR (a.current, 1.0 - std::exp (-16.6667 / 45.0), 1e-5);
    EXPECT_NEAR (a.current, 0.3095, 1e-4);
}

TEST (Animator, SettlesExactlyOnItsTargetAndThenGoesIdle)
{
    Animator a{ 0.0f, 1.0f, 45.0f };
    int steps = 0;

    while (a.advance (1.0 / 60.0))
    {
        ASSERT_LT (++steps, 1000);
        ASSERT_LE (a.current, 1.0f);
    }

    EXPECT_EQ (a.current, 1.0f); // exactly, not just close
    EXPECT_GT (steps, 10);
    EXPECT_FALSE (a.advance (1.0 / 60.0));
    EXPECT_EQ (a.current, 1.0f);
}

// A step that lands closer than 0.0001 snaps and still reports movement; one that does not, does not.
TEST (Animator, SnapsWithinATenThousandth)
{
    struct Case
    {
        float current, target;
        double dt;
        bool snaps;
    };

    // With a time constant of 1000 ms and dt = 1 s, one step covers 1 - 1/e of the distance.
    const Case cases[] = {
        { 0.0f, 0.000150f, 1.0, true },  // 0.000055 left
        { 0.0f, 0.000300f, 1.0, false }, // 0.00011 left
        { 1.0f, 0.999850f, 1.0, true },  // from above
        { 0.5f, 0.500050f, 0.0, true },  // no time passes, but the gap is already below the snap
        { 0.5f, 0.500200f, 0.0, false }, // no time passes: no movement, still busy
    };

    for (const auto& c : cases)
    {
        Animator a{ c.current, c.target, 1000.0f };
        EXPECT_TRUE (a.advance (c.dt)) << c.target;
        EXPECT_EQ (a.current == c.target, c.snaps) << c.target << " reached " << a.current;
        EXPECT_EQ (a.advance (0.0), ! c.snaps) << c.target;
    }
}

TEST (Animator, ZeroStepKeepsTheValueButReportsWork)
{
    Animator a{ 0.25f, 0.75f, 60.0f };
    EXPECT_TRUE (a.advance (0.0));
    EXPECT_EQ (a.current, 0.25f);
}

TEST (Animator, IdleAnimatorReportsNothing)
{
    Animator a{ 0.5f, 0.5f, 80.0f };
    EXPECT_FALSE (a.advance (0.1));
    EXPECT_EQ (a.current, 0.5f);
}

// Anything not finite ends the animation: after at most one more step the animator is idle and finite.
TEST (Animator, NonFiniteValuesGoIdle)
{
    struct Case
    {
        float current, target, dt;
        float settlesAt;
    };

    const Case cases[] = {
        { 0.3f, nan, 0.016f, 0.3f }, // a NaN target: stop where the value is
        { 0.3f, inf, 0.016f, 0.3f }, { 0.3f, -inf, 0.016f, 0.3f },
        { nan, 0.7f, 0.016f, 0.7f },                             // a NaN value: jump to the target
        { inf, 0.7f, 0.016f, 0.7f }, { nan, nan, 0.016f, 0.0f }, // nothing finite at all
        { nan, inf, 0.016f, 0.0f },  { 0.3f, 0.7f, nan, 0.7f }, // a NaN step spoils the value, which the next step ends
    };

    for (const auto& c : cases)
    {
        Animator a{ c.current, c.target, 45.0f };
        int busy = 0;

        while (a.advance (c.dt))
            ASSERT_LT (++busy, 3) << c.current << " -> " << c.target;

        EXPECT_EQ (a.current, c.settlesAt) << c.current << " -> " << c.target;
        EXPECT_EQ (a.target, c.settlesAt);
        EXPECT_FALSE (a.advance (0.016));
    }
}

TEST (Animator, AdvanceAllStepsEveryAnimator)
{
    Animator moving{ 0.0f, 1.0f, 45.0f };
    Animator idle{ 0.0f, 0.0f, 80.0f };
    Animator alsoMoving{ 1.0f, 0.0f, 60.0f };

    EXPECT_TRUE (vorn::advanceAll (1.0 / 60.0, moving, idle, alsoMoving));
    EXPECT_GT (moving.current, 0.0f);
    EXPECT_LT (alsoMoving.current, 1.0f); // stepped although an earlier one already moved

    EXPECT_FALSE (vorn::advanceAll (1.0 / 60.0, idle));
}

//==============================================================================
TEST (FrameTimeStep, FromFrameStamps)
{
    struct Case
    {
        const char* name;
        double last, now;
        double expected;
    };

    const Case cases[] = {
        { "first frame", 0.0, 5000.0, 1.0 / 60.0 },
        { "first frame, early stamp", 0.0, 0.001, 1.0 / 60.0 },
        { "first frame, negative last", -3.0, 10.0, 1.0 / 60.0 },
        { "next frame", 10.0, 10.02, 0.02 },
        { "same stamp", 10.0, 10.0, 0.0 },
        { "stamp went backwards", 10.0, 9.5, 0.0 },
        { "just under the clamp", 10.0, 10.09, 0.09 },
        { "two seconds later", 10.0, 12.0, 0.1 },
    };

    for (const auto& c : cases)
    {
        double lastFrameTime = c.last;
        EXPECT_NEAR (vorn::frameTimeStep (lastFrameTime, c.now), c.expected, 1e-12) << c.name;
        EXPECT_EQ (lastFrameTime, c.now) << c.name; // stored in every case
    }
}

TEST (FrameTimeStep, FirstFrameIsExactlyASixtieth)
{
    double lastFrameTime = 0.0;
    EXPECT_EQ (vorn::frameTimeStep (lastFrameTime, 77.125), 1.0 / 60.0);
}

TEST (FrameTimeStep, PauseResumesWithATenthOfASecond)
{
    Animator a{ 0.0f, 1.0f, 1000.0f };
    double lastFrameTime = 0.0;
    a.advance (vorn::frameTimeStep (lastFrameTime, 1.0));
    const float before = a.current;

    a.advance (vorn::frameTimeStep (lastFrameTime, 61.0)); // a minute off screen
    const float expected = before + (1.0f - std::exp (-0.1f)) * (1.0f - before);
    EXPECT_NEAR (a.current, expected, 1e-6);
}

} // namespace
