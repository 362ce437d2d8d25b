/*
 * Tests the product rules that decide which parameter values survive loads and keep the automatic
 * release switch and release knob consistent. It uses a product with four parameters and one
 * factory preset. Kept values are gathered per kind of load, and snapshots store the switch as the
 * knob implies and park the knob when the switch is on. A preset load keeps both lists, while
 * loading init keeps only the every-load list.
 */
#include "framework/processor/ParameterMakers.h"
#include "framework/processor/ParameterRules.h"
#include "framework/processor/Snapshot.h"
#include "framework/processor/VornProcessor.h"
#include "support/ParameterProbe.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProductInfo.h"

#include <gtest/gtest.h>

using testing_support::realValue;
using testing_support::setRealValue;

namespace
{

/** A product with a release knob tied to an automatic release, and rules that keep its gain switch on
    every load and its mix on preset loads. */
class ReleaseProduct : public vorn::VornProcessor
{
public:
    ReleaseProduct() : vorn::VornProcessor (makeProduct(), makeLayout(), "Release", makePresets()) {}

    static vorn::ProductInfo makeProduct()
    {
        auto product = testing_support::testProductInfo();
        // missing names no parameter in the layout, so collecting kept values must skip it.
        product.rules.keptByEveryLoad = { "autoGain", "missing" };
        product.rules.keptByPresetLoads = { "mix" };
        product.rules.releaseId = "release";
        product.rules.autoReleaseId = "autoRelease";
        return product;
    }

    static std::vector<std::unique_ptr<juce::RangedAudioParameter>> makeLayout()
    {
        std::vector<std::unique_ptr<juce::RangedAudioParameter>> layout;
        layout.push_back (vorn::params::percent ("release", "Release", 0.0f, 100.0f, 50.0f));
        layout.push_back (
            std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "autoRelease", 1 }, "Auto Release", false));
        layout.push_back (
            std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "autoGain", 1 }, "Auto Gain", true));
        layout.push_back (vorn::params::percent ("mix", "Mix", 0.0f, 100.0f, 100.0f));
        return layout;
    }

    static std::vector<vorn::FactoryPreset> makePresets()
    {
        // The one factory preset turns autoGain off, sets mix to 20 and engages the automatic
        // release.
        return { { "Loud", "", { { "autoGain", 0.0f }, { "mix", 20.0f }, { "autoRelease", 1.0f } }, "" } };
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>&, juce::AudioBuffer<float>*) override {}
};

struct ParameterRulesTest : ::testing::Test
{
    // Declared before the product, so it is built first and destroyed last.
    testsupport::TemporaryPresetPlatform platform;
    ReleaseProduct product;
    juce::AudioProcessorValueTreeState& state = product.valueTreeState;
    const vorn::ParameterRules& rules = product.getProduct().rules;
};

} // namespace

TEST_F (ParameterRulesTest, KeptValuesFollowTheListsAndSkipWhatTheProductLacks)
{
    const auto every = rules.collectKeptValues (state, false);
    // Only autoGain is found, and its kept value is normalised, 1 for on.
    ASSERT_EQ (every.size(), 1u);
    EXPECT_EQ (every[0].first->getParameterID(), "autoGain");
    EXPECT_EQ (every[0].second, 1.0f);

    setRealValue (state, "mix", 40.0f);
    const auto preset = rules.collectKeptValues (state, true);
    ASSERT_EQ (preset.size(), 2u);
    // Preset loads append their list after the every-load one, so mix is second; 40 on a 0 to 100
    // range is kept as 0.4.
    EXPECT_EQ (preset[1].first->getParameterID(), "mix");
    EXPECT_FLOAT_EQ (preset[1].second, 0.4f);
}

TEST_F (ParameterRulesTest, ProductWithoutAutomaticReleaseFindsNoKnob)
{
    vorn::ParameterRules none;
    // Default rules name no release parameters, so both lookups give null.
    EXPECT_EQ (none.findRelease (state), nullptr);
    EXPECT_EQ (none.findAutoRelease (state), nullptr);
    EXPECT_NE (rules.findRelease (state), nullptr);
}

TEST_F (ParameterRulesTest, SnapshotStoresTheSwitchAsTheKnobImplies)
{
    struct Case
    {
        float release;
        double storedSwitch;
    };

    // The stored switch follows the knob, not the switch's own value: 0 and 0.005 count as
    // engaged, 30 does not.
    for (const auto& c : { Case{ 0.0f, 1.0 }, Case{ 0.005f, 1.0 }, Case{ 30.0f, 0.0 } })
    {
        setRealValue (state, "release", c.release);
        const auto snapshot = vorn::captureSnapshot (state, rules);
        EXPECT_EQ ((double) snapshot.getChildWithProperty ("id", "autoRelease")["value"], c.storedSwitch) << c.release;
    }
}

TEST_F (ParameterRulesTest, EngagedSwitchParksTheKnobOnApply)
{
    auto snapshot = vorn::captureSnapshot (state, rules);
    snapshot.getChildWithProperty ("id", "release").setProperty ("value", 70.0, nullptr);
    snapshot.getChildWithProperty ("id", "autoRelease").setProperty ("value", 1.0, nullptr);
    vorn::applySnapshot (state, snapshot, rules);
    // With the switch on, the stored 70 is ignored and the knob parks at 0; with it off, the
    // stored 70 comes back.
    EXPECT_EQ (realValue (state, "release"), 0.0f);

    snapshot.getChildWithProperty ("id", "autoRelease").setProperty ("value", 0.0, nullptr);
    vorn::applySnapshot (state, snapshot, rules);
    EXPECT_FLOAT_EQ (realValue (state, "release"), 70.0f);
}

TEST_F (ParameterRulesTest, PresetLoadKeepsMixInitDoesNot)
{
    setRealValue (state, "autoGain", 1.0f);
    setRealValue (state, "mix", 60.0f);

    product.presetManager.loadPreset (0);
    // The preset wrote 0 for autoGain and 20 for mix, but both kept values survive.
    EXPECT_EQ (realValue (state, "autoGain"), 1.0f);
    EXPECT_FLOAT_EQ (realValue (state, "mix"), 60.0f);
    EXPECT_EQ (realValue (state, "release"), 0.0f); // the preset engages the automatic release

    product.presetManager.loadInit();
    EXPECT_EQ (realValue (state, "autoGain"), 1.0f);
    // Init is not a preset load, so mix returns to its default of 100 while autoGain is still
    // kept.
    EXPECT_FLOAT_EQ (realValue (state, "mix"), 100.0f);
}

TEST_F (ParameterRulesTest, SavedStateCarriesTheProductsVersion)
{
    juce::MemoryBlock block;
    product.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    // The savedBy attribute in the saved XML carries the version the product info gives.
    EXPECT_EQ (xml->getStringAttribute ("savedBy"), "0.9.1");
}
