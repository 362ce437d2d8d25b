#pragma once

#include "framework/compat/FrameTicker.h"
#include "framework/editor/controls/Knob.h"
#include "framework/editor/teska/PlateRenderer.h"
#include "framework/processor/LevelMeterSource.h"

#include <array>
#include <functional>
#include <vector>

namespace vorn::teska
{

/** The teska kit's output column: a plate with a title, a peak readout, a stereo peak meter with hold lines
    and clip lamps, and a stack of knobs (with optionally one switch under one of them) below it.

    Once per display frame it drains the meter source and moves the bars: they jump up at once and fall at
    15 dB per second, a hold line stays 1.5 s and then follows its bar, and a peak of 0 dB lights the
    channel's clip lamp until a click on the strip resets the holds, the lamps and the readout. A reading
    that is not a finite number counts as silence for its frame. A frame repaints only the parts whose picture
    changed: once the bars have fallen below the scale, silence repaints nothing. The knobs, the switch and the meter
   source belong to the owner and must outlive the strip. Message thread only. */
class OutputStrip : public juce::Component
{
public:
    /** The ballistics of one bar, in dB and seconds of the strip's clock. */
    struct MeterChannel
    {
        float levelDb = -120.0f;
        float holdDb = -120.0f;
        double holdTime = 0.0;
        bool clipped = false;
    };

    OutputStrip (LevelMeterSource& meter, std::vector<Knob*> knobs, const juce::String& title);
    ~OutputStrip() override;

    /** The plate's and the wells' finish; purple when empty. */
    std::function<Finish()> finishProvider;
    /** When set, supplies the readout's value instead of the strip's own largest peak. */
    std::function<float()> maxPeakProvider;
    /** Called after a click has reset the holds, lamps and readout. */
    std::function<void()> onReset;

    /** Adds the switch (when not null) as a child sitting under knob `knobIndex`, and lays out again.
        Null frees the switch's slot in the layout but leaves the children as they are. */
    void attachSwitch (juce::Component* switchComponent, int knobIndex);

    /** One display frame stamped `frameTimeSeconds`: drains the meter and moves the ballistics. */
    void advanceMeters (double frameTimeSeconds);

    /** The y in the strip of a level in dB: 0 dB 4.8 below the meter's top, -24 dB at 62 % of its usable
        height, -60 dB 4.8 above its bottom; louder and quieter values clamp to those ends. */
    float yForDecibels (float decibels) const noexcept;

    /** The readout's text for a peak in dB: one decimal with a true minus sign, "-" at -100 dB and below. */
    static juce::String readoutText (float peakDb);

    const MeterChannel& getChannel (int channel) const noexcept { return channels[(size_t) channel]; }
    float getMaxPeakDb() const noexcept { return maxPeakDb; }
    double getClock() const noexcept { return clock; }
    juce::Rectangle<float> getMeterArea() const noexcept { return meterArea; }
    juce::Rectangle<float> getReadoutArea() const noexcept { return readoutArea; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void paintBackground (juce::Graphics& g, Finish finish);
    /** The decibel marks beside the meter, and the meter's empty tracks. */
    void paintMeterScale (juce::Graphics& g);
    void paintMeterTracks (juce::Graphics& g);
    void paintBars (juce::Graphics& g);
    /** The bars' colours from -60 dB to 0 dB, their alpha multiplied by alphaFactor. */
    juce::ColourGradient meterGradient (float alphaFactor) const;
    void updateChannel (MeterChannel& channel, const LevelMeterSource::Reading& reading, float dt);

    /** What a paint of the strip's moving parts shows: each bar's top and hold line (NaN where none is drawn) and
        their colour, the clip lamps and the readout. Two equal states paint the same pixels. */
    struct Shown
    {
        float barTop[2] = { 0.0f, 0.0f };
        float holdY[2] = { 0.0f, 0.0f };
        bool holdRed[2] = { false, false };
        bool clipped[2] = { false, false };
        juce::String readout;
        bool readoutRed = false;
    };
    Shown shownNow() const;
    /** Repaints the parts whose picture differs between the two states, and nothing when none does. */
    void repaintChanges (const Shown& before, const Shown& after);
    juce::Rectangle<int> meterRepaintArea() const;
    juce::Rectangle<int> lampRepaintArea() const;
    juce::Rectangle<int> readoutRepaintArea() const;

    LevelMeterSource* meter;
    std::vector<Knob*> knobs;
    juce::String title;
    juce::Component* switchComponent = nullptr;
    int switchKnobIndex = -1;
    std::array<MeterChannel, 2> channels;
    float maxPeakDb = -120.0f;
    double clock = 0.0;
    juce::Rectangle<float> meterArea, readoutArea;
    PlateCache plate;
    Shown shown;
    double lastFrameTime = 0.0;
    FrameTicker frameTicker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputStrip)
};

/** A round indicator lamp of radius r centred on `centre`: a dark socket, or lit white. */
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit);

/** The lit red lamp of a clipped channel. */
void drawClipLamp (juce::Graphics& g, juce::Point<float> centre, float radius);

} // namespace vorn::teska
