/*
 * Builds and lays out the two control plates under the deck: two segment switches bound to the
 * speed and tape type parameters, and twelve knobs made from one spec table. The editor sets
 * `plate1` and `plate2`, then calls `layoutPlateControls`, which places the switches at fixed
 * offsets inside plate 1 and spreads the knobs over equal cells in three rows. `paint` draws both
 * plates through their caches, engraves the switch titles and the dividers, and reads the finish
 * anew on each call. The switches and the plates take that finish from `finishProvider` through
 * `currentFinish`.
 */
#include "tape/editor/TapePlates.h"

#include "framework/editor/controls/HelpText.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/processor/FindParameter.h"
#include "tape/processor/TapeParameters.h"
#include "tape/processor/TapeProcessor.h"

namespace tape
{

namespace
{
// `parameterId` is a reference, so each entry must name a string that outlives the table; the
// `ParamIDs` constants do.
struct KnobSpec
{
    const char* label;
    const juce::String& parameterId;
    const char* help;
};

// The order here is the order of `knobs` and of `getKnob`: the first five go to plate 1, the next
// five left of plate 2's divider, the last two right of it. `layoutPlateControls` picks knobs by
// these indices.
const KnobSpec knobSpecs[TapePlates::numKnobs] = {
    { "Input", ParamIDs::input,
      "Input: how hard the signal hits the tape. Below 0 dB = cleaner, above = more saturation" },
    { "Asym", ParamIDs::asymmetry, "Asymmetry: lopsided saturation for even harmonics (warmth)" },
    { "Bump", ParamIDs::headBump, "Head Bump: low-end resonance of the replay head (frequency follows the speed)" },
    { "HF Loss", ParamIDs::hfLoss, "HF Loss: how far the highs roll off, as on worn or slow tape. 0 = no loss" },
    { "Emphasis", ParamIDs::emphasis,
      "Emphasis: record EQ boosts the highs into the tape, replay EQ takes them back. Quiet signals are unchanged, "
      "loud highs saturate first. 0 = off" },
    { "Wow", ParamIDs::wow,
      "Wow: slow pitch wander, around 1 Hz. Moves the timing: keep at 0 on one mic of a multi-miked source" },
    { "Flutter", ParamIDs::flutter,
      "Flutter: fast pitch shimmer, 6 to 13 Hz. Moves the timing: keep at 0 on one mic of a multi-miked source" },
    { "Drift", ParamIDs::drift,
      "Drift: slow random pitch wander, never repeats. Moves the timing: keep at 0 on one mic of a multi-miked "
      "source" },
    { "Rate", ParamIDs::rate, "Wobble Rate: how fast wow, flutter and drift move (half to double)" },
    { "Spread", ParamIDs::spread, "Stereo Spread: 0 = both channels wobble together, 100% = independently" },
    { "Hiss", ParamIDs::hiss, "Hiss: tape noise that drifts and breathes like a real tape. 0 = off" },
    { "Mix", ParamIDs::mix,
      "Mix: tape against the dry signal (latency aligned). 0 = the dry signal untouched, wobble included" },
};

constexpr int plate1Style = 5;
constexpr int plate2Style = 17;

/** Where the plates' controls and engravings sit, in pixels from the plate's top-left corner. */
namespace plateLayout
{
struct SwitchPlace
{
    float left, top;
    int width, height;
};

// Both switches are centred on x = 74, the titles' centre: 22 + 104 / 2 = 74 and 8 + 132 / 2 = 74.
constexpr SwitchPlace speedSwitchPlace{ 22.0f, 38.0f, 104, 26 };
constexpr SwitchPlace typeSwitchPlace{ 8.0f, 98.0f, 132, 26 };

// The switches' titles, centred over them.
constexpr float switchTitleCentre = 74.0f;
// Each baseline sits 8 px above its switch's top (38 and 98).
constexpr float speedTitleBaseline = 30.0f;
constexpr float typeTitleBaseline = 90.0f;
constexpr float switchTitleSize = 11.5f;
constexpr float switchTitleAlpha = 0.92f;

// The knob rows: plate 1's row starts right of the switches; plate 2's seven knobs get equal cells, the five
// transport knobs left of the divider and Hiss and Mix right of it. Every row ends this far from the plate's
// right edge, and plate 2's also starts this far from its left.
constexpr float plate1RowStart = 148.0f;
// With a 400 px plate 2, its knobs share 400 - 2 * 6 = 388 px, about 55.4 px per cell.
constexpr float rowInset = 6.0f;
constexpr int plate2Knobs = 7;
constexpr int plate2KnobsLeftOfDivider = 5;
constexpr float knobCellMargin = 4.0f; // a knob is this much narrower than its cell
constexpr float knobMaxWidth = 80.0f;
constexpr float knobTop = 18.0f;
constexpr int knobHeight = 118;

// The engraved dividers between the switches and the knobs of plate 1, and left of Hiss on plate 2.
constexpr float plate1Divider = 146.0f;
constexpr int dividerTop = 22;
constexpr int dividerHeight = 106;
} // namespace plateLayout

void placeSwitch (juce::Component& control, juce::Point<float> plateOrigin, plateLayout::SwitchPlace place)
{
    // Only the position is rounded; the size is already whole pixels.
    control.setBounds (juce::roundToInt (plateOrigin.x + place.left), juce::roundToInt (plateOrigin.y + place.top),
                       place.width, place.height);
}
} // namespace

TapePlates::TapePlates (TapeProcessor& processor)
    : speedSwitch ({ "30", "15", "7.5" }, "Tape speed")
    , typeSwitch ({ "Clean", "Warm", "Crushed" }, "Tape type")
    , speedAttachment (speedSwitch, vorn::findParameter (processor.valueTreeState, ParamIDs::speed),
                       &processor.undoManager, { 2, 0, 1 })
    , typeAttachment (typeSwitch, vorn::findParameter (processor.valueTreeState, ParamIDs::tapeType),
                      &processor.undoManager, { 0, 1, 2 })
{
    // Every knob is unipolar and uses the undo manager, so its edits can be undone.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] =
            std::make_unique<vorn::Knob> (vorn::findParameter (processor.valueTreeState, knobSpecs[i].parameterId),
                                          &processor.undoManager, knobSpecs[i].label, vorn::Knob::unipolar);

    // The switches call through `currentFinish` at paint time rather than copying `finishProvider`
    // now. A provider the editor assigns after construction therefore still reaches them.
    const auto forwardFinish = [this]
    {
        return currentFinish();
    };
    speedSwitch.finishProvider = forwardFinish;
    typeSwitch.finishProvider = forwardFinish;

    vorn::setControlHelp (speedSwitch, "Tape speed (ips): 30 = flattest and cleanest, small bump near 140 Hz; "
                                       "15 = bump near 75 Hz; 7.5 = darker, bump near 45 Hz");
    vorn::setControlHelp (typeSwitch, "Tape type: Clean = more headroom, less hiss; Warm = the standard sound; "
                                      "Crushed = driven hard, more grit and hiss");
    for (size_t i = 0; i < knobs.size(); ++i)
        vorn::setControlHelp (*knobs[i], knobSpecs[i].help);

    addAndMakeVisible (speedSwitch);
    addAndMakeVisible (typeSwitch);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);

    // Tab reads the first plate's switches, stacked on its left, before the knobs beside them.
    speedSwitch.setExplicitFocusOrder (1);
    typeSwitch.setExplicitFocusOrder (2);
}

TapePlates::~TapePlates() = default;

vorn::teska::Finish TapePlates::currentFinish() const
{
    // An empty provider gives purple, so the plates can paint before the editor hands one over.
    return finishProvider ? finishProvider() : vorn::teska::Finish::purple;
}

float TapePlates::plate2Divider() const noexcept
{
    using namespace plateLayout;
    // Five of the seven equal cells come after the left inset. For a 400 px plate this is 388 / 7
    // * 5 + 6 ≈ 283.1. Hiss and Mix then split 394 - 283.1 ≈ 110.9 px, so their cells also measure
    // about 55.4 px, the same as the five on the left.
    return ((float) plate2.getWidth() - 2.0f * rowInset) / (float) plate2Knobs * (float) plate2KnobsLeftOfDivider
           + rowInset;
}

void TapePlates::layoutPlateControls()
{
    // Only plate 1 is checked; plate 2's rows are laid out even when it is empty.
    if (plate1.getWidth() < 1 || plate1.getHeight() < 1)
        return;

    using namespace plateLayout;

    const auto p1 = plate1.toFloat();
    placeSwitch (speedSwitch, p1.getPosition(), speedSwitchPlace);
    placeSwitch (typeSwitch, p1.getPosition(), typeSwitchPlace);

    // For a 400 px plate 1, the row runs from 148 to 394: five cells of 49.2 px, each knob 45.2 px
    // wide.
    layoutKnobRow (plate1, plate1RowStart, p1.getWidth() - rowInset,
                   { knobs[0].get(), knobs[1].get(), knobs[2].get(), knobs[3].get(), knobs[4].get() });

    const float d = plate2Divider();
    const float end2 = (float) plate2.getWidth() - rowInset;
    layoutKnobRow (plate2, rowInset, d,
                   { knobs[5].get(), knobs[6].get(), knobs[7].get(), knobs[8].get(), knobs[9].get() });
    layoutKnobRow (plate2, d, end2, { knobs[10].get(), knobs[11].get() });
}

void TapePlates::layoutKnobRow (juce::Rectangle<int> plate, float start, float end,
                                std::initializer_list<vorn::Knob*> row)
{
    using namespace plateLayout;

    // Cells are equal shares of the span; callers always pass a non-empty row.
    const float cell = (end - start) / (float) row.size();
    // A plate too narrow for its row gives the knobs no width rather than a negative one.
    const float w = juce::jmax (0.0f, juce::jmin (cell - knobCellMargin, knobMaxWidth));
    const auto x = (float) plate.getX(), y = (float) plate.getY();

    int k = 0;
    for (auto* knob : row)
    {
        // `start` is measured from the plate's left edge, so the plate's x is added to reach
        // component coordinates; each knob is centred in its cell.
        const float centre = x + start + ((float) k++ + 0.5f) * cell;
        knob->setBounds (juce::roundToInt (centre - w / 2.0f), juce::roundToInt (y + knobTop), juce::roundToInt (w),
                         knobHeight);
    }
}

bool TapePlates::hitTest (int x, int y)
{
    // Clicks in the gap above plate 1, between the plates or beside them fall through to the
    // component beneath.
    return plate1.contains (x, y) || plate2.contains (x, y);
}

void TapePlates::paint (juce::Graphics& g)
{
    // Before the first layout the rectangles are empty and nothing is drawn.
    if (plate1.isEmpty())
        return;

    // The finish is read on every paint, so a change of colour shows on the next repaint without
    // any further step.
    const auto finish = (int) currentFinish();
    // Each plate has its own cache, so the two plates, with their different sizes and styles,
    // don't overwrite each other's image.
    vorn::teska::drawPlate (plateCache1, g, *this, plate1, finish, plate1Style);
    if (! plate2.isEmpty())
        vorn::teska::drawPlate (plateCache2, g, *this, plate2, finish, plate2Style);

    using namespace plateLayout;

    const auto p1 = plate1.toFloat();
    vorn::teska::drawLabel (g, "Speed IPS", p1.getX() + switchTitleCentre, p1.getY() + speedTitleBaseline,
                            switchTitleSize, switchTitleAlpha, 0.0f);
    vorn::teska::drawLabel (g, "Tape Type", p1.getX() + switchTitleCentre, p1.getY() + typeTitleBaseline,
                            switchTitleSize, switchTitleAlpha, 0.0f);

    drawDivider (g, plate1, plate1Divider);
    if (! plate2.isEmpty())
        drawDivider (g, plate2, plate2Divider());
}

void TapePlates::drawDivider (juce::Graphics& g, juce::Rectangle<int> plate, float offset) const
{
    // An engraved line with a highlight beside it.
    const int x0 = juce::roundToInt ((float) plate.getX() + offset);
    const int y0 = plate.getY() + plateLayout::dividerTop;
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (x0, y0, 1, plateLayout::dividerHeight);
    g.setColour (juce::Colour ((juce::uint8) 235, (juce::uint8) 235, (juce::uint8) 242, 0.12f));
    g.fillRect (x0 + 1, y0, 1, plateLayout::dividerHeight);
}

} // namespace tape
