/*
 * Loads the built VST 3 bundle through JUCE's own hosting and wraps it in helpers for the tests.
 * describePlugin scans the bundle, and loadPlugin creates an instance from that description. The
 * other helpers pump the message loop, map plug-in parameter IDs to the IDs a host sees, and feed
 * audio in host-sized blocks. Failures are recorded as GoogleTest expectations rather than thrown,
 * so a caller gets a default description or a null instance and must check for it.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace host
{

juce::File pluginBundle()
{
    return juce::File (QUARN_PLUGIN_BUNDLE);
}

juce::PluginDescription describePlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, pluginBundle().getFullPathName());
    EXPECT_EQ (types.size(), 1) << "no plug-in class found in " << pluginBundle().getFullPathName();
    // An empty scan gives a default description, which makes createPluginInstance fail, so
    // loadPlugin then returns null.
    return types.isEmpty() ? juce::PluginDescription{} : *types[0];
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());

    juce::String error;
    auto instance = manager.createPluginInstance (describePlugin(), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& done, int limitMilliseconds, int stepMilliseconds)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! done())
    {
        // The unsigned subtraction stays correct even if the millisecond counter wraps between the
        // two reads.
        if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) limitMilliseconds)
            return false;

        pumpMessages (stepMilliseconds);
    }

    return true;
}

juce::String vstParamIdFor (const juce::String& parameterId)
{
    // The mask clears the sign bit, so a negative hash still gives a decimal ID between 0 and 2^31
    // - 1.
    return juce::String ((juce::uint32) parameterId.hashCode() & 0x7fffffffu);
}

std::map<juce::String, float> allParameterValues (juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, float> values;
    for (auto* parameter : plugin.getParameters())
        values[parameter->getName (64)] = parameter->getValue();
    return values;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto wanted = vstParamIdFor (id);

    for (auto* parameter : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (withId->getParameterID() == wanted)
                return parameter;

    return nullptr;
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The last block may be short: for example, 1000 samples in blocks of 512 run as 512 and
        // then 488.
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        // The block refers to the caller's channel memory from start on, so processBlock changes
        // the audio in place.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        plugin.processBlock (block, midi);
    }
}

} // namespace host
