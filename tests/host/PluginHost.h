#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>

namespace host
{

/** Path of the built VST 3 bundle under test. */
juce::File pluginBundle();

/** Loads the built module through JUCE's VST 3 hosting, the way a host does. Fails the test on error. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512);

/** The description of the module's one plug-in class. */
juce::PluginDescription describePlugin();

/** Runs the message loop for a while so that asynchronous host notifications (latency) arrive. */
void pumpMessages (int milliseconds = 50);

/** Runs the message loop in steps of `stepMilliseconds` until `done` holds or `limitMilliseconds` have passed;
    whether it held. It stops as soon as `done` holds, so the limit can be generous for a loaded machine. */
bool pumpMessagesUntil (const std::function<bool()>& done, int limitMilliseconds = 10000, int stepMilliseconds = 20);

/** The VST 3 parameter ID a host sees for a plug-in parameter ID (the wrapper hashes the text). */
juce::String vstParamIdFor (const juce::String& parameterId);

/** Every parameter's normalised value, by its name. */
std::map<juce::String, float> allParameterValues (juce::AudioPluginInstance& plugin);

/** Finds a parameter of a hosted instance by the plug-in's parameter ID. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id);

/** Processes numSamples of the given buffer in host blocks of blockSize samples. */
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize);

} // namespace host
