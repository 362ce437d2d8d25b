// What the tape product hands the framework's state, snapshot and preset code: its parameters, its build's
// version, its product word and its factory presets. How that code treats them is tested on the
// framework's own test product.

#include "framework/processor/Snapshot.h"
#include "support/StateBlocks.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

namespace
{

using testing_support::saveState;
using testing_support::xmlOf;

// The saved XML holds 20 children: a PARAM for each of the 19 parameters, then an AB_COMPARE
// element as the twentieth.
TEST (TapeProcessorState, ASavedStateHoldsEveryTapeParameterAtItsDefaultAndTheBuildsVersion)
{
    tape::TapeProcessor processor;
    const auto xml = xmlOf (saveState (processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("savedBy"), "1.0.12");

    // An assertion, not an expectation, so the loop below and getChildElement (19) stay within the
    // children.
    ASSERT_EQ (xml->getNumChildElements(), 20);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), "PARAM");

    ASSERT_EQ (processor.getParameters().size(), 19);
    // Each child is found by id, not position, and holds a plain value: the normalised default is
    // converted with convertFrom0to1 before comparing.
    for (auto* each : processor.getParameters())
    {
        auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*each);
        auto* child = xml->getChildByAttribute ("id", parameter.getParameterID());
        ASSERT_NE (child, nullptr) << parameter.getParameterID();
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"),
                         parameter.convertFrom0to1 (parameter.getDefaultValue()));
    }

    EXPECT_EQ (xml->getChildElement (19)->getTagName(), "AB_COMPARE");
}

TEST (TapeProcessorState, ASnapshotHoldsEveryTapeParameterButBypass)
{
    tape::TapeProcessor processor;
    const auto snapshot = vorn::captureSnapshot (processor.valueTreeState, processor.getProduct().rules);

    // 18 of the 19 parameters, checked in getParameters order from the first, so the one left out
    // is the last of that order, which the test's name says is bypass.
    ASSERT_EQ (snapshot.getNumChildren(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (snapshot.getChild (i)["id"].toString(),
                   dynamic_cast<juce::RangedAudioParameter&> (*processor.getParameters()[i]).getParameterID());
}

TEST (TapeProcessorState, ASavedPresetLiesInTheTapeFolderAndNamesTheTapeProduct)
{
    testsupport::TemporaryPresetPlatform temporary;
    tape::TapeProcessor processor;
    ASSERT_TRUE (processor.presetManager.saveUserPreset ("Mine", {}));

    // The file is the preset's name plus .vornpreset, in the temporary platform's folder, which
    // the manager must also report as its own.
    const auto file = temporary.presetsFolder().getChildFile ("Mine.vornpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.presetManager.getPresetsFolder(), temporary.presetsFolder());

    const auto document = juce::parseXML (file);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("plugin"), "Tape");
    EXPECT_EQ (document->getStringAttribute ("savedBy"), "1.0.12");
    // 18 children, as in a snapshot, and none with the id bypass.
    EXPECT_EQ (document->getNumChildElements(), 18);
    EXPECT_EQ (document->getChildByAttribute ("id", "bypass"), nullptr);
}

TEST (TapeProcessorState, TheBrowserListsTheFactoryPresetsByCategory)
{
    testsupport::TemporaryPresetPlatform temporary;
    tape::TapeProcessor processor;
    std::vector<juce::String> texts;

    // Header rows get "# " in front, so one list checks both the category order and which presets
    // fall under each.
    for (const auto& row : processor.presetManager.getBrowserRows ({}))
        texts.push_back ((row.isHeader ? "# " : "") + row.text);

    // Six categories, each followed by its presets in the order the browser gives them.
    EXPECT_EQ (texts,
               (std::vector<juce::String>{ "# Mix", "Subtle Glue", "Warm Bus", "# Mastering", "Master Polish",
                                           "# Drums", "70s Drums", "# Vocals", "Vocal Warmth", "# Bass", "Bass Weight",
                                           "# Creative", "Parallel Tape Crunch", "Lo-Fi Cassette", "Worn Reel" }));
}

} // namespace
