/*
 * Holds the colour columns of the three skins and builds the single process-wide Palette from
 * them. Each skin starts from the base studio palette, then overwrites slots, the accent and the
 * skin tag. applySkin assembles a complete palette in a local and copies it over currentPalette()
 * in one assignment. Every paint routine reads that result. The skin tag decides the
 * instrument-only branches of highlightAccent and menuHighlightColour. skinToApply picks the skin
 * from the override or the stored setting.
 */
#include "framework/editor/look/Palette.h"

namespace vorn
{

namespace
{
using Slots = std::array<juce::uint32, Palette::numSlots>;

// Columns of slot values, in slot order.
constexpr Slots baseStudioSlots{ 0xff07090d, 0xff0d1117, 0xff131821, 0xff11161e, 0xff1a212c, 0xff222a36, 0xff2b3442,
                                 0x14ffffff, 0x26ffffff, 0x0dffffff, 0x1affffff, 0xffe9edf3, 0xff8e98a8, 0xff566070,
                                 0xff3c4452, 0xffff4d5e, 0xffffb547, 0xff3ddc97, 0xff07090d, 0xffffffff };

constexpr Slots instrumentSlots{ 0xffc6c6bf, 0xffd4d4ce, 0xffe2e2dc, 0xffdcdcd6, 0xffecece7, 0xffecece7, 0xfff6f6f2,
                                 0x26141514, 0x55141514, 0x14141514, 0x33141514, 0xff141514, 0xff4a4c49, 0xff585a55,
                                 0xffa3a59f, 0xffd93b2b, 0xffe0a106, 0xff2f9e5b, 0xffbfc1bd, 0xffdcdcd6 };

constexpr Slots teskaSlots{ 0xff050506, 0xff0a0a0c, 0xff101013, 0xff0d0d10, 0xff15151a, 0xff17171c, 0xff222229,
                            0x18edeaf2, 0x2cedeaf2, 0x10edeaf2, 0x22edeaf2, 0xffedeaf2, 0xffaaa7b5, 0xff8a8796,
                            0xff3a3942, 0xffff6b7a, 0xffffc46b, 0xff8db8ff, 0xff000000, 0xfff2effa };

// The studio accent, which makeStudioPalette installs and makeTeskaPalette inherits.
const Accent baseStudioAccent{ juce::Colour (0xffff9a3c), juce::Colour (0xffff3d6e), juce::Colour (0xffffbf1a),
                               juce::Colour (0xffe4b09a) };

// The accent applySkin forces for the teska skin, replacing whatever the caller passed.
const Accent teskaAccent{ juce::Colour (0xffd8ccff), juce::Colour (0xff9ec0ff), juce::Colour (0xffd8ccff),
                          juce::Colour (0xff1b1834) };

void fillSlots (Palette& palette, const Slots& values)
{
    // Every slot is overwritten, so a palette filled twice keeps nothing from the first column.
    for (size_t i = 0; i < values.size(); ++i)
        palette.colours[i] = juce::Colour (values[i]);
}

juce::Colour instrumentHighlight (const Accent& accent)
{
    // A fully transparent onLight means the product gave none, so a darker, less saturated primary
    // stands in.
    if (accent.onLight.isTransparent())
        return accent.primary.withMultipliedSaturation (0.85f).withMultipliedBrightness (0.82f);

    return accent.onLight;
}
} // namespace

bool operator== (const Accent& a, const Accent& b) noexcept
{
    return a.primary == b.primary && a.secondary == b.secondary && a.onLight == b.onLight && a.tint == b.tint;
}

bool operator!= (const Accent& a, const Accent& b) noexcept
{
    return ! (a == b);
}

//==============================================================================
juce::Colour Palette::highlightAccent() const
{
    return skin == (int) Skin::instrument ? instrumentHighlight (accent) : accent.primary;
}

juce::ColourGradient Palette::accentGradient (juce::Point<float> from, juce::Point<float> to, float alpha) const
{
    // The final false makes the gradient linear rather than radial.
    return juce::ColourGradient (accent.primary.withMultipliedAlpha (alpha), from,
                                 accent.secondary.withMultipliedAlpha (alpha), to, false);
}

//==============================================================================
Palette& makeStudioPalette (Palette& palette)
{
    fillSlots (palette, baseStudioSlots);
    palette.accent = baseStudioAccent;
    palette.skin = (int) Skin::studio;
    return palette;
}

Palette& makeTeskaPalette (Palette& palette)
{
    // The studio pass is what sets the accent and skin; only the twenty colours are then replaced.
    makeStudioPalette (palette);
    fillSlots (palette, teskaSlots);
    return palette;
}

Palette& currentPalette()
{
    // Built once, on the first call, as a function-local static; later calls return the same
    // object, which applySkin overwrites in place.
    static Palette palette = []
    {
        Palette base;
        return makeStudioPalette (base);
    }();

    return palette;
}

SkinOverride& skinOverride()
{
    static SkinOverride instance;
    return instance;
}

void applySkin (Skin skin, Accent& accent)
{
    // A fresh local, so no slot or accent from the previous skin can survive into the new palette.
    Palette built;

    switch (skin)
    {
    case Skin::instrument:
        makeStudioPalette (built);
        fillSlots (built, instrumentSlots);
        built.accent = accent;
        break;

    case Skin::teska:
        makeTeskaPalette (built);
        // The caller's accent is written over before being stored, so the caller learns the accent
        // teska uses.
        accent = teskaAccent;
        built.accent = accent;
        break;

    case Skin::studio:
    default:
        makeStudioPalette (built);
        // The studio skin lightens two text slots beyond the base column; teska and instrument
        // keep the base values.
        built.colours[Palette::textDim] = juce::Colour (0xff9aa4b3);
        built.colours[Palette::textFaint] = juce::Colour (0xff808a9a);
        built.accent = accent;
        break;
    }

    // Set after the switch because makeStudioPalette tags every branch as studio; an unknown skin
    // value is stored as it came, with studio colours.
    built.skin = (int) skin;
    // One whole-struct assignment, so readers never see a half-built palette between calls on the
    // message thread.
    currentPalette() = built;
}

juce::Colour menuHighlightColour (const Palette& palette)
{
    // The dark skins use a faint wash of the primary accent.
    if (palette.skin != (int) Skin::instrument)
        return palette.accent.primary.withAlpha (0.16f);

    // The instrument highlight is mixed at 0.2 alpha, then a 4 % veil of the text colour is laid
    // over it.
    return instrumentHighlight (palette.accent)
        .withAlpha (0.2f)
        .overlaidWith (palette[Palette::text].withAlpha (0.04f));
}

Skin skinToApply (const juce::String& storedSkinValue)
{
    const auto& override = skinOverride();

    if (override.forced)
        return (Skin) override.skin;

    // Case-sensitive and exact: "dark" gives studio, while "Dark", an empty string or any other
    // value gives instrument.
    return storedSkinValue == "dark" ? Skin::studio : Skin::instrument;
}

//==============================================================================
namespace teska
{
// Fixed colours outside the palette, so applySkin never changes them.
const juce::Colour ink (0xff050506);
const juce::Colour ringLight (0xffeeeef1);
const juce::Colour light (0xfff4f4f7);
const juce::Colour signalRed (0xffff3b30);
} // namespace teska

} // namespace vorn
