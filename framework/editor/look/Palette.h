#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vorn
{

/** The editor skins of the product family. The value is stored in Palette::skin, and every paint routine
    compares it to pick its drawing branch. */
enum class Skin : int
{
    instrument = 0, ///< the light skin
    studio = 1,     ///< the dark skin
    teska = 2       ///< the near-black skin of the teska kit
};

/** A product's accent colours. */
struct Accent
{
    juce::Colour primary;   ///< the accent of the dark skins; the start of the accent gradient
    juce::Colour secondary; ///< the end of the accent gradient
    juce::Colour onLight;   ///< the light skin's accent; when fully transparent it is derived from primary
    juce::Colour tint;      ///< carried along for the product; the framework does not read it
};

bool operator== (const Accent& a, const Accent& b) noexcept;
bool operator!= (const Accent& a, const Accent& b) noexcept;

/** The current look of the editors: twenty colour slots with fixed roles, the accent and the skin. */
struct Palette
{
    /** The roles of the colour slots, by index. */
    enum Slot
    {
        inset = 0,  ///< text-editor and footer background, bottom of the studio gradient
        window,     ///< window background of the colour scheme, top of the studio gradient
        panel,      ///< panels
        widget,     ///< widget background of the colour scheme, the instrument panel face
        popup,      ///< menus, alert windows, tooltips, pressed text buttons
        button,     ///< buttons and chips at rest
        hover,      ///< buttons and chips under the mouse
        line,       ///< outline of the colour scheme, separators, the footer's top line
        border,     ///< outlines of menus, alert windows, text editors, tooltips and buttons; scroll-bar thumb
        lineFaint,  ///< the faintest lines
        lineStrong, ///< stronger lines
        text,       ///< default text
        textDim,    ///< help text, secondary marks
        textFaint,  ///< default hint, disabled items, section headers, shortcuts
        textMuted,  ///< inactive icons
        danger,     ///< red; danger chips
        warning,    ///< amber
        ok,         ///< green in the studio and instrument skins, blue in teska
        frame,      ///< the editor background outside the content
        bright,     ///< the brightest colour
        numSlots
    };

    std::array<juce::Colour, numSlots> colours;
    Accent accent;
    int skin = (int) Skin::studio; ///< the Skin the palette was built for

    const juce::Colour& operator[] (Slot slot) const noexcept { return colours[(size_t) slot]; }

    /** The accent to highlight with: accent.primary, except in the instrument skin, where it is
        accent.onLight or, when that is fully transparent, primary with less saturation and brightness. */
    juce::Colour highlightAccent() const;

    /** A linear gradient from accent.primary at `from` to accent.secondary at `to`, both colours' alpha
        multiplied by `alpha`. */
    juce::ColourGradient accentGradient (juce::Point<float> from, juce::Point<float> to, float alpha) const;
};

/** Fills the palette with the base studio palette and returns it. */
Palette& makeStudioPalette (Palette& palette);

/** Fills the palette with the base studio palette, then replaces the twenty slots with the teska colours.
    Accent and skin stay those of the base; applySkin completes them. */
Palette& makeTeskaPalette (Palette& palette);

/** The process-wide palette every paint routine reads. It starts as the base studio palette and changes
    only through applySkin. Message thread only. */
Palette& currentPalette();

/** A product's choice of a skin that wins over the user's setting. Zero-initialised: instrument, not
    forced. */
struct SkinOverride
{
    int skin = (int) Skin::instrument;
    bool forced = false;
};

/** The process-wide skin override. A product processor's constructor writes it before any editor exists;
    everything else only reads it. */
SkinOverride& skinOverride();

/** Rebuilds the current palette for the skin, with the caller's accent. The teska skin brings its own
    accent and writes it into `accent`. Nothing is notified: the caller pushes the colours into the
    look-and-feel and repaints. */
void applySkin (Skin skin, Accent& accent);

/** The background of a highlighted popup-menu item in the palette's skin. */
juce::Colour menuHighlightColour (const Palette& palette);

/** The skin an editor shows: the override's skin while it is forced, otherwise the studio skin when the
    settings hold "skin" = "dark" exactly, and the instrument skin for anything else or nothing. */
Skin skinToApply (const juce::String& storedSkinValue);

namespace teska
{
// Colours the teska paint routines use beside the palette.
extern const juce::Colour ink;       ///< editor and content background, the header's brand block
extern const juce::Colour ringLight; ///< the teska knob's focus ring
extern const juce::Colour light;     ///< light texts and outlines of the teska kit
extern const juce::Colour signalRed; ///< the output strip's clip colour
} // namespace teska

} // namespace vorn
