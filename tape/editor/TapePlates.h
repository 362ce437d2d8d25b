#pragma once

#include "framework/editor/controls/Knob.h"
#include "framework/editor/teska/PlateRenderer.h"
#include "framework/editor/controls/SegmentSwitch.h"
#include "tape/editor/ChoiceSwitchAttachment.h"

#include <array>
#include <functional>
#include <memory>

namespace tape
{

class TapeProcessor;

/** The two control plates under the tape deck.

    Plate 1 carries the tape speed and tape type switches and the tone knobs Input, Asym, Bump, HF Loss and
    Emphasis; plate 2 the transport knobs Wow, Flutter, Drift, Rate and Spread and, after a divider, Hiss and
    Mix. The editor sets the two plate rectangles and lays the controls out; until then nothing is laid out
    or painted, and a plate whose rectangle is empty is not drawn. Only the plates take the mouse: a click
    beside them goes through to what lies beneath. Message thread only. */
class TapePlates : public juce::Component
{
public:
    explicit TapePlates (TapeProcessor& processor);
    ~TapePlates() override;

    static constexpr int numKnobs = 12;

    /** The plates' and switches' finish; purple when empty. */
    std::function<vorn::teska::Finish()> finishProvider;
    /** The plates in the component's coordinates, set by the editor's layout. */
    juce::Rectangle<int> plate1, plate2;

    /** Places the switches and knobs for the current plate rectangles; nothing while plate 1 is empty. */
    void layoutPlateControls();

    /** Lays a row of knobs out in equal cells between `start` and `end`, measured from the plate's left edge. */
    static void layoutKnobRow (juce::Rectangle<int> plate, float start, float end,
                               std::initializer_list<vorn::Knob*> knobs);

    /** Where plate 2's divider sits, from its left edge: five of its seven equal knob cells lie left of it. */
    float plate2Divider() const noexcept;

    vorn::teska::SegmentSwitch& getSpeedSwitch() noexcept { return speedSwitch; }
    vorn::teska::SegmentSwitch& getTypeSwitch() noexcept { return typeSwitch; }
    /** The knobs in the order Input, Asym, Bump, HF Loss, Emphasis, Wow, Flutter, Drift, Rate, Spread, Hiss,
        Mix. */
    vorn::Knob& getKnob (int index) noexcept { return *knobs[(size_t) index]; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    vorn::teska::Finish currentFinish() const;
    void drawDivider (juce::Graphics& g, juce::Rectangle<int> plate, float offset) const;

    vorn::teska::SegmentSwitch speedSwitch, typeSwitch;
    ChoiceSwitchAttachment speedAttachment, typeAttachment;
    std::array<std::unique_ptr<vorn::Knob>, numKnobs> knobs;
    vorn::teska::PlateCache plateCache1, plateCache2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapePlates)
};

} // namespace tape
