#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

/** The host's state for the instance with the plug-in's own part replaced by these bytes, as a host would
    store a project the plug-in once saved this way. */
juce::MemoryBlock hostStateWithComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    auto* component = xml->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (bytes.toBase64Encoding());

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}

// 27 bytes in the presets folder, read for its description when an instance starts, and a 40-byte state
// holding the same construct: JUCE's parser would go round both for ever.
TEST (HostHostileInput, APresetAndAStateTheParserWouldLoopOnLoadWithoutAHang)
{
    const auto presets = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                             .getChildFile ("Documents/Corvane Engineering/Tape/Presets");
    ASSERT_TRUE (presets.createDirectory().wasOk());
    const auto preset = presets.getChildFile ("Hostile.vornpreset");
    const char presetBytes[] = "<SNAPSHOT><?x?>y</SNAPSHOT>";
    ASSERT_TRUE (preset.replaceWithData (presetBytes, std::strlen (presetBytes)));
    ASSERT_EQ (preset.getSize(), 27);

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* hiss = host::findParameter (*plugin, "hiss");
    ASSERT_NE (hiss, nullptr);
    hiss->setValueNotifyingHost (0.4f);

    const char text[] = "<VORN_STATE><?x?>y</VORN_STATE>";
    juce::MemoryOutputStream state;
    state.writeInt (0x21324356);
    state.writeInt ((int) sizeof (text));
    state.write (text, sizeof (text));
    ASSERT_EQ (state.getDataSize(), 40u);

    const auto hostState = hostStateWithComponentState (*plugin, state.getMemoryBlock());
    ASSERT_GT (hostState.getSize(), 0u);
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    host::pumpMessages (50);

    EXPECT_NEAR (hiss->getValue(), 0.4f, 1.0e-4f);

    // The same way, a sound state does reach the plug-in.
    juce::MemoryBlock good;
    juce::AudioProcessor::copyXmlToBinary (
        *juce::parseXML ("<VORN_STATE><PARAM id=\"hiss\" value=\"10\"/></VORN_STATE>"), good);
    const auto goodHostState = hostStateWithComponentState (*plugin, good);
    plugin->setStateInformation (goodHostState.getData(), (int) goodHostState.getSize());
    host::pumpMessages (50);
    EXPECT_LT (hiss->getValue(), 0.3f);

    plugin.reset();
    preset.deleteFile();
}

} // namespace
