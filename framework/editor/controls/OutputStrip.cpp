/*
 * Paints a stereo peak meter with hold lines, clip lamps and a peak readout, and lays out a column
 * of knobs, with an optional switch under one of them, beneath it. A frame ticker calls
 * advanceMeters on each frame. It drains both channels from the level source and updates each
 * channel's level, hold line and clip flag. It then compares a Shown snapshot of what would be
 * drawn against the previous one and repaints only the regions that changed. resized computes
 * readoutArea and meterArea, and every drawing and repaint region is placed from them; a click
 * resets the holds, the clip lamps and the maximum peak.
 */
#include "framework/editor/controls/OutputStrip.h"

#include "framework/editor/controls/Animator.h"
#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"

#include <cmath>
#include <limits>

namespace vorn::teska
{

namespace
{

// Floor for every level: decibelsOf never returns less, and the falling level stops here.
constexpr float silenceDb = -120.0f;
// A peak at or above this counts as a clip, so a full-scale peak of 1.0 (0 dB) lights the lamp.
constexpr float clipDb = -0.001f;
// At 60 frames per second the bar falls about 0.25 dB per frame.
constexpr float fallDbPerSecond = 15.0f;
constexpr double holdSeconds = 1.5;
constexpr float barWidth = 14.4f;
constexpr float barX[] = { 30.4f, 50.4f };
// Each lamp is centred over its bar: 30.4 + 14.4 / 2 = 37.6.
constexpr float lampX[] = { 37.6f, 57.6f };
constexpr float lampY = 68.8f;
constexpr float lampRadius = 2.6f;
// Gap between the well's edges and the 0 dB and -60 dB ends of the scale.
constexpr float meterInset = 4.8f;

const juce::String helpText{ "Output: peak meter. Click it to reset the peak and the clip lamps" };
const juce::String minusSign (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

const juce::Colour markColour{ 0xfff2f2f5 };
const juce::Colour glassColour = juce::Colour::fromRGB (16, 14, 24);

// Converts a linear peak to decibels as 20·log10, so 0.5 gives about -6.02 dB and 1e-7 gives -140,
// which is raised to -120. Zero or negative peaks are silence.
float decibelsOf (float peak)
{
    return peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), silenceDb) : silenceDb;
}

// Physical pixels per drawing unit, kept at 0.5 or more so snapTo never divides by zero.
float pixelScale (juce::Graphics& g)
{
    return juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
}

// Rounds to the nearest physical pixel: with y = 10.3 and p = 2, round(20.6) = 21 gives 10.5.
float snapTo (float y, float p)
{
    return std::round (y * p) / p;
}

// Horizontal sheen across a bar: tinted edges, a white highlight at 36% of the width and a clear
// band at 58%.
juce::ColourGradient glassGradient (float x, float width)
{
    juce::ColourGradient glass (glassColour.withAlpha (0.34f), x, 0.0f, glassColour.withAlpha (0.42f), x + width, 0.0f,
                                false);
    glass.addColour (0.16, glassColour.withAlpha (0.08f));
    glass.addColour (0.36, juce::Colours::white.withAlpha (0.16f));
    glass.addColour (0.58, glassColour.withAlpha (0.0f));
    glass.addColour (0.84, glassColour.withAlpha (0.18f));
    return glass;
}

// Moves each colour channel to 1/1.6 of its distance from 255 and keeps alpha, so 100 becomes 255
// - 155/1.6 ≈ 158.
juce::Colour brightened (juce::Colour c)
{
    const auto up = [] (juce::uint8 v)
    {
        return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) / 1.6f);
    };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

// Divides each colour channel by 1.4 and keeps alpha, so 200 becomes 143.
juce::Colour darkened (juce::Colour c)
{
    const auto down = [] (juce::uint8 v)
    {
        return (juce::uint8) juce::roundToInt (v / 1.4f);
    };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
}

/** Shadow, bezel, the glow of a lit lamp and its body. */
void paintLamp (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour glow, float glowAlpha,
                std::array<juce::Colour, 3> body)
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    fillCircle (g, c.translated (0.0f, 1.0f), 2.8f * r);

    g.setColour (juce::Colour (0xffb9b9be));
    fillCircle (g, c, 2.6f * r);

    // Only a lit lamp glows. The radial gradient fades to clear at 3.5 radii, which is exactly the
    // edge of the 7-radius circle filled below it.
    if (glowAlpha > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (glow.withAlpha (glowAlpha), c.x, c.y, glow.withAlpha (0.0f),
                                                 c.x + 3.5f * r, c.y, true));
        fillCircle (g, c, 7.0f * r);
    }

    // The body's radial gradient is centred a unit up and left of the lamp centre, which puts the
    // highlight there.
    juce::ColourGradient gradient (body[0], c.x - 1.0f, c.y - 1.0f, body[2], c.x + r, c.y + r, true);
    gradient.addColour (0.4, body[1]);
    g.setGradientFill (gradient);
    fillCircle (g, c, 2.0f * r);
}

} // namespace

// An unlit lamp has a dark body and no glow; a lit one has a white body with a white glow.
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit)
{
    if (lit)
        paintLamp (g, centre, radius, juce::Colours::white, 0.45f,
                   { juce::Colours::white, juce::Colour (0xffe8e8ec), juce::Colour (0xff9a9aa2) });
    else
        paintLamp (g, centre, radius, {}, 0.0f,
                   { juce::Colour (0xff58585e), juce::Colour (0xff2c2c30), juce::Colour (0xff141416) });
}

// A red body shaded from the brightened to the darkened signalRed, with a stronger glow than a
// white lamp.
void drawClipLamp (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    paintLamp (g, centre, radius, signalRed, 0.5f, { brightened (signalRed), signalRed, darkened (signalRed) });
}

//==============================================================================
OutputStrip::OutputStrip (LevelMeterSource& source, std::vector<Knob*> knobList, const juce::String& titleText)
    : meter (&source)
    , knobs (std::move (knobList))
    , title (titleText)
    , frameTicker (*this, [this] (double t) { advanceMeters (t); })
{
    // Null entries are allowed. They are skipped here and in resized, but each one still takes up
    // a slot in the column.
    for (auto* knob : knobs)
        if (knob != nullptr)
            addAndMakeVisible (knob);

    getProperties().set ("vornHelp", helpText);
    setDescription (helpText);
    // Takes the starting snapshot so the first frame repaints only what has changed since
    // construction.
    shown = shownNow();
}

OutputStrip::~OutputStrip() = default;

// Records the switch and the index of the knob it sits under, then lays out again at once so that
// knob's slot makes room for it.
void OutputStrip::attachSwitch (juce::Component* component, int knobIndex)
{
    switchComponent = component;
    switchKnobIndex = knobIndex;

    if (component != nullptr)
        addAndMakeVisible (component);

    resized();
}

// Piecewise linear scale. 0 to -24 dB fill the top 62% of the inset height and -24 to -60 dB the
// remaining 38%; anything outside is clamped. With an inset height of 200, -12 dB sits 62 px below
// the top and -42 dB sits 162 px below it.
float OutputStrip::yForDecibels (float decibels) const noexcept
{
    auto a = decibels > -24.0f ? -decibels / 24.0f * 0.62f : 0.62f + (-decibels - 24.0f) / 36.0f * 0.38f;
    a = juce::jlimit (0.0f, 1.0f, a);
    return meterArea.getY() + meterInset + (meterArea.getHeight() - 2.0f * meterInset) * a;
}

juce::String OutputStrip::readoutText (float peakDb)
{
    // The negated comparison also sends NaN to "-".
    if (! (peakDb > -100.0f))
        return "-";

    // A value that rounds to zero shows no sign: "0.0", never a minus zero.
    const auto tenths = std::round ((double) peakDb * 10.0);
    const auto digits = juce::String (std::abs (tenths) / 10.0, 1);
    // For example, -3.04 gives tenths = -30 and so the minus sign followed by "3.0".
    return tenths < 0.0 ? minusSign + digits : digits;
}

//==============================================================================
void OutputStrip::updateChannel (MeterChannel& channel, const LevelMeterSource::Reading& reading, float dt)
{
    // A reading that is not a number (a broken signal that reached the meter) is silence for this frame.
    const auto peak = std::isfinite (reading.peak) ? reading.peak : 0.0f;
    // A zero sample count means no new audio since the last drain. The level then only falls, and
    // the reading does not count as a peak.
    const auto has = reading.sampleCount > 0;
    const auto db = decibelsOf (peak);

    // The level jumps up to a new peak at once and otherwise falls at 15 dB/s. For example, from
    // -10 with dt = 0.1 and a reading of -20 it becomes max(-11.5, -20) = -11.5.
    channel.levelDb = juce::jmax (silenceDb, juce::jmax (channel.levelDb - fallDbPerSecond * dt, has ? db : silenceDb));

    // The hold line moves when a reading reaches it or when it is more than 1.5 s old. On expiry
    // it drops to the current level, or to the reading if that is higher.
    if (db >= channel.holdDb || clock - channel.holdTime > holdSeconds)
    {
        channel.holdDb = has ? juce::jmax (channel.levelDb, db) : channel.levelDb;
        channel.holdTime = clock;
    }

    if (has)
    {
        if (db >= clipDb)
            channel.clipped = true;

        // With a provider, advanceMeters replaces maxPeakDb on every frame, so it is tracked here
        // only when there is none.
        if (! maxPeakProvider)
            maxPeakDb = juce::jmax (maxPeakDb, db);
    }
}

void OutputStrip::advanceMeters (double frameTimeSeconds)
{
    const auto dt = (float) frameTimeStep (lastFrameTime, frameTimeSeconds);
    // clock is the sum of frame steps and is the time base for the hold timers.
    clock += dt;

    const auto left = meter->drain (0);
    // A mono source reuses the left reading, so both bars move together and channel 0 is drained
    // only once.
    const auto right = meter->numChannels.load() >= 2 ? meter->drain (1) : left;

    updateChannel (channels[0], left, dt);
    updateChannel (channels[1], right, dt);

    if (maxPeakProvider)
    {
        const auto provided = maxPeakProvider();
        // A non-finite provided value is shown as silence.
        maxPeakDb = std::isfinite (provided) ? provided : silenceDb;
    }

    const auto now = shownNow();
    repaintChanges (shown, now);
    shown = now;
}

OutputStrip::Shown OutputStrip::shownNow() const
{
    Shown s;
    // NaN marks a bar or hold line at or below -60 dB, which paintBars does not draw.
    const auto nothing = std::numeric_limits<float>::quiet_NaN();

    for (size_t c = 0; c < channels.size(); ++c)
    {
        const auto& channel = channels[c];
        s.barTop[c] = channel.levelDb > -60.0f ? yForDecibels (channel.levelDb) : nothing;
        s.holdY[c] = channel.holdDb > -60.0f ? yForDecibels (channel.holdDb) : nothing;
        s.holdRed[c] = channel.holdDb >= clipDb;
        s.clipped[c] = channel.clipped;
    }

    s.readout = readoutText (maxPeakDb);
    s.readoutRed = maxPeakDb >= clipDb;
    return s;
}

void OutputStrip::repaintChanges (const Shown& before, const Shown& after)
{
    // NaN stands for nothing drawn: two of them are the same picture.
    const auto same = [] (float a, float b)
    {
        return a == b || (std::isnan (a) && std::isnan (b));
    };

    bool meterMoved = false, lampsChanged = false;

    // A change in hold colour counts only while the hold line is visible.
    for (size_t c = 0; c < 2; ++c)
    {
        meterMoved = meterMoved || ! same (before.barTop[c], after.barTop[c])
                     || ! same (before.holdY[c], after.holdY[c])
                     || (! std::isnan (after.holdY[c]) && before.holdRed[c] != after.holdRed[c]);
        lampsChanged = lampsChanged || before.clipped[c] != after.clipped[c];
    }

    // With an empty meter area nothing is drawn there, so nothing needs repainting.
    if (meterMoved && ! meterArea.isEmpty())
        repaint (meterRepaintArea());

    if (lampsChanged)
        repaint (lampRepaintArea());

    if (before.readout != after.readout || before.readoutRed != after.readoutRed)
        repaint (readoutRepaintArea());
}

namespace
{
juce::Rectangle<int> roundedOut (juce::Rectangle<float> area)
{
    return area.getSmallestIntegerContainer();
}
} // namespace

// Spans from the left bar's left edge to the right bar's right edge: x 29.4, width 36.4.
juce::Rectangle<int> OutputStrip::meterRepaintArea() const
{
    // The bars and their hold lines, with a pixel to spare for the snapping on every side.
    return roundedOut (
        { barX[0] - 1.0f, meterArea.getY() - 1.0f, barX[1] + barWidth - barX[0] + 2.0f, meterArea.getHeight() + 2.0f });
}

// reach = 3.5 × 2.6 + 1 = 10.1 around each lamp centre.
juce::Rectangle<int> OutputStrip::lampRepaintArea() const
{
    // A lit lamp's glow reaches 3.5 radii from its centre.
    const auto reach = 3.5f * lampRadius + 1.0f;
    return roundedOut (
        juce::Rectangle<float>::leftTopRightBottom (lampX[0] - reach, lampY - reach, lampX[1] + reach, lampY + reach));
}

juce::Rectangle<int> OutputStrip::readoutRepaintArea() const
{
    // A readout too wide for its well overflows it, centred.
    return roundedOut (readoutArea.expanded (4.0f, 1.0f));
}

// Holds drop to the current level and restart their timers, the clip lamps go out and the maximum
// peak returns to silence before onReset is called. The snapshot is then taken again so the next
// frame does not repaint the same change.
void OutputStrip::mouseDown (const juce::MouseEvent&)
{
    for (auto& channel : channels)
    {
        channel.holdDb = channel.levelDb;
        channel.clipped = false;
        channel.holdTime = clock;
    }

    maxPeakDb = silenceDb;

    if (onReset)
        onReset();

    shown = shownNow();
    repaint();
}

//==============================================================================
void OutputStrip::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto n = (int) knobs.size();
    const auto cx = w / 2.0f;

    // A switch adds 40 units to the column height.
    const auto s = switchComponent != nullptr ? 40.0f : 0.0f;
    // The first knob takes 171 units and each further knob 127, plus the switch. The column is
    // scaled by 0.8 when it is reserved, so the stride in the loop is 101.6 = 0.8 × 127. Two knobs
    // and a switch give 338, so the meter loses 270.4 of the height.
    const auto column = n == 0 ? 40.0f : (float) (n - 1) * 127.0f + 171.0f + s;

    readoutArea = { cx - 26.4f, 32.8f, 52.8f, 20.8f };
    // Too short a strip leaves no room for the meter: it gets no height and is not drawn.
    meterArea = { 25.6f, 83.2f, 44.0f, juce::jmax (h - 83.2f - 0.8f * column, 0.0f) };

    auto bottom = h - 14.4f;
    // 60-wide knobs centred on the strip.
    const auto knobX = (int) std::round (cx - 30.0f);

    // Knobs are placed from the bottom up, starting 14.4 above the bottom edge. The knob with the
    // switch moves up 32 (0.8 × 40), so its switch fits below it, 95.2 under the knob's top.
    for (int i = n - 1; i >= 0; --i)
    {
        const auto hasSwitch = switchComponent != nullptr && i == switchKnobIndex;

        if (hasSwitch)
            bottom -= 0.8f * s;

        const auto knobTop = bottom - 85.6f;

        if (knobs[(size_t) i] != nullptr)
            knobs[(size_t) i]->setBounds (knobX, (int) std::round (knobTop), 60, 86);

        if (hasSwitch)
            switchComponent->setBounds ((int) std::round (cx - 25.6f), (int) std::round (knobTop + 95.2f), 51, 22);

        bottom -= 101.6f;
    }
}

//==============================================================================
void OutputStrip::paint (juce::Graphics& g)
{
    // Without a finish provider the strip uses the purple finish.
    const auto finish = finishProvider ? finishProvider() : Finish::purple;
    paintBackground (g, finish);

    drawValueText (g, readoutArea, readoutText (maxPeakDb), 13.5f, {}, 1.0f, juce::Justification::centred,
                   maxPeakDb >= clipDb ? signalRed : light);

    // Only clipped lamps are drawn here; paintBackground has already drawn every lamp unlit.
    for (size_t c = 0; c < channels.size(); ++c)
        if (channels[c].clipped)
            drawClipLamp (g, { lampX[c], lampY }, lampRadius);

    paintBars (g);
}

// Each bar runs from its snapped level down to the snapped -60 dB end of the scale, with a tip
// line one physical pixel thick. The hold line is 1.5 units thick and red once it reaches the clip
// level.
void OutputStrip::paintBars (juce::Graphics& g)
{
    if (meterArea.isEmpty())
        return;

    const auto p = pixelScale (g);
    // The inset bottom is where yForDecibels puts -60 dB.
    const auto bottom = snapTo (meterArea.getY() + meterInset + meterArea.getHeight() - 2.0f * meterInset, p);

    for (size_t c = 0; c < channels.size(); ++c)
    {
        const auto& channel = channels[c];
        const auto x = barX[c];

        if (channel.levelDb > -60.0f)
        {
            const auto top = snapTo (yForDecibels (channel.levelDb), p);

            // Snapping can make top and bottom equal, and then no bar body is drawn.
            if (bottom > top)
            {
                const auto bar = juce::Rectangle<float> (x, top, barWidth, bottom - top);
                g.setGradientFill (meterGradient (1.0f));
                g.fillRect (bar);
                g.setGradientFill (glassGradient (x, barWidth));
                g.fillRect (bar);
            }

            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.fillRect (juce::Rectangle<float> (x, top, barWidth, 1.0f / p));
        }

        if (channel.holdDb > -60.0f)
        {
            const auto y = snapTo (yForDecibels (channel.holdDb), p);
            g.setColour (channel.holdDb >= clipDb ? signalRed : juce::Colours::white.withAlpha (0.95f));
            g.fillRect (juce::Rectangle<float> (x, y - 0.75f, barWidth, 1.5f));
        }
    }
}

// A vertical gradient from grey at -60 dB to near white at 0 dB. The -24 and -9 dB stops fall at
// 0.38 and about 0.77 of the span. alphaFactor scales every alpha: 1 for the bars, 0.07 for the
// empty tracks.
juce::ColourGradient OutputStrip::meterGradient (float alphaFactor) const
{
    const auto x = meterArea.getCentreX();
    const auto bottom = yForDecibels (-60.0f);
    const auto top = yForDecibels (0.0f);
    const auto scaled = [alphaFactor] (juce::uint32 argb)
    {
        const auto c = juce::Colour (argb);
        return c.withAlpha (c.getFloatAlpha() * alphaFactor);
    };

    juce::ColourGradient gradient (scaled (0xff6e6a80), x, bottom, scaled (0xfff6f4fa), x, top, false);
    const auto span = bottom - top;

    // The stops divide by the span, so they are skipped when the meter is too short.
    if (span > 1.0f)
    {
        gradient.addColour ((bottom - yForDecibels (-24.0f)) / span, scaled (0xffa6a2b6));
        gradient.addColour ((bottom - yForDecibels (-9.0f)) / span, scaled (0xffd6d3e0));
    }

    return gradient;
}

void OutputStrip::paintBackground (juce::Graphics& g, Finish finish)
{
    const auto cx = (float) getWidth() / 2.0f;

    drawPlate (plate, g, *this, getLocalBounds(), (int) finish, 37);

    // A dark radial shadow behind the title.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), cx, 24.0f,
                                             juce::Colours::black.withAlpha (0.0f), cx + 32.0f, 24.0f, true));
    g.fillRect (juce::Rectangle<float> (cx - 32.0f, 14.4f, 64.0f, 17.6f));

    drawLabel (g, title, cx, 27.2f, 11.5f, 0.92f, 65.6f);
    drawWell (g, readoutArea, finish);

    for (const auto x : lampX)
        drawLamp (g, { x, lampY }, lampRadius, false);

    // A strip too short for a meter gets no well, scale, tracks or L/R labels.
    if (meterArea.isEmpty())
        return;

    drawWell (g, meterArea, finish);
    paintMeterScale (g);
    paintMeterTracks (g);

    drawLabel (g, "L", lampX[0], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
    drawLabel (g, "R", lampX[1], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
}

void OutputStrip::paintMeterScale (juce::Graphics& g)
{
    // The mark set grows with the meter. A meter 220 high has a fullHeight of 275, which gives
    // eight marks; above 300 there are ten, and otherwise five.
    const auto fullHeight = meterArea.getHeight() / 0.8f;
    const auto marks = fullHeight > 300.0f   ? std::vector<int>{ 0, 3, 6, 9, 12, 18, 24, 36, 48, 60 }
                       : fullHeight > 260.0f ? std::vector<int>{ 0, 3, 6, 12, 18, 24, 36, 60 }
                                             : std::vector<int>{ 0, 6, 12, 24, 60 };
    g.setFont (currentPalette().skin == (int) Skin::teska ? condensedFont (11.0f, 3, true) : uiFont (11.88f, 3, true));
    const auto textWidth = meterArea.getX() - 5.0f;

    for (const auto m : marks)
    {
        const auto y = yForDecibels ((float) -m);
        const auto text = juce::String (m);

        // Each label is drawn twice, first as a shadow 0.6 units lower and then in the mark
        // colour, with 0 dB brighter than the rest. A short tick sits just left of the well.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        drawTextInArea (g, text, { 0.0f, y - 5.4f, textWidth, 11.0f }, juce::Justification::centredRight, true);
        g.setColour (markColour.withAlpha (m == 0 ? 0.9f : 0.6f));
        drawTextInArea (g, text, { 0.0f, y - 6.0f, textWidth, 11.0f }, juce::Justification::centredRight, true);
        g.setColour (markColour.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (meterArea.getX() - 3.5f, y - 0.4f, 2.5f, 0.8f));
    }
}

// Faint empty tracks with the same snapped extent as the bars, and glass at half its opacity.
void OutputStrip::paintMeterTracks (juce::Graphics& g)
{
    const auto p = pixelScale (g);
    const auto top = snapTo (meterArea.getY() + meterInset, p);
    const auto bottom = snapTo (meterArea.getY() + meterInset + meterArea.getHeight() - 2.0f * meterInset, p);

    if (bottom > top)
    {
        for (const auto x : barX)
        {
            const auto track = juce::Rectangle<float> (x, top, barWidth, bottom - top);
            g.setGradientFill (meterGradient (0.07f));
            g.fillRect (track);
            auto glass = glassGradient (x, barWidth);
            glass.multiplyOpacity (0.5f);
            g.setGradientFill (glass);
            g.fillRect (track);
        }
    }
}

} // namespace vorn::teska
