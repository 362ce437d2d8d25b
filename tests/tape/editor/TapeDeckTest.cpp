/*
 * Tests the tape deck's reel layout, how reel speed follows the processor's input-peak stamps, how
 * rarely it asks for repaints, the wobble jitter, the render scale and image sharing, and its
 * static geometry helpers. The fixture prepares a processor at 48 kHz with 512-sample blocks,
 * hooks a manual clock into the deck and lays it out at 730 by 208 with a 696 by 188 deck area.
 * Time moves in two steps: `feed` processes a block and sets the clock to the processor's new peak
 * stamp, then `frame` advances the frame time handed to `advanceReels` and the clock's distance
 * from that stamp. Calling `feed` before `frame` is what makes the deck see a fresh signal.
 */
#include "tape/editor/TapeDeck.h"

#include "framework/editor/teska/EditorImageStores.h"

#include "support/InkMeasures.h"
#include "support/ManualClock.h"
#include "support/ParameterProbe.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using tape::TapeDeck;

constexpr float twoPi = juce::MathConstants<float>::twoPi;

using testing_support::setRealValue;

/** How far a phase kept in [0, 2 pi) moved forwards from `before` to `after`. */
float turned (float before, float after)
{
    // Adding twoPi before fmod keeps the argument non-negative when the phase wrapped past 2 pi.
    // For example, before 6.2 and after 0.1 give fmod(0.1 - 6.2 + 6.283, 6.283) = 0.183, a small
    // forward step rather than a negative one.
    return std::fmod (after - before + twoPi, twoPi);
}

/** A deck at the editor's design size on a prepared processor, fed block by block and driven by frame
    stamps; the deck's clock moves with the frames, starting at the stamp of the last block fed. */
class TapeDeckTest : public ::testing::Test
{
protected:
    TapeDeckTest()
    {
        // The processor must be prepared before any processBlock call; `process` builds 512-sample
        // blocks to match this size.
        processor.prepareToPlay (48000.0, 512);
        deck.setClock (clock);
        deck.setSize (730, 208);
        // The deck area sits inside the 730 by 208 component with a 22 px left and a 10 px top
        // margin; tests reuse these numbers when they predict reel centres.
        deck.setDeckArea ({ 22, 10, 696, 188 });
    }

    /** Processes one block of a constant level through the whole processor. */
    void process (float level)
    {
        juce::AudioBuffer<float> block (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                block.setSample (c, i, (i & 1) != 0 ? level : -level);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    /** Processes a block and sets the deck's clock to its stamp, as if the frame came right after it. */
    void feed (float level)
    {
        process (level);
        // The stamp is read after the block, so the clock starts exactly at the signal's stamp and
        // the signal is 0 ms old.
        stampMs = processor.getInputPeakTimeMs();
        sinceStampMs = 0.0;
        clock.nowMs = stampMs;
    }

    // Advances the frame time in seconds and the clock by the same step from the last stamp; the
    // millisecond offset is truncated, so one default frame leaves the clock at stamp + 16.
    void frame (double dt = 1.0 / 60.0)
    {
        now += dt;
        sinceStampMs += dt * 1000.0;
        clock.nowMs = stampMs + (juce::uint32) sinceStampMs;
        deck.advanceReels (now);
    }

    /** Frames for `seconds`, each after a block of `level`. */
    void run (float level, double seconds)
    {
        // Frames at 60 Hz, rounded: 2.0 s gives 120 iterations, each a fresh block followed by one
        // frame.
        for (int i = 0; i < juce::roundToInt (seconds * 60.0); ++i)
        {
            feed (level);
            frame();
        }
    }

    testsupport::TemporaryPresetPlatform presets;
    tape::TapeProcessor processor;
    testsupport::ManualClock clock;
    TapeDeck deck{ processor };
    double now = 50.0;
    juce::uint32 stampMs = 0;
    double sinceStampMs = 0.0;
};

TEST_F (TapeDeckTest, TheReelRadiusFollowsTheAreaHeightWithinItsLimits)
{
    // Expected radii scale as 94 * height / 270 and are clamped to [37.6, 94]. For example, 135
    // gives 47, 600 and 270 give 94, and 50 would give 17.4 but clamps to 0.4 * 94 = 37.6.
    const struct
    {
        int height;
        float radius;
    } cases[] = { { 135, 47.0f }, { 600, 94.0f }, { 50, 37.6f }, { 270, 94.0f }, { 188, 94.0f * 188.0f / 270.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        deck.setDeckArea ({ 22, 10, 696, c.height });
        const float r = deck.getReelRadius();
        // `l` is the layout's fraction of the full 94 px radius; the 50, 26 and 30 px margins
        // shrink with it. For height 135, r = 47 and l = 0.5, so the supply centre x is 22 + 25 +
        // 47 = 94.
        const float l = r / 94.0f;
        EXPECT_NEAR (r, c.radius, 1.0e-4f);

        EXPECT_NEAR (deck.getReel (0).centre.x, 22.0f + 50.0f * l + r, 1.0e-3f);
        EXPECT_NEAR (deck.getReel (0).centre.y, 10.0f + 26.0f * l + r, 1.0e-3f);
        EXPECT_NEAR (deck.getReel (1).centre.x, 22.0f + 696.0f - 50.0f * l - r, 1.0e-3f);
        // The supply reel is expected to carry the larger tape pack (0.78 r) and the take-up reel
        // the smaller one (0.5 r).
        EXPECT_NEAR (deck.getReel (0).packRadius, 0.78f * r, 1.0e-4f);
        EXPECT_NEAR (deck.getReel (1).packRadius, 0.5f * r, 1.0e-4f);
        EXPECT_NEAR (deck.getHeadPosition().x, 22.0f + 348.0f, 1.0e-4f);
        EXPECT_NEAR (deck.getHeadPosition().y, 10.0f + (float) c.height - 30.0f * l, 1.0e-3f);
        // Only layout has happened here, no painting, so no render scale has been recorded yet.
        EXPECT_EQ (deck.getRenderScale(), 0.0f);
    }
}

TEST_F (TapeDeckTest, AReelRepaintsTheSquareAroundItsFlange)
{
    for (int i = 0; i < 2; ++i)
    {
        const auto& reel = deck.getReel (i);
        const auto bounds = deck.reelBounds (reel).toFloat();
        // The repaint square must cover the flange (radius + 6) and may exceed it by less than one
        // pixel on each side, which allows outward rounding to integers.
        const float half = deck.getReelRadius() + 6.0f;
        EXPECT_LE (bounds.getX(), reel.centre.x - half);
        EXPECT_GE (bounds.getRight(), reel.centre.x + half);
        EXPECT_GT (bounds.getX(), reel.centre.x - half - 1.0f);
        EXPECT_LT (bounds.getBottom(), reel.centre.y + half + 1.0f);
    }
}

TEST_F (TapeDeckTest, ReelsStandStillWithoutSignalAndRepaintOnlyOnce)
{
    for (int i = 0; i < 120; ++i)
        frame();

    EXPECT_EQ (deck.getReelSpeed(), 0.0f);
    // With no signal the reels keep the starting phases the deck gave them.
    EXPECT_FLOAT_EQ (deck.getReel (0).phase, 0.4f);
    EXPECT_FLOAT_EQ (deck.getReel (1).phase, 1.3f);
    // After 120 silent frames the deck has asked for exactly two repaints, so it does not keep
    // asking every frame while the reels stand still.
    EXPECT_EQ (deck.getRepaintRequests(), 2); // the first frame puts both reels on screen
}

TEST_F (TapeDeckTest, ReelsKeepFullSpeedForTheHoldAfterSilenceThenStopAndRepaintNoMore)
{
    run (0.5f, 2.0);
    EXPECT_GT (deck.getReelSpeed(), 0.99f);
    // While a signal keeps arriving, the hold stays at 0.4 s.
    EXPECT_DOUBLE_EQ (deck.getRunHold(), 0.4);

    // Silence: the hold counts down and the speed keeps rising towards 1 until it runs out.
    float previous = deck.getReelSpeed();
    int frames = 0;
    while (deck.getRunHold() > 0.0)
    {
        feed (0.0f);
        frame();
        ++frames;
        if (deck.getRunHold() > 0.0)
            EXPECT_GE (deck.getReelSpeed(), previous);
        else
            EXPECT_LT (deck.getReelSpeed(), previous); // the frame in which the hold runs out already slows
        previous = deck.getReelSpeed();
    }
    // One frame of slack allows for how the 1/60 s steps line up with the 0.4 s hold.
    EXPECT_NEAR (frames, 24, 1); // 0.4 s of 60 Hz frames

    // Then it eases down (tau 0.7 s) and drops to 0 below 0.002.
    int toStop = 0;
    // The 1000-frame cap stops the loop if the speed never reaches zero.
    while (deck.getReelSpeed() > 0.0f && toStop < 1000)
    {
        feed (0.0f);
        frame();
        ++toStop;
        if (deck.getReelSpeed() > 0.0f)
        {
            EXPECT_GE (deck.getReelSpeed(), 0.002f);
        }
    }
    EXPECT_EQ (deck.getReelSpeed(), 0.0f);
    // Exponential decay from about 1 with tau 0.7 s reaches 0.002 after 0.7 * ln(500) ≈ 4.35 s,
    // about 261 frames.
    EXPECT_NEAR (toStop / 60.0, 0.7 * std::log (1.0 / 0.002), 0.05);

    const auto requests = deck.getRepaintRequests();
    const float phase = deck.getReel (1).phase;
    for (int i = 0; i < 300; ++i)
    {
        feed (0.0f);
        frame();
    }
    EXPECT_EQ (deck.getRepaintRequests(), requests);
    EXPECT_EQ (deck.getReel (1).phase, phase);
}

TEST_F (TapeDeckTest, ASignalWhoseStampIsOlderThanAQuarterSecondDoesNotRun)
{
    feed (0.5f);
    // The frame adds its 16.7 ms to this, so the signal is about 267 ms old when the deck looks,
    // past the 250 ms limit.
    sinceStampMs = 251.0;
    frame();
    EXPECT_EQ (deck.getRunHold(), 0.0);
    EXPECT_EQ (deck.getReelSpeed(), 0.0f);

    feed (0.5f);
    sinceStampMs = 233.0; // the frame adds its own 16.7 ms: 249.7 ms old
    frame();
    EXPECT_DOUBLE_EQ (deck.getRunHold(), 0.4);

    // A level this small does not renew the hold, so the hold starts counting down from 0.4.
    feed (0.00009f); // below the signal threshold
    frame();
    EXPECT_LT (deck.getRunHold(), 0.4);
}

TEST_F (TapeDeckTest, ReelsCoastToAStopWhileBypassedEvenWithAudioPlaying)
{
    run (0.5f, 1.0);
    ASSERT_GT (deck.getReelSpeed(), 0.9f);

    setRealValue (processor, "bypass", 1.0f);
    // Twenty blocks carry the processor through its bypass crossfade; the stamp is read only after
    // that, once it has stopped moving.
    for (int i = 0; i < 20; ++i) // through the bypass crossfade, still processed
        process (0.5f);
    const auto bypassedStamp = processor.getInputPeakTimeMs();
    stampMs = bypassedStamp;
    // The stamp is set by hand because the loop below calls `process`, not `feed`, so the clock
    // moves away from the frozen stamp and the signal grows older each frame.
    sinceStampMs = 0.0;

    // At most 360 frames, 6 s, is allowed for the reels to coast to a stop.
    for (int i = 0; i < 360 && deck.getReelSpeed() > 0.0f; ++i)
    {
        process (0.5f);
        frame();
    }
    EXPECT_EQ (processor.getInputPeakTimeMs(), bypassedStamp); // fully bypassed blocks leave the feed alone
    EXPECT_EQ (deck.getReelSpeed(), 0.0f);
    EXPECT_EQ (deck.getRunHold(), 0.0);
}

TEST_F (TapeDeckTest, ReelsTurnAtHalfTheRateAtSevenAndAHalfAndTwiceAtThirty)
{
    const struct
    {
        float speedIndex;
        float factor;
    } cases[] = { { 0.0f, 1.0f }, { 1.0f, 0.5f }, { 2.0f, 2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.speedIndex);
        testsupport::ManualClock ownClock;
        tape::TapeProcessor own;
        own.prepareToPlay (48000.0, 512);
        setRealValue (own, "speed", c.speedIndex);
        TapeDeck ownDeck (own);
        ownDeck.setClock (ownClock);
        ownDeck.setSize (730, 208);
        ownDeck.setDeckArea ({ 22, 10, 696, 188 });

        double t = 10.0;
        float turnedSupply = 0.0f, turnedTakeup = 0.0f;
        float speedIntegral = 0.0f;
        for (int i = 0; i < 120; ++i)
        {
            juce::AudioBuffer<float> block (2, 256);
            block.clear();
            // A single 0.5 sample per 256-sample block is enough to set a fresh peak stamp each
            // frame; the clock then matches that stamp.
            block.setSample (0, 9, 0.5f);
            juce::MidiBuffer midi;
            own.processBlock (block, midi);
            ownClock.nowMs = own.getInputPeakTimeMs();

            const float supply = ownDeck.getReel (0).phase, takeup = ownDeck.getReel (1).phase;
            t += 1.0 / 60.0;
            ownDeck.advanceReels (t);
            // `turned` counts a forward step below one turn, so this sum is valid only while no
            // reel turns a full revolution in one frame.
            turnedSupply += turned (supply, ownDeck.getReel (0).phase);
            turnedTakeup += turned (takeup, ownDeck.getReel (1).phase);
            // Sums speed times 1/60 s to approximate the integral of speed over time; the turned
            // angles are expected to be proportional to it.
            speedIntegral += ownDeck.getReelSpeed() / 60.0f;
        }

        EXPECT_NEAR (turnedSupply, 0.45f * twoPi * c.factor * speedIntegral, 1.0e-3f * c.factor);
        // The take-up rate of 0.702 revolutions is 1.56 times the supply's 0.45, the same ratio as
        // their pack radii, 0.78 / 0.5.
        EXPECT_NEAR (turnedTakeup, 0.702f * twoPi * c.factor * speedIntegral, 1.0e-3f * c.factor);
    }
}

TEST_F (TapeDeckTest, WithoutWobbleTheReelsTurnSteadilyAndWithItTheSmallerPackJittersMore)
{
    run (0.5f, 1.0);
    EXPECT_EQ (deck.getWobbleMs(), 0.0f);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (deck.reelAngle (deck.getReel (i)), deck.getReel (i).phase);

    setRealValue (processor, "wow", 100.0f);
    setRealValue (processor, "flutter", 100.0f);
    run (0.5f, 1.0);
    const float wobble = deck.getWobbleMs();
    EXPECT_NE (wobble, 0.0f);
    // The deck reads its wobble from the processor's current wobble delay.
    EXPECT_EQ (wobble, processor.getWobbleDelayMs());

    const float supplyJitter = deck.reelAngle (deck.getReel (0)) - deck.getReel (0).phase;
    const float takeupJitter = deck.reelAngle (deck.getReel (1)) - deck.getReel (1).phase;
    // The supply reel's jitter is expected to equal the wobble in ms times 0.035 times the reel
    // speed; the take-up reel's is 1.56 times that, in line with its smaller pack.
    EXPECT_NEAR (supplyJitter, wobble * 0.035f * deck.getReelSpeed(), 1.0e-5f);
    EXPECT_NEAR (takeupJitter / supplyJitter, 1.56f, 1.0e-4f);
}

TEST_F (TapeDeckTest, AnEmptyDeckAreaPaintsNothingAndRendersNoImage)
{
    // Zero and negative widths and heights must all count as empty.
    const juce::Rectangle<int> areas[] = {
        { 22, 10, 0, 188 }, { 22, 10, -14, 188 }, { 22, 10, 696, 0 }, { 22, 10, 696, -20 }
    };
    for (const auto& area : areas)
    {
        SCOPED_TRACE (area.toString());
        deck.setDeckArea (area);
        const auto image = testsupport::componentImage (deck, 1.0f);
        bool any = false;
        // Every third pixel in each direction is sampled, which is enough to catch painted shapes.
        for (int y = 0; y < image.getHeight() && ! any; y += 3)
            for (int x = 0; x < image.getWidth() && ! any; x += 3)
                any = image.getPixelAt (x, y).getAlpha() != 0;
        EXPECT_FALSE (any);
        EXPECT_EQ (deck.getRenderScale(), 0.0f);

        frame();
        // An empty area never asks for a repaint, even on the first frame.
        EXPECT_EQ (deck.getRepaintRequests(), 0);
    }

    // A deck component of no size paints nothing either.
    deck.setDeckArea ({ 22, 10, 696, 188 });
    deck.setSize (0, 0);
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (image);
    // Calls `paint` directly, because a zero-sized component gives nothing to snapshot.
    deck.paint (g);
    EXPECT_EQ (deck.getRenderScale(), 0.0f);
}

TEST_F (TapeDeckTest, PaintsTheTransportAndRendersAtTheClampedScale)
{
    const auto image = testsupport::componentImage (deck, 1.0f);
    EXPECT_EQ (deck.getRenderScale(), 1.0f);

    const auto& supply = deck.getReel (0);
    const float r = deck.getReelRadius();
    const auto at = [&] (juce::Point<float> p)
    {
        return image.getPixelAt ((int) p.x, (int) p.y);
    };

    // The hub around the spindle is light, the spindle hole dark, the flange rim light.
    EXPECT_GT (at (supply.centre + juce::Point<float> (0.0f, -0.18f * r)).getBrightness(), 0.8f);
    EXPECT_LT (at (supply.centre).getBrightness(), 0.15f);
    EXPECT_GT (at (supply.centre + juce::Point<float> (0.0f, -0.93f * r)).getBrightness(), 0.6f);
    // The tape runs dark past the head; the corners stay clear.
    const auto head = deck.getHeadPosition();
    EXPECT_LT (at (head + juce::Point<float> (-36.0f, 7.0f)).getBrightness(), 0.2f);
    EXPECT_GT (at (head + juce::Point<float> (-36.0f, 7.0f)).getAlpha(), 200);
    // The top-left corner at (2, 2) lies outside the deck area and stays transparent.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
    // The head face is light at its top.
    EXPECT_GT (at (head + juce::Point<float> (-20.0f, -20.0f)).getBrightness(), 0.7f);

    testsupport::componentImage (deck, 2.0f);
    EXPECT_EQ (deck.getRenderScale(), 2.0f);
    testsupport::componentImage (deck, 5.0f);
    // The render scale is clamped to [1, 3]: a requested 5 renders at 3, and 0.5 renders at 1.
    EXPECT_EQ (deck.getRenderScale(), 3.0f);
    testsupport::componentImage (deck, 0.5f);
    EXPECT_EQ (deck.getRenderScale(), 1.0f);
}

TEST_F (TapeDeckTest, ASecondDeckOfTheSameLayoutAndScaleDrawsTheImagesTheFirstRendered)
{
    // Clears the shared store so this deck renders its own images first.
    vorn::teska::EditorImageStores::getInstance()->renderedSets().clear();
    testsupport::componentImage (deck, 1.0f);
    const auto* rendered = deck.getReel (0).image.getPixelData();
    ASSERT_NE (rendered, nullptr);

    TapeDeck other (processor);
    other.setSize (730, 208);
    other.setDeckArea ({ 22, 10, 696, 188 });
    const auto image = testsupport::componentImage (other, 1.0f);
    // Equal pixel-data pointers show that the second deck draws the stored image rather than
    // rendering a new one.
    EXPECT_EQ (other.getReel (0).image.getPixelData(), rendered);
    EXPECT_EQ (other.getReel (1).image.getPixelData(), deck.getReel (1).image.getPixelData());
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt ((int) other.getReel (0).centre.x, (int) other.getReel (0).centre.y).getBrightness(),
               0.15f); // the spindle hole is drawn as the first deck draws it

    // Another scale or another layout renders its own.
    testsupport::componentImage (other, 2.0f);
    EXPECT_NE (other.getReel (0).image.getPixelData(), rendered);
    other.setDeckArea ({ 22, 10, 600, 160 });
    testsupport::componentImage (other, 1.0f);
    EXPECT_NE (other.getReel (0).image.getPixelData(), rendered);
    other.setDeckArea ({ 22, 10, 696, 188 });
    // Only the component's width changes here, yet the result is a new render, so the component
    // size is part of what decides whether an image can be shared.
    other.setSize (731, 208);
    testsupport::componentImage (other, 1.0f);
    EXPECT_NE (other.getReel (0).image.getPixelData(), rendered);
}

TEST_F (TapeDeckTest, TakesNoMouseClicks)
{
    // Both flags start true, so false results show that the call wrote them.
    bool self = true, children = true;
    deck.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (TapeDeckGeometry, TangentPointsTouchTheCircleAndArcsHaveEnoughPoints)
{
    const juce::Point<float> c (100.0f, 100.0f), q (100.0f, 200.0f);
    for (const int side : { -1, 1 })
    {
        const auto t = TapeDeck::tangentPoint (c, 50.0f, q, side);
        EXPECT_NEAR (t.getDistanceFrom (c), 50.0f, 1.0e-3f);
        EXPECT_NEAR ((t - c).getDotProduct (q - t), 0.0f, 1.0e-2f); // the radius is perpendicular to the tangent
        // With q straight below the centre, side -1 puts the tangent point right of the centre and
        // side +1 puts it left.
        EXPECT_EQ (side<0, t.x> c.x); // turning clockwise (y down) from the direction of q
    }
    // A point inside the circle: the angle clamps, the point lies on the circle towards q.
    const auto inside = TapeDeck::tangentPoint (c, 50.0f, { 100.0f, 110.0f }, 1);
    EXPECT_NEAR (inside.x, 100.0f, 1.0e-3f);
    EXPECT_NEAR (inside.y, 150.0f, 1.0e-3f);

    const struct
    {
        float radius, span;
        int points;
    } arcs[] = { { 10.0f, 1.0f, 7 }, { 40.0f, 1.0f, 11 }, { 28.0f, 1.0f, 8 }, { 100.0f, twoPi, 158 } };
    for (const auto& a : arcs)
    {
        juce::Path path;
        TapeDeck::addArcPoints (path, c, a.radius, 0.0f, a.span, true);
        int points = 0;
        // Each path element is counted, including the starting move.
        for (juce::Path::Iterator it (path); it.next();)
            ++points;
        EXPECT_EQ (points, a.points) << a.radius;
        EXPECT_NEAR (path.getCurrentPosition().getDistanceFrom (c), a.radius, 1.0e-3f);
    }

    const auto windows = TapeDeck::reelWindowsPath (c, 50.0f, 0.0f);
    // A point at radius 30 and angle 1.37 rad lies in a window; angle 0 at the same radius lies on
    // a spoke, and (10, 10), about 14 px out, lies in the hub.
    EXPECT_TRUE (windows.contains (c + juce::Point<float> (30.0f * std::cos (1.37f), 30.0f * std::sin (1.37f))));
    EXPECT_FALSE (windows.contains (c + juce::Point<float> (30.0f, 0.0f)));  // a spoke
    EXPECT_FALSE (windows.contains (c + juce::Point<float> (10.0f, 10.0f))); // the hub
}

} // namespace
