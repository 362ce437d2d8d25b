/*
 * Renders knob pictures for the gallery and registers each one under a name. renderKnobs sets a
 * skin, then fills a grid: one row per style and state, one column per parameter value. For each
 * cell it builds a fresh Knob on a host parameter, puts it into that row's state and lets its
 * animation settle with settle. It then takes a snapshot, which goes through focusedSnapshot for
 * the focused row, and draws it into the cell. renderDialDetail skips the Knob component and draws
 * four teska dials directly at scale 2.
 */
#include "Gallery.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/Knob.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/teska/TeskaKnob.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/processor/ParameterMakers.h"
#include "support/ParameterHost.h"
#include "support/WindowManagerAtoms.h"

namespace
{

// Knob windows need the window-manager atoms before JUCE opens its display connection in main.
const testsupport::WindowManagerAtoms atoms;

// The four rows drawn for each knob style; stateName turns each one into the row caption.
enum class State
{
    rest,
    hovered,
    focused,
    disabled
};

const char* stateName (State state)
{
    switch (state)
    {
    case State::rest:
        return "at rest";
    case State::hovered:
        return "hovered";
    case State::focused:
        return "focused";
    case State::disabled:
        return "disabled";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

/** Lets the knob's animators settle, as many display frames would. */
void settle (vorn::Knob& knob)
{
    // Sixty frames whose times run from 1.0 to 3.95 in steps of 0.05, so each animator sees time
    // move forward on every frame.
    for (int frame = 0; frame < 60; ++frame)
        knob.advanceFrame (1.0 + frame * 0.05);
}

/** Focus needs a real, focused window: the knob goes into one and is snapshotted from there. */
juce::Image focusedSnapshot (vorn::Knob& knob, float scale)
{
    // Without a display this returns a null image, and renderKnobs then writes "needs a display"
    // in the cell because isValid is false.
    if (! atoms.hasDisplay())
        return {};

    // A temporary top-level window; the knob is taken out of it before returning, since the window
    // dies here while the knob lives on in the caller.
    juce::Component window;
    window.setBounds (40, 40, knob.getWidth(), knob.getHeight());
    window.addAndMakeVisible (knob);
    knob.setTopLeftPosition (0, 0);
    window.addToDesktop (0);
    window.setVisible (true);

    // Focus arrives through the message loop, so the grab is retried with 10 ms of dispatching
    // each time, up to 200 tries. If focus never arrives, the image stays null.
    for (int i = 0; i < 200 && ! knob.hasKeyboardFocus (false); ++i)
    {
        knob.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    auto image = knob.hasKeyboardFocus (false) ? knob.createComponentSnapshot (knob.getLocalBounds(), true, scale)
                                               : juce::Image();
    window.removeChildComponent (&knob);
    return image;
}

juce::Image renderKnobs (vorn::Skin skin, float scale)
{
    vorn::Accent accent{ juce::Colour (0xff8b6cff), juce::Colour (0xff4fc3ff), juce::Colour(), juce::Colour() };
    vorn::applySkin (skin, accent);
    const auto& palette = vorn::currentPalette();

    // Teska cells are 84×100, the other skins 96×128.
    const auto knobSize = skin == vorn::Skin::teska ? juce::Point<int> (84, 100) : juce::Point<int> (96, 128);
    const auto captionWidth = 150;
    const auto headerHeight = 26;
    const std::array<float, 3> values{ 0.0f, 0.5f, 1.0f };
    const std::array<State, 4> states{ State::rest, State::hovered, State::focused, State::disabled };
    // Two styles times four states gives 8 rows. For teska at scale 1 that is a width of 150 + 3 ×
    // 96 = 438 and a height of 26 + 8 × 108 = 890; at scale 2 the image is 876×1780.
    const auto rows = 2 * (int) states.size();
    const auto width = captionWidth + (int) values.size() * (knobSize.x + 12);
    const auto height = headerHeight + rows * (knobSize.y + 8);

    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    // All layout below is in design units, and the transform maps it onto the scaled image.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (skin == vorn::Skin::teska ? vorn::teska::ink : palette[vorn::Palette::panel]);

    g.setColour (palette[vorn::Palette::textDim]);
    g.setFont (vorn::uiFont (11.0f, 1, false));

    // Each header is centred over its column; for teska the first sits at 150 + 42 = 192.
    for (size_t column = 0; column < values.size(); ++column)
        vorn::drawTextLine (g, "value " + juce::String (values[column], 1),
                            captionWidth + (int) column * (knobSize.x + 12) + knobSize.x / 2, 17,
                            juce::Justification::horizontallyCentred);

    // Index 0 (drive, percent) feeds the unipolar rows and index 1 (output, decibels) feeds the
    // bipolar rows.
    testsupport::ParameterHost host{ vorn::params::percent ("drive", "Drive", 0.0f, 100.0f, 30.0f),
                                     vorn::params::decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f) };
    int row = 0;

    for (const auto style : { vorn::Knob::unipolar, vorn::Knob::bipolar })
    {
        for (const auto state : states)
        {
            const auto top = headerHeight + row * (knobSize.y + 8);
            g.setColour (palette[vorn::Palette::textDim]);
            vorn::drawTextLine (
                g, juce::String (style == vorn::Knob::unipolar ? "unipolar " : "bipolar ") + stateName (state), 10,
                top + knobSize.y / 2, juce::Justification::left);

            for (size_t column = 0; column < values.size(); ++column)
            {
                auto& parameter = host.at (style == vorn::Knob::unipolar ? 0 : 1);
                // The value is normalised, so 0, 0.5 and 1 give each parameter's bottom, middle
                // and top of its normalised range.
                parameter.setValueNotifyingHost (values[column]);
                // A new knob per cell, so no hover, focus or disabled state carries over from the
                // previous cell.
                vorn::Knob knob (parameter, nullptr, style == vorn::Knob::unipolar ? "Drive" : "Output", style);
                knob.setBounds (0, 0, knobSize.x, knobSize.y);

                // A synthetic enter event from the main mouse source, at position zero on the knob
                // itself.
                if (state == State::hovered)
                    knob.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                                       0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, {}, {}, {}, 1, false));
                if (state == State::disabled)
                    knob.setEnabled (false);

                // Settling comes after the state change so that hover and disable transitions have
                // finished before the snapshot.
                settle (knob);

                const auto x = captionWidth + (int) column * (knobSize.x + 12);
                const auto snapshot = state == State::focused
                                          ? focusedSnapshot (knob, scale)
                                          : knob.createComponentSnapshot (knob.getLocalBounds(), true, scale);

                // The snapshot is already `scale` pixels per unit, so drawing it into the
                // design-unit rectangle through the scale transform maps it one to one.
                if (snapshot.isValid())
                    g.drawImage (snapshot, juce::Rectangle<int> (x, top, knobSize.x, knobSize.y).toFloat());
                else
                    vorn::drawTextLine (g, "needs a display", x + 4, top + knobSize.y / 2, juce::Justification::left);
            }

            ++row;
        }
    }

    return image;
}

// The dial alone, large, for its details: values 0, 0.35, 0.5 and 1, the last one hovered.
juce::Image renderDialDetail()
{
    // At scale 2 the image is 1360×380: four 170-unit slots, with dial centres at 85 + 170 × i and
    // a height of 88.
    const auto scale = 2.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (4 * 170 * scale), juce::roundToInt (190 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (vorn::teska::ink);

    const std::array<std::pair<float, float>, 4> dials{
        { { 0.0f, 0.0f }, { 0.35f, 0.0f }, { 0.5f, 0.0f }, { 1.0f, 1.0f } }
    };

    for (size_t i = 0; i < dials.size(); ++i)
        vorn::teska::drawTeskaKnob (g, { 85.0f + 170.0f * (float) i, 88.0f }, 55.0f, dials[i].first, true,
                                    dials[i].second);

    return image;
}

// Each registrar pairs a picture's name with the function that renders it; the knob grid comes in
// three skins at scales 1 and 2.
const gallery::Registrar dialDetail ("knob-teska-dial-detail", renderDialDetail);
const gallery::Registrar teska1 ("knob-teska-scale1", [] { return renderKnobs (vorn::Skin::teska, 1.0f); });
const gallery::Registrar teska2 ("knob-teska-scale2", [] { return renderKnobs (vorn::Skin::teska, 2.0f); });
const gallery::Registrar studio1 ("knob-studio-scale1", [] { return renderKnobs (vorn::Skin::studio, 1.0f); });
const gallery::Registrar studio2 ("knob-studio-scale2", [] { return renderKnobs (vorn::Skin::studio, 2.0f); });
const gallery::Registrar instrument1 ("knob-instrument-scale1",
                                      [] { return renderKnobs (vorn::Skin::instrument, 1.0f); });
const gallery::Registrar instrument2 ("knob-instrument-scale2",
                                      [] { return renderKnobs (vorn::Skin::instrument, 2.0f); });

} // namespace
