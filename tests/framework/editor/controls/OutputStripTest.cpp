/*
 * Tests the output strip, a peak meter driven by a level meter source. Audio blocks are
 * accumulated into the source, then each advanceMeters call with a time stamp turns the pending
 * peaks into per-channel bar level, hold line and clip lamp, plus a maximum-peak readout; a mouse
 * click clears the hold, clip and readout state. The fixture feeds single blocks and steps a clock
 * that starts at 100 s. Layout tests check the meter and readout areas and how knobs and an
 * optional switch stack from the bottom. Paint tests compare pixels of snapshots, and a last test
 * drives the strip from a test processor's own output meter.
 */
#include "framework/editor/controls/OutputStrip.h"

#include "framework/processor/ParameterMakers.h"
#include "support/MouseEvents.h"
#include "support/ParameterHost.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using vorn::teska::OutputStrip;

// The readout's minus sign, a different character from the ASCII hyphen that the quiet dash uses.
const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

float decibels (float gain)
{
    // Gain to dB: 0.5 gives about −6.02 and 1.0 gives 0; a gain of 0 would give negative infinity.
    return 20.0f * std::log10 (gain);
}

/** A strip on a meter source of its own, fed with single blocks and driven by frame stamps. */
class OutputStripTest : public ::testing::Test
{
protected:
    // A fixed size gives the paint and mouse tests a laid-out meter; the width of 96 matches the
    // layout tests.
    OutputStripTest() { strip.setSize (96, 600); }

    /** One block whose channels peak at the given levels. */
    void feed (std::initializer_list<float> peaks, int samples = 64)
    {
        // One buffer channel per listed peak, with a single non-zero sample in the middle so that
        // sample is each channel's peak.
        juce::AudioBuffer<float> block ((int) peaks.size(), samples);
        block.clear();
        int c = 0;
        for (const auto p : peaks)
            block.setSample (c++, samples / 2, p);
        meter.accumulate (block);
    }

    /** A frame `dt` seconds after the previous one (the first frame always counts as 1/60 s). */
    void frame (double dt = 1.0 / 60.0)
    {
        now += dt;
        // The strip reads the accumulated peaks from the source on this call, not when feed runs.
        strip.advanceMeters (now);
    }

    const OutputStrip::MeterChannel& left() const { return strip.getChannel (0); }
    const OutputStrip::MeterChannel& right() const { return strip.getChannel (1); }

    vorn::LevelMeterSource meter;
    // No knobs, and the name "Output", which also begins the help text checked below.
    OutputStrip strip{ meter, {}, "Output" };
    double now = 100.0;
};

TEST_F (OutputStripTest, StartsSilentWithTheHelpText)
{
    // −120 dB is the floor for a strip that has heard nothing.
    EXPECT_EQ (left().levelDb, -120.0f);
    EXPECT_EQ (right().holdDb, -120.0f);
    EXPECT_FALSE (left().clipped);
    EXPECT_EQ (strip.getMaxPeakDb(), -120.0f);
    // A maximum peak at the floor reads as a dash, not a number.
    EXPECT_EQ (OutputStrip::readoutText (strip.getMaxPeakDb()), "-");

    const juce::String help = "Output: peak meter. Click it to reset the peak and the clip lamps";
    // The same help sentence is stored under the "vornHelp" property and used as the accessibility
    // description.
    EXPECT_EQ (strip.getProperties()["vornHelp"].toString(), help);
    EXPECT_EQ (strip.getDescription(), help);
}

TEST_F (OutputStripTest, AMonoOutputMovesBothBarsAndStereoEachItsOwn)
{
    const struct
    {
        std::vector<float> peaks;
        float left, right;
    } cases[] = {
        { { 0.5f }, 0.5f, 0.5f },
        { { 0.5f, 0.125f }, 0.5f, 0.125f },
        { { 0.0625f, 0.25f, 1.0f, 1.0f }, 0.0625f, 0.25f }, // only the first two channels are metered
    };

    for (const auto& c : cases)
    {
        // Traced by channel count: one, two and four channels.
        SCOPED_TRACE (c.peaks.size());
        vorn::LevelMeterSource source;
        OutputStrip fresh (source, {}, "Output");
        juce::AudioBuffer<float> block ((int) c.peaks.size(), 32);
        block.clear();
        int channel = 0;
        for (const auto p : c.peaks)
            block.setSample (channel++, 7, p);
        source.accumulate (block);
        // The first frame, at an arbitrary stamp, takes the peaks in directly.
        fresh.advanceMeters (3.0);

        EXPECT_NEAR (fresh.getChannel (0).levelDb, decibels (c.left), 1.0e-4f);
        EXPECT_NEAR (fresh.getChannel (1).levelDb, decibels (c.right), 1.0e-4f);
        // After a single frame each hold line sits exactly on its bar.
        EXPECT_EQ (fresh.getChannel (0).holdDb, fresh.getChannel (0).levelDb);
        EXPECT_EQ (fresh.getChannel (1).holdDb, fresh.getChannel (1).levelDb);
    }
}

TEST_F (OutputStripTest, BarsFallAtFifteenDecibelsPerSecondAndHoldsWaitOneAndAHalfSeconds)
{
    feed ({ 0.5f, 0.5f });
    frame();
    const auto peak = decibels (0.5f);

    // The hold line stays 1.5 s (30 frames, give or take the rounding of the clock), then drops onto the
    // falling bar and holds there again.
    int dropFrame = 0;
    float dropped = 0.0f;
    for (int i = 1; i <= 70; ++i)
    {
        frame (0.05);
        SCOPED_TRACE (i);
        EXPECT_NEAR (left().levelDb, peak - 15.0f * 0.05f * (float) i, 1.0e-3f);

        // The first frame whose hold differs from the peak must land it exactly on the bar.
        if (dropFrame == 0 && left().holdDb != peak)
        {
            dropFrame = i;
            dropped = left().holdDb;
            EXPECT_EQ (dropped, left().levelDb);
        }
        else if (dropFrame != 0 && i < dropFrame + 29)
        {
            EXPECT_EQ (left().holdDb, dropped);
        }
    }

    // 1.5 s is 30 frames of 0.05 s, and the clock's rounding allows one more.
    EXPECT_GE (dropFrame, 30);
    EXPECT_LE (dropFrame, 31);
    // Dropped near frame 30 at about −28.5 dB, the hold drops again near frame 60 to about −51 dB,
    // more than 10 dB lower.
    EXPECT_LT (left().holdDb, dropped - 10.0f) << "and drops again 1.5 s later";

    // A louder block lifts the bar at once and sets a new hold.
    feed ({ 0.9f, 0.9f });
    frame (0.05);
    EXPECT_NEAR (left().levelDb, decibels (0.9f), 1.0e-4f);
    EXPECT_NEAR (left().holdDb, decibels (0.9f), 1.0e-4f);

    // 20 s at 15 dB/s is a 300 dB fall, far past the floor, so the bar must settle at exactly −120
    // rather than go below.
    for (int i = 0; i < 200; ++i)
        frame (0.1);
    EXPECT_EQ (left().levelDb, -120.0f) << "the bar comes to rest at -120 dB";
    EXPECT_EQ (left().holdDb, -120.0f);
}

TEST_F (OutputStripTest, AFrameAfterALongPauseAdvancesATenthOfASecond)
{
    feed ({ 0.5f, 0.5f });
    frame();
    const auto clockBefore = strip.getClock();
    const auto levelBefore = left().levelDb;

    // A 5 s gap counts as only 0.1 s, so the bar falls 15 × 0.1 = 1.5 dB.
    frame (5.0);
    EXPECT_NEAR (strip.getClock() - clockBefore, 0.1, 1.0e-6);
    EXPECT_NEAR (left().levelDb, levelBefore - 1.5f, 1.0e-4f);

    // A negative step adds nothing to the clock.
    frame (-2.0);
    EXPECT_NEAR (strip.getClock() - clockBefore, 0.1, 1.0e-6) << "a stamp from the past steps by nothing";
}

TEST_F (OutputStripTest, ZeroDecibelsLightsTheLampAndTheReadoutUntilAClick)
{
    // Counts calls of the onReset callback, which the click below must fire once.
    int resets = 0;
    strip.onReset = [&resets]
    {
        ++resets;
    };

    feed ({ 1.0f, 0.5f });
    frame();
    // A full-scale sample lights only the lamp of the channel that reached 0 dB.
    EXPECT_TRUE (left().clipped);
    EXPECT_FALSE (right().clipped);
    EXPECT_EQ (strip.getMaxPeakDb(), 0.0f);
    EXPECT_EQ (OutputStrip::readoutText (strip.getMaxPeakDb()), "0.0");
    EXPECT_GE (left().holdDb, -0.001f) << "a red hold line";

    // Six seconds of frames let the bar fall and the hold drop, but the lamp and the maximum peak
    // stay latched.
    for (int i = 0; i < 60; ++i)
        frame (0.1);
    EXPECT_TRUE (left().clipped) << "the lamp stays lit after the level fell";
    EXPECT_EQ (strip.getMaxPeakDb(), 0.0f);

    feed ({ 0.25f, 0.25f });
    frame (0.1);
    // The click lands inside the meter area and resets every latched value at once.
    strip.mouseDown (testsupport::mouseEventOn (strip, { 40.0f, 200.0f }));
    EXPECT_EQ (resets, 1);
    EXPECT_FALSE (left().clipped);
    EXPECT_EQ (strip.getMaxPeakDb(), -120.0f);
    // After the reset each hold line sits on its current bar, and its hold time is the current
    // clock, so the 1.5 s wait starts again.
    EXPECT_EQ (left().holdDb, left().levelDb);
    EXPECT_EQ (right().holdDb, right().levelDb);
    EXPECT_EQ (left().holdTime, strip.getClock());
}

TEST_F (OutputStripTest, AReadingThatIsNotANumberIsSilenceForItsFrame)
{
    feed ({ 0.5f, 0.5f });
    frame();
    const auto level = left().levelDb;

    for (const auto broken : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // Invalid peaks go straight into the source's atomics; the sample counts are set so the
        // frame takes them as a real reading.
        meter.peak[0].store (broken);
        meter.peak[1].store (broken);
        meter.sampleCount[0].store (64);
        meter.sampleCount[1].store (64);
        frame (0.1);

        EXPECT_TRUE (std::isfinite (left().levelDb));
        EXPECT_TRUE (std::isfinite (right().holdDb));
        EXPECT_FALSE (left().clipped);
        // The maximum peak keeps the earlier −6 dB reading; invalid input neither clears nor
        // raises it.
        EXPECT_NEAR (strip.getMaxPeakDb(), decibels (0.5f), 1.0e-4f);
    }

    // Two frames of 0.1 s are a 3 dB fall, so the invalid readings acted as silence.
    EXPECT_NEAR (left().levelDb, level - 3.0f, 1.0e-3f) << "the bar kept falling";

    // A provider replaces the strip's own maximum peak; a NaN from it reads as the −120 dB floor.
    strip.maxPeakProvider = []
    {
        return std::numeric_limits<float>::quiet_NaN();
    };
    frame();
    EXPECT_EQ (strip.getMaxPeakDb(), -120.0f);
    strip.maxPeakProvider = []
    {
        return -3.5f;
    };
    frame();
    EXPECT_EQ (strip.getMaxPeakDb(), -3.5f);
}

// One decimal place. Values of −100 dB and below, and NaN, show a dash. Negative values that round
// to zero show "0.0" with no sign, and 3.26 rounds to "3.3".
TEST (OutputStripReadout, OneDecimalWithATrueMinusAndADashWhenQuiet)
{
    const struct
    {
        float db;
        juce::String text;
    } cases[] = {
        { decibels (0.5f), minus + "6.0" },
        { -12.0f, minus + "12.0" },
        { -99.9f, minus + "99.9" },
        { -100.0f, "-" },
        { -120.0f, "-" },
        { std::numeric_limits<float>::quiet_NaN(), "-" },
        { 0.0f, "0.0" },
        { -0.04f, "0.0" },
        { 3.26f, "3.3" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OutputStrip::readoutText (c.db), c.text) << c.db;

    // A negative reading never contains the ASCII hyphen.
    EXPECT_FALSE (OutputStrip::readoutText (-6.0f).containsChar ('-'));
}

TEST_F (OutputStripTest, TheMeterScaleHasZeroAtTheTopAndSixtyAtTheBottom)
{
    const auto area = strip.getMeterArea();
    // The scale leaves 4.8 px of padding at the top and bottom of the meter area.
    const auto usable = area.getHeight() - 9.6f;
    EXPECT_FLOAT_EQ (strip.yForDecibels (0.0f), area.getY() + 4.8f);
    // The scale is clamped at both ends: +6 dB draws at the 0 dB line, and −90 dB draws at the −60
    // dB line.
    EXPECT_FLOAT_EQ (strip.yForDecibels (6.0f), area.getY() + 4.8f);
    // −24 dB sits 62 % of the way down the usable height, not the 40 % a linear scale would give.
    EXPECT_NEAR (strip.yForDecibels (-24.0f), area.getY() + 4.8f + 0.62f * usable, 1.0e-3f);
    EXPECT_NEAR (strip.yForDecibels (-60.0f), area.getBottom() - 4.8f, 1.0e-3f);
    EXPECT_NEAR (strip.yForDecibels (-90.0f), area.getBottom() - 4.8f, 1.0e-3f);
}

//==============================================================================
/** Strips with four output knobs, for the layout. */
class OutputStripLayout : public ::testing::Test
{
protected:
    vorn::Knob& knob (int i) { return *knobs[(size_t) i]; }

    // Non-owning pointers to the first n knobs; the fixture keeps ownership, and each strip gets
    // only the pointers.
    std::vector<vorn::Knob*> firstKnobs (int n)
    {
        std::vector<vorn::Knob*> list;
        for (int i = 0; i < n; ++i)
            list.push_back (knobs[(size_t) i].get());
        return list;
    }

    // Four parameters, one per knob, in the same order the knobs are built from.
    testsupport::ParameterHost host{ vorn::params::decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f),
                                     vorn::params::percent ("mix", "Mix", 0.0f, 100.0f, 100.0f),
                                     vorn::params::percent ("noise", "Noise", 0.0f, 100.0f, 0.0f),
                                     vorn::params::percent ("tone", "Tone", 0.0f, 100.0f, 50.0f) };
    vorn::LevelMeterSource meter;
    // Built by a lambda in the initialiser, which relies on members being initialised in
    // declaration order, since every knob reads host.
    std::vector<std::unique_ptr<vorn::Knob>> knobs = [this]
    {
        std::vector<std::unique_ptr<vorn::Knob>> list;
        for (int i = 0; i < 4; ++i)
            list.push_back (
                std::make_unique<vorn::Knob> (host.at (i), nullptr, host.at (i).getName (20), vorn::Knob::unipolar));
        return list;
    }();
    juce::Component switchComponent;
};

// Meter height is the strip height minus 83.2 minus 0.8 times the reserved heights. For 4 knobs
// and a switch at 760: 760 − 83.2 − 0.8 × 592 = 203.2; at 556 the same sum is −0.8, so the area
// must be 0.
TEST_F (OutputStripLayout, TheMeterTakesTheHeightAboveTheKnobs)
{
    const struct
    {
        int knobs;
        bool withSwitch;
        int height;
        float meterHeight;
    } cases[] = {
        { 0, false, 400, 400.0f - 83.2f - 0.8f * 40.0f },
        { 1, false, 400, 400.0f - 83.2f - 0.8f * 171.0f },
        { 2, true, 600, 600.0f - 83.2f - 0.8f * (127.0f + 171.0f + 40.0f) },
        { 4, true, 760, 760.0f - 83.2f - 0.8f * (3.0f * 127.0f + 171.0f + 40.0f) },
        { 4, false, 760, 760.0f - 83.2f - 0.8f * (3.0f * 127.0f + 171.0f) },
        { 4, true, 556, 0.0f }, // too short: no meter, never a negative one
        { 4, true, 200, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.knobs << " knobs, switch " << c.withSwitch << ", height " << c.height);
        OutputStrip strip (meter, firstKnobs (c.knobs), "Output");
        if (c.withSwitch)
            strip.attachSwitch (&switchComponent, 0);
        strip.setSize (96, c.height);

        EXPECT_NEAR (strip.getMeterArea().getHeight(), c.meterHeight, 1.0e-3f);
        // The meter's top-left corner and width do not depend on knobs or switch.
        EXPECT_EQ (strip.getMeterArea().getPosition(), juce::Point<float> (25.6f, 83.2f));
        EXPECT_EQ (strip.getMeterArea().getWidth(), 44.0f);
        // The readout is 52.8 wide and centred on x = 48, half the strip's width of 96.
        EXPECT_EQ (strip.getReadoutArea(), juce::Rectangle<float> (48.0f - 26.4f, 32.8f, 52.8f, 20.8f));
        // Detaches the fixture's knobs and switch so they are not children of a destroyed strip
        // when the next case reuses them.
        strip.removeAllChildren();
    }
}

TEST_F (OutputStripLayout, KnobsStackUpFromTheBottomWithTheSwitchUnderItsKnob)
{
    OutputStrip strip (meter, firstKnobs (4), "Output");
    strip.attachSwitch (&switchComponent, 1);
    strip.setSize (96, 760);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (knob (i).getParentComponent(), &strip);
    EXPECT_EQ (switchComponent.getParentComponent(), &strip);
    EXPECT_TRUE (switchComponent.isVisible());

    // From the bottom: knob 3 at 760 - 14.4, knob 2 101.6 higher, then 32 more for the switch under knob 1.
    const float bottoms[] = { 760.0f - 14.4f - 3.0f * 101.6f - 32.0f, 760.0f - 14.4f - 2.0f * 101.6f - 32.0f,
                              760.0f - 14.4f - 101.6f, 760.0f - 14.4f };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (knob (i).getBounds(), juce::Rectangle<int> (18, (int) std::round (bottoms[i] - 85.6f), 60, 86)) << i;

    // The switch's top is 95.2 below knob 1's top: 424.8 + 95.2 = 520.
    EXPECT_EQ (switchComponent.getBounds(),
               juce::Rectangle<int> (22, (int) std::round (bottoms[1] - 85.6f + 95.2f), 51, 22));

    // Taking the switch away frees its slot but leaves it a child.
    strip.attachSwitch (nullptr, -1);
    EXPECT_EQ (switchComponent.getParentComponent(), &strip);
    EXPECT_EQ (knob (0).getY(), (int) std::round (760.0f - 14.4f - 3.0f * 101.6f - 85.6f));
    EXPECT_NEAR (strip.getMeterArea().getHeight(), 760.0f - 83.2f - 0.8f * (3.0f * 127.0f + 171.0f), 1.0e-3f);
    strip.removeAllChildren();
}

//==============================================================================
/** Pixels of the bar column of a painted strip. */
class OutputStripPaint : public OutputStripTest
{
protected:
    // A scale of 1 makes snapshot pixels line up with component coordinates.
    juce::Image render() { return strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f); }

    /** Whether two pictures differ anywhere in the left bar's column, between the meter's top and bottom. */
    bool barColumnDiffers (const juce::Image& a, const juce::Image& b)
    {
        const auto area = strip.getMeterArea();
        // Columns 31 to 43 lie inside the left bar, whose area starts at x = 25.6.
        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = 31; x < 44; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    }

    void showLevel (float db)
    {
        // A −1000 dB floor keeps every level used here from being turned into zero gain.
        feed ({ juce::Decibels::decibelsToGain (db, -1000.0f), juce::Decibels::decibelsToGain (db, -1000.0f) });
        frame();
    }
};

TEST_F (OutputStripPaint, NothingIsDrawnAtSixtyDecibelsAndBelow)
{
    // The baseline is the fixture's strip, which has never been fed.
    const auto silent = render();

    for (const auto db : { -60.0f, -61.0f, -90.0f })
    {
        SCOPED_TRACE (db);
        // A separate source and strip per level, so no earlier, louder reading can leave a falling
        // bar behind.
        vorn::LevelMeterSource fresh;
        OutputStrip quiet (fresh, {}, "Output");
        quiet.setSize (96, 600);
        juce::AudioBuffer<float> block (2, 16);
        block.clear();
        block.setSample (0, 3, juce::Decibels::decibelsToGain (db, -1000.0f));
        block.setSample (1, 3, juce::Decibels::decibelsToGain (db, -1000.0f));
        fresh.accumulate (block);
        quiet.advanceMeters (1.0);
        // Guards the premise: the bar really is at or below −60 dB before the column is compared.
        ASSERT_LE (quiet.getChannel (0).levelDb, -60.0f);
        EXPECT_FALSE (barColumnDiffers (silent, quiet.createComponentSnapshot (quiet.getLocalBounds(), true, 1.0f)));
    }

    // Just inside the range, −59 dB must change the column.
    showLevel (-59.0f);
    EXPECT_TRUE (barColumnDiffers (silent, render())) << "a bar just above -60 dB shows";
}

TEST_F (OutputStripPaint, TheBarReachesTheLevelAndTheClipLampLights)
{
    showLevel (-12.0f);
    const auto image = render();
    // The bar's top for −12 dB, and its bottom at the lower padding edge.
    const auto top = strip.yForDecibels (-12.0f);
    const auto bottom = strip.getMeterArea().getBottom() - 4.8f;

    // The bar is the brightest thing in its column: below its top it is lit, well above it the track is dark.
    const auto brightness = [&image] (float y)
    {
        return image.getPixelAt (37, (int) y).getBrightness();
    };
    // x = 37 is mid-column. Six pixels below the top must be clearly brighter than twelve pixels
    // above it.
    EXPECT_GT (brightness (top + 6.0f), brightness (top - 12.0f) + 0.2f);
    EXPECT_GT (brightness (bottom - 6.0f), 0.2f);

    // The lamp pixel sampled before and after a 0 dB block.
    const auto lampBefore = image.getPixelAt (37, 68);
    showLevel (0.0f);
    const auto lit = render().getPixelAt (37, 68);
    EXPECT_GT (lit.getRed(), lit.getGreen() + 60) << "a red clip lamp";
    EXPECT_LT (lampBefore.getRed(), lampBefore.getGreen() + 20);
}

TEST_F (OutputStripPaint, TheReadoutTurnsRedAtZeroDecibelsUntilAClick)
{
    const auto redPixelsInReadout = [this]
    {
        const auto image = render();
        const auto area = strip.getReadoutArea().toNearestInt();
        int red = 0;
        // A pixel counts as red when its red channel exceeds green by more than 80.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > p.getGreen() + 80)
                    ++red;
        return red;
    };

    showLevel (-6.0f);
    EXPECT_EQ (redPixelsInReadout(), 0);
    showLevel (0.0f);
    EXPECT_GT (redPixelsInReadout(), 10);
    // The click reset brings the readout back to non-red text.
    strip.mouseDown (testsupport::mouseEventOn (strip, { 40.0f, 200.0f }));
    EXPECT_EQ (redPixelsInReadout(), 0);
}

TEST_F (OutputStripPaint, AStripTooShortForItsMeterDrawsNone)
{
    // At 100 px the knob-free strip has no room for a meter.
    strip.setSize (96, 100);
    EXPECT_EQ (strip.getMeterArea().getHeight(), 0.0f);
    const auto silent = render();

    showLevel (0.0f);
    const auto hot = render();

    // Below the clip lamps and their glow nothing changes: no bar, no hold line, in no rectangle.
    for (int y = 80; y < 100; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ (hot.getPixelAt (x, y), silent.getPixelAt (x, y)) << x << ", " << y;
}

//==============================================================================
TEST (OutputStripOnProcessor, TheProcessorsOutputMeterDrivesTheBars)
{
    // Kept alive for the whole test, alongside the processor and the strip.
    testsupport::TemporaryPresetPlatform platform{ testing_support::TestProduct::productWord };
    testing_support::TestProduct processor;
    processor.prepareToPlay (48000.0, 256);
    // The strip reads the processor's own output meter, so the bars reflect what processBlock
    // passed through.
    OutputStrip strip (processor.outputMeter, {}, "Output");
    strip.setSize (96, 600);

    juce::MidiBuffer midi;
    float loudest[2] = {};
    double t = 0.0;
    auto phase = 0.0;

    for (int frameIndex = 0; frameIndex < 30; ++frameIndex)
    {
        // Only the last frame's loudest peaks matter for the checks after the loop.
        loudest[0] = loudest[1] = 0.0f;

        // About 1.3 blocks per display frame at 48 kHz and 60 Hz: two blocks, then a frame.
        for (int b = 0; b < 2; ++b)
        {
            juce::AudioBuffer<float> block (2, 256);
            // The phase carries over between blocks, so the 440 Hz sine at amplitude 0.25 (about
            // −12 dB) has no jumps.
            for (int i = 0; i < 256; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, 0.25f * (float) std::sin (phase));
            processor.processBlock (block, midi);

            // Measured after processBlock, so these are peaks of the processed output the meter
            // saw.
            for (int c = 0; c < 2; ++c)
                loudest[c] = std::max (loudest[c], block.getMagnitude (c, 0, 256));
        }

        // A 60 Hz display clock; 512 samples per frame is a little more than the 800 a real 48 kHz
        // frame holds.
        t += 1.0 / 60.0;
        strip.advanceMeters (t);
    }

    ASSERT_GT (loudest[0], 0.01f) << "the processor passed audio";
    for (int c = 0; c < 2; ++c)
    {
        // The bar sits at the louder of the last frame's peak and its own fall from the frame before.
        EXPECT_GE (strip.getChannel (c).levelDb, decibels (loudest[c]) - 1.0e-3f);
        // The 0.5 dB margin leaves room for the bar's own fall from the frame before.
        EXPECT_LT (strip.getChannel (c).levelDb, decibels (loudest[c]) + 0.5f);
    }
    // The readout shows a real level, below the top of the meter's scale.
    EXPECT_GT (strip.getMaxPeakDb(), -60.0f);
    EXPECT_LT (strip.getMaxPeakDb(), 6.0f);
}

} // namespace
