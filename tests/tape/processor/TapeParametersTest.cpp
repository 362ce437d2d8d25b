// The tape parameters and factory presets, written out from the product's tables: a change in the code's
// expressions that moves a range, a default or a preset value shows up here.

#include "support/ParameterProbe.h"
#include "tape/processor/TapeParameters.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using tape::TapeProcessor;

// Decides which JUCE parameter class a row must be built as: float for decibels and percent, bool
// for a toggle, choice for a choice.
enum class Kind
{
    decibels,
    percent,
    toggle,
    choice
};

// The rows follow the layout's order, because the test pairs layout[i] with parameterTable[i].
struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    // Values are in display units, so a percent runs from 0 to 100. Asymmetry's default is 15 here
    // but 0.15 in TapeSettings.
    float minimum, maximum, defaultValue; // real units; a choice's range is its indices
    const char* choices;                  // "|"-separated, for choices
};

// clang-format off
const ParameterRow parameterTable[] = {
    { "input",        "Input",         Kind::decibels, -12, 24,  4,   nullptr },
    { "output",       "Output",        Kind::decibels, -24, 24,  0,   nullptr },
    { "autoGain",     "Auto Gain",     Kind::toggle,   0,   1,   1,   nullptr },
    { "asymmetry",    "Asymmetry",     Kind::percent,  0,   100, 15,  nullptr },
    { "speed",        "Tape Speed",    Kind::choice,   0,   2,   0,   "15 ips|7.5 ips|30 ips" },
    { "headBump",     "Head Bump",     Kind::percent,  0,   100, 30,  nullptr },
    { "hfLoss",       "HF Loss",       Kind::percent,  0,   100, 20,  nullptr },
    { "wow",          "Wow",           Kind::percent,  0,   100, 0,   nullptr },
    { "flutter",      "Flutter",       Kind::percent,  0,   100, 0,   nullptr },
    { "drift",        "Drift",         Kind::percent,  0,   100, 0,   nullptr },
    { "rate",         "Wobble Rate",   Kind::percent,  0,   100, 50,  nullptr },
    { "spread",       "Stereo Spread", Kind::percent,  0,   100, 30,  nullptr },
    { "hiss",         "Hiss",          Kind::percent,  0,   100, 0,   nullptr },
    { "mix",          "Mix",           Kind::percent,  0,   100, 100, nullptr },
    { "oversampling", "Quality",       Kind::choice,   0,   4,   2,   "Off|2x|4x|8x|16x" },
    { "emphasis",     "Emphasis",      Kind::percent,  0,   100, 0,   nullptr },
    { "mode",         "Mode",          Kind::choice,   0,   1,   0,   "Modern|Vintage" },
    { "tapeType",     "Tape Type",     Kind::choice,   0,   2,   1,   "Clean|Warm|Crushed" },
};
// clang-format on

TEST (TapeParameters, RangesDefaultsAndChoicesAreThoseOfTheTable)
{
    const auto layout = tape::createParameterLayout();
    // A parameter added to or removed from the layout fails here before any row is compared.
    ASSERT_EQ (layout.size(), std::size (parameterTable));

    for (size_t i = 0; i < layout.size(); ++i)
    {
        const auto& row = parameterTable[i];
        const auto& parameter = *layout[i];
        SCOPED_TRACE (row.id);

        EXPECT_EQ (parameter.getParameterID(), row.id);
        // A length limit of 100 lets the full name be compared without truncation.
        EXPECT_EQ (parameter.getName (100), row.name);
        EXPECT_EQ (parameter.getVersionHint(), 1);

        const auto& range = parameter.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        // The default is stored normalised, so it is converted back through the range. Input's 4
        // dB on -12..24 is stored as 16/36, about 0.444.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter.getDefaultValue()), row.defaultValue);

        switch (row.kind)
        {
        case Kind::decibels:
        case Kind::percent:
            EXPECT_NE (dynamic_cast<const juce::AudioParameterFloat*> (&parameter), nullptr);
            // Float parameters must be continuous and linear: no step interval and no skew.
            EXPECT_EQ (range.interval, 0.0f);
            EXPECT_EQ (range.skew, 1.0f);
            break;
        case Kind::toggle:
            EXPECT_NE (dynamic_cast<const juce::AudioParameterBool*> (&parameter), nullptr);
            break;
        case Kind::choice:
        {
            const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter);
            ASSERT_NE (choice, nullptr);
            // Joining with "|" compares the names and their order, and that order sets each index,
            // such as 7.5 ips at index 1.
            EXPECT_EQ (choice->choices.joinIntoString ("|"), row.choices);
            break;
        }
        }
    }
}

TEST (TapeParameters, AFreshProcessorReadsTheTableDefaultsIntoItsSettings)
{
    // The settings the engine gets before anything is touched, field by field from the settings table.
    TapeProcessor processor;

    // Both the processor's first read of its parameters and a default-constructed TapeSettings
    // must give these values, so the two sources of defaults cannot drift apart. Percent
    // parameters arrive as fractions, so Head Bump's 30 becomes 0.3.
    for (const auto& s : { processor.readSettings(), tape::TapeSettings{} })
    {
        EXPECT_FLOAT_EQ (s.inputDb, 4.0f);
        EXPECT_FLOAT_EQ (s.outputDb, 0.0f);
        EXPECT_TRUE (s.autoGain);
        EXPECT_FLOAT_EQ (s.asymmetry, 0.15f);
        EXPECT_EQ (s.speedIndex, tape::TapeSpeed::ips15);
        EXPECT_FLOAT_EQ (s.headBump, 0.3f);
        EXPECT_FLOAT_EQ (s.hfLoss, 0.2f);
        EXPECT_FLOAT_EQ (s.wow, 0.0f);
        EXPECT_FLOAT_EQ (s.flutter, 0.0f);
        EXPECT_FLOAT_EQ (s.drift, 0.0f);
        EXPECT_FLOAT_EQ (s.rate, 0.5f);
        EXPECT_FLOAT_EQ (s.spread, 0.3f);
        EXPECT_FLOAT_EQ (s.hiss, 0.0f);
        EXPECT_FLOAT_EQ (s.mix, 1.0f);
        EXPECT_FLOAT_EQ (s.emphasis, 0.0f);
        EXPECT_EQ (s.modeIndex, tape::TapeMode::modern);
        EXPECT_EQ (s.tapeTypeIndex, tape::TapeType::warm);
    }
}

// A preset's expected name, category and parameter values, in parameter units.
struct PresetRow
{
    const char* name;
    const char* category;
    // Kept as an ordered list and not a map, because the order of the values is checked too.
    std::vector<std::pair<const char*, float>> values; // in the order the preset lists them
};

// A function-local static built on the first call. Every later call returns the same table.
const std::vector<PresetRow>& presetTable()
{
    // clang-format off
    static const std::vector<PresetRow> table = {
        { "Subtle Glue", "Mix",
          { { "input", 3 }, { "headBump", 25 }, { "hfLoss", 12 }, { "wow", 0 }, { "flutter", 0 }, { "drift", 0 } } },
        { "Warm Bus", "Mix",
          { { "input", 6 }, { "asymmetry", 25 }, { "headBump", 45 }, { "hfLoss", 30 }, { "wow", 5 }, { "flutter", 3 },
            { "drift", 5 } } },
        { "Master Polish", "Mastering",
          { { "input", 2.5f }, { "asymmetry", 8 }, { "headBump", 20 }, { "hfLoss", 8 }, { "wow", 0 }, { "flutter", 0 },
            { "drift", 0 }, { "spread", 0 } } },
        { "70s Drums", "Drums",
          { { "input", 9 }, { "asymmetry", 35 }, { "speed", 1 }, { "headBump", 55 }, { "hfLoss", 35 }, { "wow", 10 },
            { "flutter", 8 }, { "drift", 5 } } },
        { "Vocal Warmth", "Vocals",
          { { "input", 4 }, { "asymmetry", 20 }, { "headBump", 15 }, { "hfLoss", 18 }, { "wow", 3 }, { "flutter", 2 },
            { "drift", 5 } } },
        { "Bass Weight", "Bass",
          { { "input", 7 }, { "asymmetry", 22 }, { "headBump", 85 }, { "hfLoss", 40 }, { "wow", 0 }, { "flutter", 0 },
            { "drift", 0 }, { "output", -2.5f } } },
        { "Parallel Tape Crunch", "Creative",
          { { "input", 10 }, { "asymmetry", 30 }, { "speed", 1 }, { "headBump", 50 }, { "hfLoss", 45 }, { "wow", 18 },
            { "flutter", 12 }, { "drift", 12 }, { "mix", 70 } } },
        { "Lo-Fi Cassette", "Creative",
          { { "input", 8 }, { "asymmetry", 40 }, { "speed", 1 }, { "headBump", 40 }, { "hfLoss", 70 }, { "wow", 38 },
            { "flutter", 30 }, { "drift", 30 }, { "spread", 60 }, { "hiss", 30 } } },
        { "Worn Reel", "Creative",
          { { "input", 7 }, { "asymmetry", 30 }, { "headBump", 35 }, { "hfLoss", 55 }, { "wow", 28 }, { "flutter", 20 },
            { "drift", 40 }, { "rate", 35 }, { "spread", 50 }, { "hiss", 22 } } },
    };
    // clang-format on
    return table;
}

TEST (TapeParameters, FactoryPresetsListTheTableValuesInTheirOrder)
{
    const auto presets = tape::createFactoryPresets();
    const auto& table = presetTable();
    // The count must match before presets and rows are paired by index.
    ASSERT_EQ (presets.size(), table.size());

    for (size_t p = 0; p < presets.size(); ++p)
    {
        const auto& preset = presets[p];
        const auto& row = table[p];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (preset.name, row.name);
        EXPECT_EQ (preset.category, row.category);
        // ASSERT stops this preset on a size mismatch, so the loop below never indexes past either
        // list.
        ASSERT_EQ (preset.values.size(), row.values.size());

        for (size_t v = 0; v < row.values.size(); ++v)
        {
            // Compared position by position, so reordering a preset's values fails even when the
            // values themselves are unchanged.
            EXPECT_EQ (preset.values[v].parameterId, row.values[v].first);
            EXPECT_FLOAT_EQ (preset.values[v].value, row.values[v].second) << row.values[v].first;
        }
    }

    // Only presets 3 and 6 carry a description. The loop below requires the other seven of the
    // nine to have none.
    EXPECT_EQ (presets[3].description,
               "Hot, dark 7.5 ips tape with a little wobble, for a drum bus. The wobble moves the timing: on one mic "
               "of a multi-miked kit set Wow, Flutter and Drift to 0.");
    EXPECT_EQ (presets[6].description,
               "Pushes the tape hard and blends it 70% with the clean signal: crunchy, dark and a bit wobbly while "
               "the original punch stays.");
    for (const size_t p : { 0u, 1u, 2u, 4u, 5u, 7u, 8u })
        EXPECT_TRUE (presets[p].description.isEmpty()) << presets[p].name;
}

} // namespace
