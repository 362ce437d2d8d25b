#include "framework/processor/VornProcessor.h"

#include "framework/processor/SavedState.h"

namespace vorn
{

juce::AudioProcessor::BusesProperties VornProcessor::createBusesProperties (bool sidechainInput)
{
    auto buses = BusesProperties()
                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    if (sidechainInput)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

void addBypassParameter (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters)
{
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
}

static juce::AudioProcessorValueTreeState::ParameterLayout
    layoutWithBypass (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters)
{
    addBypassParameter (parameters);
    return { std::make_move_iterator (parameters.begin()), std::make_move_iterator (parameters.end()) };
}

//==============================================================================
VornProcessor::VornProcessor (std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
                              const juce::String& productWord, std::vector<FactoryPreset> factoryPresets)
    : VornProcessor (std::move (parameters), productWord, std::move (factoryPresets), Options {})
{
}

VornProcessor::VornProcessor (std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
                              const juce::String& productWord, std::vector<FactoryPreset> factoryPresets,
                              Options options)
    : juce::AudioProcessor (createBusesProperties (options.sidechainInput))
      // The tree owns no undo manager: JUCE would otherwise record host automation in the history.
    , valueTreeState (*this, nullptr, "VORN_STATE", layoutWithBypass (parameters))
    , monoToStereo (options.monoToStereo)
    , presetManager (valueTreeState, productWord, std::move (factoryPresets))
    , abCompare (valueTreeState)
{
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (valueTreeState.getParameter ("bypass"));
    jassert (bypassParameter != nullptr);
    addListener (this);
}

VornProcessor::~VornProcessor()
{
    removeListener (this);
}

//==============================================================================
const juce::String VornProcessor::getName() const
{
    return JucePlugin_Name;
}

void VornProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparing.exchange (true);
    prepareDsp (sampleRate, maximumExpectedSamplesPerBlock);
    preparing.exchange (false);
    prepared.exchange (true);
    resetDsp();
    firstBlockAfterReset = true;
    resetRequested.exchange (false);
}

void VornProcessor::releaseResources()
{
    prepared.exchange (false);
}

void VornProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (resetRequested.exchange (false))
    {
        resetDsp();
        firstBlockAfterReset = true;
    }

    const auto numSamples = buffer.getNumSamples();

    for (auto ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    auto main = getBusBuffer (buffer, false, 0);
    processDsp (main, nullptr);
    firstBlockAfterReset = false;
}

double VornProcessor::getTailLengthSeconds() const
{
    const auto rate = getSampleRate();
    return rate > 0.0 ? getLatencySamples() / rate : 0.0;
}

void VornProcessor::reset()
{
    resetRequested.exchange (true);
}

juce::AudioProcessorParameter* VornProcessor::getBypassParameter() const
{
    return bypassParameter;
}

const juce::String VornProcessor::getProgramName (int)
{
    return "Default";
}

void VornProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeSavedState (*this, destData);
}

void VornProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readSavedState (*this, data, sizeInBytes);
}

bool VornProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    const auto mainIn = layouts.getMainInputChannelSet();

    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const bool monoIntoStereo = monoToStereo && mainIn == juce::AudioChannelSet::mono()
                                && mainOut == juce::AudioChannelSet::stereo();

    if (mainIn != mainOut && ! monoIntoStereo)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto sidechain = layouts.getChannelSet (true, 1);

        if (! sidechain.isDisabled() && sidechain != juce::AudioChannelSet::mono()
            && sidechain != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

//==============================================================================
bool VornProcessor::renderAlignedDry (juce::AudioBuffer<float>&, int, int)
{
    return false;
}

void VornProcessor::onBypassedBlock (juce::AudioBuffer<float>&) {}

void VornProcessor::migrateState (juce::ValueTree&, int) {}

//==============================================================================
void VornProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (prepared.load() && ! preparing.load())
    {
        const auto latency = getDspLatencySamples();

        if (latency >= 0 && latency != getLatencySamples())
            setLatencySamples (latency);
    }

    if (openGestures.count (parameterIndex) == 0)
        return;

    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[parameterIndex]);

    if (parameter == nullptr)
        return;

    auto child = valueTreeState.state.getChildWithProperty ("id", parameter->getParameterID());

    if (child.isValid())
        child.setProperty ("value", parameter->convertFrom0to1 (newValue), &undoManager);
}

void VornProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (openGestures.empty() || openGestures.count (parameterIndex) != 0)
    {
        openGestures.clear();
        undoManager.beginNewTransaction();
    }

    openGestures.insert (parameterIndex);
}

void VornProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        openGestures.erase (parameterIndex);
}

//==============================================================================
void VornProcessor::setDspLatency (int samples)
{
    currentDspLatency = samples;

    if (samples != getLatencySamples())
        setLatencySamples (samples);
}

float VornProcessor::getUiScale() const
{
    return static_cast<float> (valueTreeState.state.getProperty ("uiScale", 1.0f));
}

void VornProcessor::setUiScale (float scale)
{
    valueTreeState.state.setProperty ("uiScale", scale, nullptr);
}

bool VornProcessor::toggleMatchBypass()
{
    auto setBypass = [this] (float value)
    {
        bypassParameter->beginChangeGesture();
        bypassParameter->setValueNotifyingHost (value);
        bypassParameter->endChangeGesture();
    };

    if (! matchBypassActive)
    {
        savedLevelMatch = levelMatchEnabled.load();
        matchBypassActive = true;
        levelMatchEnabled.exchange (true);
        setBypass (1.0f);
        return true;
    }

    matchBypassActive = false;
    levelMatchEnabled.exchange (savedLevelMatch);
    setBypass (0.0f);
    return false;
}

} // namespace vorn
