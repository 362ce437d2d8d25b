#include "tape/editor/TapeDeck.h"

#include "framework/editor/controls/Animator.h"
#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/teska/RenderScale.h"
#include "tape/processor/TapeProcessor.h"

#include <atomic>
#include <cmath>

namespace tape
{

// The deck reads the audio thread's feed once per frame; these loads must never fall back to a lock.
static_assert (std::atomic<float>::is_always_lock_free && std::atomic<juce::uint32>::is_always_lock_free,
               "the deck feed must be lock-free");

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;

/** A running input: a block louder than this, stamped at most this long ago, keeps the transport going. */
constexpr float signalThreshold = 1.0e-4f;
constexpr juce::uint32 signalMaxAgeMs = 250;
constexpr double runHoldSeconds = 0.4;
constexpr double speedUpTau = 0.35;
constexpr double slowDownTau = 0.7;
constexpr float stopSpeed = 0.002f;
constexpr float jitterPerMs = 0.035f;

/** The transport's geometry in pixels. The reels, their margins and the guide line scale with the deck area: by
    its height over `fullSizeHeight`, at most 1 and at least `minimumSize`; the tape's path, the guides and the
    head keep their size. */
namespace deckLayout
{
constexpr float fullSizeHeight = 270.0f;
constexpr float minimumSize = 0.4f;
constexpr float fullReelRadius = 94.0f;
constexpr float reelSideMargin = 50.0f; // from the area's side to the reel's flange
constexpr float reelTopMargin = 26.0f;  // from the area's top to the reel's flange
constexpr float guideLineRise = 30.0f;  // the guides and the head above the area's bottom

// Fractions of the reel radius: the wound tape on each reel, and the guides inward from the reels' centres.
constexpr float supplyPackRatio = 0.78f;
constexpr float takeupPackRatio = 0.5f;
constexpr float guideInset = 0.9f;

// Rotations per second at 15 ips; the smaller take-up pack turns faster, so both move the same tape.
constexpr float supplyTurnsPerSecond = 0.45f;
constexpr float takeupTurnsPerSecond = 0.702f;

// Around the flange: the reel images' margin, and the square a turn of the reel repaints.
constexpr float reelImageMargin = 3.0f;
constexpr float reelRepaintMargin = 6.0f;

// The tape's path past each guide: it leaves the pack towards a point beside the guide, bends in below it and
// runs level along the guide line, touching the head over a length either side of its gap.
constexpr juce::Point<float> packApproach{ 7.0f, 4.0f }; // outward from the guide
constexpr juce::Point<float> guideLead{ 6.0f, 5.0f };    // outward from the guide
constexpr float tapeBelowGuide = 7.0f;
constexpr float headContact = 40.0f;

constexpr float guideRadius = 8.0f;
constexpr float headWidth = 60.0f;
constexpr float headHeight = 30.0f;
constexpr float headRise = 22.0f; // the head's top above the guide line

// Each reel's soft drop shadow: an ellipse a little larger than the flange, moved down and right.
constexpr float shadowReach = 1.02f; // of the reel radius, plus the blur
constexpr float shadowBlur = 11.2f;
constexpr juce::Point<float> shadowDrop{ 0.08f, 0.14f }; // of the reel radius
constexpr float shadowAspect = 0.98f;                    // its height over its width

// The reel, in fractions of its radius: three windows between spokes, the hub with the spindle hole and its three
// keys, the faint machining arcs, and the rim lit on the upper left (arcs in multiples of pi).
constexpr int reelWindows = 3;
constexpr float windowOuter = 0.86f, windowInner = 0.34f;
constexpr float spokeHalfAngle = 0.32f; // radians either side of each spoke's middle
constexpr float hubRadius = 0.22f, hubGlow = 0.26f;
constexpr juce::Point<float> hubLight{ 0.08f, 0.1f }; // up and left of the centre
constexpr float spindleRadius = 0.09f, keyDistance = 0.11f;
constexpr int spindleKeys = 3;
constexpr juce::Point<float> keySize{ 0.07f, 0.04f };
constexpr int machiningArcs = 18;
constexpr float machiningInner = 0.4f, machiningSpread = 0.44f;
constexpr float machiningStep = 1.7f, machiningLength = 0.6f; // radians
constexpr float rimInset = 0.7f, rimWidth = 1.4f;             // pixels
constexpr float litRimFrom = 0.9f, litRimTo = 1.75f, shadedRimFrom = -0.25f;

// The wound tape: its light up and left of the centre (fractions of the reel radius), and the winding rings from
// near the hub outwards, one every `ringPitch` pixels.
constexpr juce::Point<float> packLight{ 0.2f, 0.25f };
constexpr float packGlow = 1.25f; // of the pack's radius
constexpr float firstRing = 0.26f;
constexpr float ringPitch = 1.6f, ringWidth = 0.6f, packOutlineWidth = 1.2f;

// A guide, in fractions of its radius, and its shadow in pixels.
constexpr float guideLight = 0.4f, guideShade = 0.6f, guideHole = 0.35f;
constexpr juce::Point<float> guideShadowDrop{ 1.0f, 2.0f };

// The head, in pixels: its rounded body and shadow, the highlight along its top, the gap and two screws.
constexpr float headCorner = 4.0f;
constexpr int headShadowRadius = 8;
constexpr juce::Point<int> headShadowDrop{ 0, 4 };
constexpr float highlightInset = 4.0f, highlightTop = 0.3f;
constexpr float headGapWidth = 2.0f;
constexpr juce::Point<float> screwInset{ 10.0f, 8.0f }; // from the bottom corners
constexpr float screwRadius = 2.2f;
} // namespace deckLayout

juce::Colour grey (int r, int g, int b, float alpha)
{
    return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b, alpha);
}

float speedFactor (TapeSpeed speed) noexcept
{
    switch (speed)
    {
    case TapeSpeed::ips7_5:
        return 0.5f;
    case TapeSpeed::ips30:
        return 2.0f;
    case TapeSpeed::ips15:
    default:
        return 1.0f;
    }
}

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

juce::Path circlePath (juce::Point<float> centre, float radius)
{
    juce::Path path;
    TapeDeck::addArcPoints (path, centre, radius, 0.0f, twoPi, true);
    path.closeSubPath();
    return path;
}
} // namespace

TapeDeck::TapeDeck (TapeProcessor& p) : processor (p), frameTicker (*this, [this] (double t) { advanceReels (t); })
{
    reels[0].phase = 0.4f;
    reels[1].phase = 1.3f;
    setInterceptsMouseClicks (false, false);
}

TapeDeck::~TapeDeck() = default;

void TapeDeck::setDeckArea (juce::Rectangle<int> area)
{
    deckArea = area.toFloat();
    const auto x = deckArea.getX(), y = deckArea.getY(), w = deckArea.getWidth(), h = deckArea.getHeight();

    using namespace deckLayout;

    const float l = juce::jlimit (minimumSize, 1.0f, h / fullSizeHeight);
    reelRadius = fullReelRadius * l;
    const float r = reelRadius;

    auto& supply = reels[0];
    supply.centre = { x + reelSideMargin * l + r, y + reelTopMargin * l + r };
    supply.packRadius = supplyPackRatio * r;
    supply.turnsPerSecond = supplyTurnsPerSecond;

    auto& takeup = reels[1];
    takeup.centre = { x + w - reelSideMargin * l - r, y + reelTopMargin * l + r };
    takeup.packRadius = takeupPackRatio * r;
    takeup.turnsPerSecond = takeupTurnsPerSecond;

    const float guideY = y + h - guideLineRise * l;
    supplyGuide = { supply.centre.x + guideInset * r, guideY };
    takeupGuide = { takeup.centre.x - guideInset * r, guideY };
    headPosition = { x + w / 2.0f, guideY };

    // The flange with its windows as holes, centred on (R + 3, R + 3) like the reel images.
    const juce::Point<float> c (r + reelImageMargin, r + reelImageMargin);
    flangeOutline = circlePath (c, r);
    flangeOutline.addPath (reelWindowsPath (c, r, 0.0f));
    flangeOutline.setUsingNonZeroWinding (false);

    renderScale = 0.0f;
    repaint();
}

void TapeDeck::resized()
{
    renderScale = 0.0f; // the still image has the component's size
}

void TapeDeck::advanceReels (double timeSeconds)
{
    const double dt = vorn::frameTimeStep (lastFrameTime, timeSeconds);

    const juce::uint32 age = clock->getMillisecondCounter() - processor.getInputPeakTimeMs();
    if (age <= signalMaxAgeMs && processor.getInputPeak() > signalThreshold)
        runHold = runHoldSeconds;
    else
        runHold = juce::jmax (0.0, runHold - dt);

    const float target = runHold > 0.0 ? 1.0f : 0.0f;
    const double tau = target > reelSpeed ? speedUpTau : slowDownTau;
    reelSpeed += (float) (1.0 - std::exp (-dt / tau)) * (target - reelSpeed);
    if (target == 0.0f && reelSpeed < stopSpeed)
        reelSpeed = 0.0f;

    wobbleMs = processor.getWobbleDelayMs();

    const float factor = speedFactor (processor.readSettings().speedIndex);
    const bool visible = ! deckArea.isEmpty() && ! getLocalBounds().isEmpty();

    for (auto& reel : reels)
    {
        reel.phase = std::fmod (reel.phase + reel.turnsPerSecond * twoPi * factor * reelSpeed * (float) dt, twoPi);
        const float angle = reelAngle (reel);

        if (std::abs (angle - reel.drawnAngle) > 1.0e-4f)
        {
            reel.drawnAngle = angle;
            if (visible)
            {
                ++repaintRequests;
                repaint (reelBounds (reel));
            }
        }
    }
}

float TapeDeck::reelAngle (const Reel& reel) const noexcept
{
    // The same length of tape moves both reels, so the smaller pack turns further.
    const float ratio = reel.packRadius > 0.0f ? deckLayout::supplyPackRatio * reelRadius / reel.packRadius : 0.0f;
    return ratio * wobbleMs * jitterPerMs * reelSpeed + reel.phase;
}

juce::Rectangle<int> TapeDeck::reelBounds (const Reel& reel) const
{
    const float half = reelRadius + deckLayout::reelRepaintMargin;
    return juce::Rectangle<float> (reel.centre.x - half, reel.centre.y - half, 2.0f * half, 2.0f * half)
        .getSmallestIntegerContainer();
}

void TapeDeck::paint (juce::Graphics& g)
{
    if (deckArea.isEmpty() || getLocalBounds().isEmpty())
        return;

    const float s = vorn::teska::renderScaleFor (g, *this, 1.0f, 3.0f);
    if (s != renderScale || ! deckImage.isValid())
    {
        renderScale = s;

        // The still deck and the reels depend on the layout and the scale alone: every deck of the process with
        // the same ones draws the images the first rendered.
        const auto key =
            "tapeDeck:" + getLocalBounds().toString() + ":" + deckArea.toString() + ":" + juce::String (s, 8);
        const auto images = vorn::teska::EditorImageStores::getInstance()->renderedSets().get (
            key,
            [this, s]
            {
                renderDeckImage (s);
                for (auto& reel : reels)
                    renderReelImage (reel, s);
                return std::vector<juce::Image>{ deckImage, reels[0].image, reels[1].image };
            });
        deckImage = images[0];
        reels[0].image = images[1];
        reels[1].image = images[2];
    }

    vorn::teska::drawImageSnapped (g, *this, deckImage, {}, renderScale);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    for (const auto& reel : reels)
        if (g.clipRegionIntersects (reelBounds (reel)))
            drawReel (g, reel, reelAngle (reel));
}

void TapeDeck::drawReel (juce::Graphics& g, const Reel& reel, float angle) const
{
    if (! reel.image.isValid())
        return;

    const float h = (float) reel.image.getWidth() * 0.5f;
    const float r = reelRadius;
    const float half = r + deckLayout::reelImageMargin;
    const auto transform = juce::AffineTransform::translation (-h, -h).rotated (angle).scaled (half / h).translated (
        reel.centre.x, reel.centre.y);

    // The shadow is the image's alpha moved down by 2: the flange outline with its windows cut out, filled as a
    // path, which costs far less than a second transformed image draw.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (flangeOutline, juce::AffineTransform::translation (-half, -half)
                                   .rotated (angle)
                                   .translated (reel.centre.x, reel.centre.y + 2.0f));
    g.setOpacity (1.0f);
    g.drawImageTransformed (reel.image, transform);

    using namespace deckLayout;
    const juce::PathStrokeType rim (rimWidth);
    juce::Path lit, shaded;
    addArcPoints (lit, reel.centre, r - rimInset, litRimFrom * pi, litRimTo * pi, true);
    addArcPoints (shaded, reel.centre, r - rimInset, shadedRimFrom * pi, litRimFrom * pi, true);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.strokePath (lit, rim);
    g.setColour (grey (60, 50, 100, 0.5f));
    g.strokePath (shaded, rim);
}

void TapeDeck::renderDeckImage (float scale)
{
    deckImage = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                             juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), true);
    juce::Graphics g (deckImage);
    g.addTransform (juce::AffineTransform::scale (scale));

    using namespace deckLayout;

    drawTape (g, tapePath());

    for (const auto& reel : reels)
    {
        drawReelShadow (g, reel.centre);
        drawTapePack (g, reel.centre, reelRadius, reel.packRadius);
    }

    drawGuide (g, supplyGuide, guideRadius);
    drawGuide (g, takeupGuide, guideRadius);
    drawHead (g, headPosition.x - headWidth / 2.0f, headPosition.y - headRise, headWidth, headHeight);
}

juce::Path TapeDeck::tapePath() const
{
    using namespace deckLayout;

    const auto& supply = reels[0];
    const auto& takeup = reels[1];

    juce::Path tape;
    tape.startNewSubPath (tangentPoint (supply.centre, supply.packRadius,
                                        { supplyGuide.x - packApproach.x, supplyGuide.y + packApproach.y }, -1));
    tape.lineTo (supplyGuide.x - guideLead.x, supplyGuide.y + guideLead.y);
    tape.lineTo (supplyGuide.x, supplyGuide.y + tapeBelowGuide);
    tape.lineTo (headPosition.x - headContact, headPosition.y + tapeBelowGuide);
    tape.lineTo (headPosition.x + headContact, headPosition.y + tapeBelowGuide);
    tape.lineTo (takeupGuide.x, takeupGuide.y + tapeBelowGuide);
    tape.lineTo (takeupGuide.x + guideLead.x, takeupGuide.y + guideLead.y);
    tape.lineTo (tangentPoint (takeup.centre, takeup.packRadius,
                               { takeupGuide.x + packApproach.x, takeupGuide.y + packApproach.y }, 1));
    return tape;
}

void TapeDeck::drawTape (juce::Graphics& g, const juce::Path& tape)
{
    const auto stroke = [&] (float width)
    {
        return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (tape, stroke (7.0f), juce::AffineTransform::translation (1.0f, 3.0f));
    g.setColour (juce::Colour (0xff222226));
    g.strokePath (tape, stroke (5.0f));
    g.setColour (grey (220, 220, 228, 0.45f));
    g.strokePath (tape, stroke (0.8f), juce::AffineTransform::translation (0.0f, -2.0f));
}

void TapeDeck::drawReelShadow (juce::Graphics& g, juce::Point<float> reelCentre) const
{
    using namespace deckLayout;

    const float r = reelRadius;
    const juce::Point<float> centre (reelCentre.x + shadowDrop.x * r, reelCentre.y + shadowDrop.y * r);
    const float outer = shadowReach * r + shadowBlur;
    const float w = 2.0f * outer;
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.75f), centre, juce::Colours::transparentBlack,
                                 { centre.x + outer, centre.y }, true);
    shadow.addColour ((shadowReach * r - shadowBlur) / outer, juce::Colours::black.withAlpha (0.75f));
    g.setGradientFill (shadow);
    g.fillEllipse (centre.x - w / 2.0f, centre.y - shadowAspect / 2.0f * w, w, shadowAspect * w);
}

void TapeDeck::renderReelImage (Reel& reel, float scale)
{
    const float r = reelRadius;
    const float half = r + deckLayout::reelImageMargin;
    const int n = juce::jmax (1, juce::roundToInt (2.0f * half * scale));
    reel.image = juce::Image (juce::Image::ARGB, n, n, true);
    juce::Graphics g (reel.image);
    g.addTransform (juce::AffineTransform::scale ((float) n / (2.0f * half)));

    const juce::Point<float> c (half, half);
    paintReelFlange (g, c, r);
    paintReelHub (g, c, r);
}

void TapeDeck::paintReelFlange (juce::Graphics& g, juce::Point<float> c, float r) const
{
    const auto& flange = flangeOutline;
    const auto windows = reelWindowsPath (c, r, 0.0f);

    juce::ColourGradient face (juce::Colour (0xfffdfcff), c, juce::Colour (0xffc2bdd2), { c.x + 1.05f * r, c.y }, true);
    face.addColour (0.75, juce::Colour (0xffebe9f1));
    g.setGradientFill (face);
    g.fillPath (flange);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (flange);
        juce::ColourGradient tint (grey (205, 188, 255, 0.0f), { c.x - r, c.y - r },
                                   juce::Colours::white.withAlpha (0.0f), { c.x + r, c.y + r }, false);
        tint.addColour (0.35, grey (205, 188, 255, 0.12f));
        tint.addColour (0.55, juce::Colours::white.withAlpha (0.0f));
        tint.addColour (0.8, grey (176, 204, 255, 0.11f));
        g.setGradientFill (tint);
        g.fillRect (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }

    g.setColour (grey (70, 60, 110, 0.45f));
    g.strokePath (windows, juce::PathStrokeType (1.0f));

    // Faint machining arcs across the flange.
    juce::Path arcs;
    for (int i = 0; i < deckLayout::machiningArcs; ++i)
    {
        using namespace deckLayout;
        const float from = machiningStep * (float) i;
        addArcPoints (arcs, c, (machiningInner + machiningSpread * (float) i / (float) machiningArcs) * r, from,
                      from + machiningLength, true);
    }
    g.setColour (grey (240, 240, 244, 0.06f));
    g.strokePath (arcs, juce::PathStrokeType (1.0f));
}

void TapeDeck::paintReelHub (juce::Graphics& g, juce::Point<float> c, float r)
{
    using namespace deckLayout;

    const float hubR = hubRadius * r;
    const juce::Point<float> light (c.x - hubLight.x * r, c.y - hubLight.y * r);
    juce::ColourGradient hub (juce::Colours::white, light, juce::Colour (0xff8c84ab),
                              { light.x + hubGlow * r, light.y }, true);
    hub.addColour (0.6, juce::Colour (0xffd8d3e6));
    g.setGradientFill (hub);
    fillDisc (g, c, hubR);

    // The spindle and its three keys.
    g.setColour (juce::Colour (0xff121214));
    fillDisc (g, c, spindleRadius * r);
    for (int k = 0; k < spindleKeys; ++k)
    {
        const float a = twoPi * (float) k / (float) spindleKeys;
        juce::Path key;
        key.addRectangle (-keySize.x / 2.0f * r, -keySize.y / 2.0f * r, keySize.x * r, keySize.y * r);
        g.fillPath (key, juce::AffineTransform::rotation (a).translated (c.x + keyDistance * r * std::cos (a),
                                                                         c.y + keyDistance * r * std::sin (a)));
    }

    g.setColour (grey (40, 32, 72, 0.5f));
    g.drawEllipse (c.x - hubR, c.y - hubR, 2.0f * hubR, 2.0f * hubR, 1.0f);
}

void TapeDeck::drawTapePack (juce::Graphics& g, juce::Point<float> centre, float radius, float packRadius) const
{
    using namespace deckLayout;

    const float p = packRadius;
    const juce::Point<float> light (centre.x - packLight.x * radius, centre.y - packLight.y * radius);
    juce::ColourGradient pack (juce::Colour (0xff3a3a3e), light, juce::Colour (0xff0d0d0f),
                               { light.x + packGlow * p, light.y }, true);
    pack.addColour (0.6, juce::Colour (0xff1c1c1f));
    g.setGradientFill (pack);
    fillDisc (g, centre, p);

    for (float r = firstRing * radius; r < p; r += ringPitch)
    {
        g.setColour (grey (200, 200, 210, 0.025f + 0.03f * std::abs (std::sin (0.7f * r))));
        g.drawEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, ringWidth);
    }

    const auto clear = juce::Colours::white.withAlpha (0.0f);
    juce::ColourGradient sheen (clear, { centre.x - p, centre.y - p }, clear, { centre.x + p, centre.y + p }, false);
    sheen.addColour (0.3, clear);
    sheen.addColour (0.42, juce::Colours::white.withAlpha (0.1f));
    sheen.addColour (0.5, clear);
    g.setGradientFill (sheen);
    fillDisc (g, centre, p);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (centre.x - p, centre.y - p, 2.0f * p, 2.0f * p, packOutlineWidth);
}

void TapeDeck::drawGuide (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    using namespace deckLayout;

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    fillDisc (g, centre + guideShadowDrop, radius + 1.0f);

    juce::ColourGradient body (juce::Colours::white, { centre.x - guideLight * radius, centre.y - guideLight * radius },
                               juce::Colour (0xff5c567a),
                               { centre.x + guideShade * radius, centre.y + guideShade * radius }, true);
    body.addColour (0.5, juce::Colour (0xffc9c4d8));
    g.setGradientFill (body);
    fillDisc (g, centre, radius);

    g.setColour (juce::Colour (0xff18181b));
    fillDisc (g, centre, guideHole * radius);
}

void TapeDeck::drawHead (juce::Graphics& g, float x, float y, float w, float h)
{
    using namespace deckLayout;

    juce::Path body;
    body.addRoundedRectangle (x, y, w, h, headCorner);
    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), headShadowRadius, headShadowDrop).drawForPath (g, body);

    juce::ColourGradient metal (juce::Colour (0xffdedae9), { x, y }, juce::Colour (0xff4c4668), { x, y + h }, false);
    metal.addColour (0.5, juce::Colour (0xffa59dc0));
    g.setGradientFill (metal);
    g.fillPath (body);

    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.fillRect (x + highlightInset, y + highlightTop, w - 2.0f * highlightInset, 1.0f);
    g.setColour (juce::Colour (0xff0d0d0f));
    g.fillRect (x + w / 2.0f - headGapWidth / 2.0f, y, headGapWidth, h / 2.0f);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    fillDisc (g, { x + screwInset.x, y + h - screwInset.y }, screwRadius);
    fillDisc (g, { x + w - screwInset.x, y + h - screwInset.y }, screwRadius);
}

juce::Point<float> TapeDeck::tangentPoint (juce::Point<float> centre, float radius, juce::Point<float> from, int side)
{
    const float distance = centre.getDistanceFrom (from);
    const float cosine = distance > 0.0f ? juce::jlimit (-1.0f, 1.0f, radius / distance) : 1.0f;
    const float theta = std::atan2 (from.y - centre.y, from.x - centre.x) + (float) side * std::acos (cosine);
    return { centre.x + radius * std::cos (theta), centre.y + radius * std::sin (theta) };
}

juce::Path TapeDeck::reelWindowsPath (juce::Point<float> centre, float radius, float rotation)
{
    juce::Path path;
    using namespace deckLayout;

    for (int i = 0; i < reelWindows; ++i)
    {
        const float a0 = twoPi * (float) i / (float) reelWindows + rotation + spokeHalfAngle;
        const float a1 = a0 + twoPi / (float) reelWindows - 2.0f * spokeHalfAngle;
        addArcPoints (path, centre, windowOuter * radius, a0, a1, true);
        addArcPoints (path, centre, windowInner * radius, a1, a0, false);
        path.closeSubPath();
    }
    return path;
}

void TapeDeck::addArcPoints (juce::Path& path, juce::Point<float> centre, float radius, float from, float to,
                             bool startNew)
{
    const float span = to - from;
    int n = (int) (std::abs (span) * radius * 0.25f);
    if (n < 7)
        n = 6;

    for (int i = 0; i <= n; ++i)
    {
        const float a = from + (float) i * span / (float) n;
        const juce::Point<float> point (centre.x + radius * std::cos (a), centre.y + radius * std::sin (a));
        if (i == 0 && startNew)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
}

} // namespace tape
