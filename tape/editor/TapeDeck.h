#pragma once

#include "framework/compat/FrameTicker.h"
#include "framework/platform/Clock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tape
{

class TapeProcessor;

/** The picture of a running tape transport: a supply and a take-up reel joined by a tape that runs over two
    guides and past a head.

    The reels turn while audio passes through the processor, at a rate that follows the tape speed, ease in
    and out as the signal starts and stops, and jitter with the wobble delay the engine applies. Everything
    that stands still is one cached image and each reel is one cached image drawn rotated; both are rendered
    again only for a new render scale or a new layout. Once per display frame the deck reads three values the
    audio thread publishes (input peak, its time stamp, the wobble delay), each one lock-free 32-bit atomic
    load, so it never waits for the audio thread and never makes it wait. It takes no mouse input.
    Message thread only. */
class TapeDeck : public juce::Component
{
public:
    struct Reel
    {
        juce::Point<float> centre;
        float packRadius = 0.0f;     // radius of the wound tape
        float phase = 0.0f;          // rotation in radians, in [0, 2 pi)
        float drawnAngle = -1.0f;    // angle of the last repaint request
        float turnsPerSecond = 0.0f; // at full speed and 15 ips
        juce::Image image;
    };

    explicit TapeDeck (TapeProcessor& processor);
    ~TapeDeck() override;

    /** Lays the transport out in `area` (component coordinates) and forces new images. An empty area shows
        nothing. */
    void setDeckArea (juce::Rectangle<int> area);

    /** One display frame stamped `timeSeconds`: moves the transport and repaints the reels that turned. */
    void advanceReels (double timeSeconds);

    /** Where the deck reads "now" from to age the processor's signal stamp; the system counter by default. */
    void setClock (vorn::Clock& newClock) noexcept { clock = &newClock; }

    /** The square around a reel that a change of its angle repaints. */
    juce::Rectangle<int> reelBounds (const Reel& reel) const;
    /** The angle a reel is drawn at now: its phase plus the wobble jitter. */
    float reelAngle (const Reel& reel) const noexcept;

    const Reel& getReel (int index) const noexcept { return reels[(size_t) index]; }
    juce::Rectangle<float> getDeckArea() const noexcept { return deckArea; }
    float getReelRadius() const noexcept { return reelRadius; }
    double getRunHold() const noexcept { return runHold; }
    float getReelSpeed() const noexcept { return reelSpeed; }
    float getWobbleMs() const noexcept { return wobbleMs; }
    float getRenderScale() const noexcept { return renderScale; }
    juce::Point<float> getHeadPosition() const noexcept { return headPosition; }
    /** How many reel repaints the frame step has asked for so far. */
    int getRepaintRequests() const noexcept { return repaintRequests; }

    /** The point where a line from `from` touches the circle (centre, radius) on the given side (+1 or -1). */
    static juce::Point<float> tangentPoint (juce::Point<float> centre, float radius, juce::Point<float> from, int side);
    /** The reel's three windows as closed sub-paths. */
    static juce::Path reelWindowsPath (juce::Point<float> centre, float radius, float rotation);
    /** Appends an arc as straight segments, from `from` to `to` radians (x axis towards y downwards). */
    static void addArcPoints (juce::Path& path, juce::Point<float> centre, float radius, float from, float to,
                              bool startNew);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void renderDeckImage (float scale);
    /** The tape's way from the supply pack round the guides and past the head to the take-up pack. */
    juce::Path tapePath() const;
    static void drawTape (juce::Graphics& g, const juce::Path& tape);
    /** The soft shadow a reel of the deck's size casts on the deck, for the reel centred on `reelCentre`. */
    void drawReelShadow (juce::Graphics& g, juce::Point<float> reelCentre) const;
    void renderReelImage (Reel& reel, float scale);
    /** The flange with its windows, centred on c; the hub over it. */
    void paintReelFlange (juce::Graphics& g, juce::Point<float> c, float r) const;
    static void paintReelHub (juce::Graphics& g, juce::Point<float> c, float r);
    void drawReel (juce::Graphics& g, const Reel& reel, float angle) const;
    void drawTapePack (juce::Graphics& g, juce::Point<float> centre, float radius, float packRadius) const;
    static void drawGuide (juce::Graphics& g, juce::Point<float> centre, float radius);
    static void drawHead (juce::Graphics& g, float x, float y, float w, float h);

    TapeProcessor& processor;
    vorn::Clock* clock = &vorn::Clock::system();
    juce::Rectangle<float> deckArea;
    float reelRadius = 94.0f;
    std::array<Reel, 2> reels;
    juce::Point<float> supplyGuide, takeupGuide, headPosition;
    juce::Path flangeOutline;
    juce::Image deckImage;
    float renderScale = 0.0f;
    double runHold = 0.0;
    float wobbleMs = 0.0f;
    float reelSpeed = 0.0f;
    double lastFrameTime = 0.0;
    int repaintRequests = 0;
    vorn::FrameTicker frameTicker; // last: frames stop before the images go

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeDeck)
};

} // namespace tape
