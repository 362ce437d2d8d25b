#include "framework/processor/VornProcessor.h"

#include "framework/compat/MessageThread.h"
#include "framework/processor/FindParameter.h"
#include "framework/processor/ParameterUndoAction.h"
#include "framework/processor/SanitiseBuffer.h"
#include "framework/processor/SavedState.h"
#include "framework/processor/StateIDs.h"

#include <cmath>
#include <limits>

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
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID{ StateIDs::bypass.toString(), 1 }, "Bypass", false));
}

static juce::AudioProcessorValueTreeState::ParameterLayout
layoutWithBypass (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters)
{
    addBypassParameter (parameters);
    return { std::make_move_iterator (parameters.begin()), std::make_move_iterator (parameters.end()) };
}

//==============================================================================
VornProcessor::VornProcessor (ProductInfo productInfo,
                              std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
                              const juce::String& productWord, std::vector<FactoryPreset> factoryPresets)
    : VornProcessor (std::move (productInfo), std::move (parameters), productWord, std::move (factoryPresets),
                     Options{})
{
}

VornProcessor::VornProcessor (ProductInfo productInfo,
                              std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters,
                              const juce::String& productWord, std::vector<FactoryPreset> factoryPresets,
                              Options options)
    : juce::AudioProcessor (createBusesProperties (options.sidechainInput))
    , product (std::move (productInfo))
    // The tree owns no undo manager: JUCE would otherwise record host automation in the history.
    , valueTreeState (*this, nullptr, "VORN_STATE", layoutWithBypass (parameters))
    , monoToStereo (options.monoToStereo)
    , presetManager (valueTreeState, undoManager, *this, product, productWord, std::move (factoryPresets))
    , abCompare (valueTreeState, undoManager, *this, product.rules)
{
    bypassParameter = &findParameter<juce::AudioParameterBool> (valueTreeState, StateIDs::bypass.toString());

    const auto& all = getParameters();
    lastFiniteValues = std::make_unique<std::atomic<float>[]> ((size_t) all.size());

    for (int i = 0; i < all.size(); ++i)
        lastFiniteValues[(size_t) i].store (all[i]->getValue());

    noteMessageThread();
    historyClearer.run = [this]
    {
        undoManager.clearUndoHistory();
    };
    stateTakeover.run = [this]
    {
        takeOverWaitingState (*this);
    };
    latencyReporter.report = [this]
    {
        // The timer runs wherever the message thread now is, so it also notes one that JUCE has moved.
        noteMessageThread();

        if (const auto samples = latencyForHost.exchange (-1); samples >= 0 && samples != hostLatency.load())
            reportLatencyToHost (samples);
    };
    latencyReporter.startTimer (20);
    addListener (this);
}

VornProcessor::~VornProcessor()
{
    removeListener (this);
    latencyReporter.stopTimer();
    historyClearer.cancelPendingUpdate();
    stateTakeover.cancelPendingUpdate();
}

//==============================================================================
const juce::String VornProcessor::getName() const
{
    return product.name;
}

void VornProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparing.exchange (true);

    const int channels = getMainBusNumOutputChannels();
    const int maxBlockSize = juce::jmax (0, maximumExpectedSamplesPerBlock);
    dryBuffer.setSize (channels, maxBlockSize, false, false, true);
    auxDryBuffer.setSize (channels, maxBlockSize, false, false, true);

    if (monoToStereo)
        sidechainCopy.setSize (2, maxBlockSize, false, false, true);

    bypass.prepare (sampleRate, channels, isBypassed());
    deltaMix.prepare (sampleRate, deltaEnabled.load());
    levelMatcher.prepare (sampleRate);
    restartDetector.prepare (sampleRate);
    declicker.prepare (sampleRate);

    prepareDsp (sampleRate, maximumExpectedSamplesPerBlock);

    preparing.exchange (false);
    prepared.exchange (true);
    resetDsp();

    resetRequested.exchange (false);
    firstBlockAfterReset = true;
    bypass.restart();
    bypass.jumpNextBlock (true);
    bypass.setDelayImmediately (currentDspLatency);
}

void VornProcessor::releaseResources()
{
    prepared.exchange (false);
}

void VornProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A host that processes before it prepares (or after it released) gets silence: the frame's and the
    // product's work buffers have no shape yet.
    if (! prepared.load())
    {
        buffer.clear();
        return;
    }

    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const juce::uint32 now = clock->getMillisecondCounter();
    const juce::int64 position = RestartDetector::readPlayPosition (getPlayHead());
    restartIfAsked (now, position);

    for (int ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
         ++ch)
        buffer.clear (ch, 0, numSamples);

    // Views of the host buffer: no copies, no allocation.
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(),
                                   juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels()), numSamples);
    juce::AudioBuffer<float> sidechainView;
    auto* sidechain = referToSidechain (buffer, sidechainView, numSamples);
    spreadMonoInput (main, sidechain, sidechainView, numSamples);
    growDryBuffers (numSamples);

    sanitiseBuffer (main);

    if (sidechain != nullptr)
        sanitiseBuffer (*sidechain);

    inputMeter.accumulate (main);

    const int numChannels = juce::jmin (dryBuffer.getNumChannels(), main.getNumChannels());
    bypass.alignDry (main, dryBuffer, numChannels, numSamples,
                     bypass.jumpsNextBlock() && isBypassed() ? getDspLatencySamples() : -1);
    bypass.updateTarget (isBypassed());

    if (bypass.isProcessing())
        processFrameBlock (main, sidechain, numChannels, numSamples);
    else
        passThroughBlock (main, numChannels, numSamples);

    deltaMix.process (main, dryBuffer, numChannels, numSamples, deltaEnabled.load());
    declicker.process (main, numChannels, numSamples);
    restartDetector.endBlock (now, position, numSamples);
    outputMeter.accumulate (main);
}

void VornProcessor::restartIfAsked (juce::uint32 now, juce::int64 position) noexcept
{
    // A host reset restarts the product; one that comes straight after a block gets its click smoothed.
    if (resetRequested.exchange (false))
    {
        restartProduct();
        bypass.jumpNextBlock (true);
        declicker.setArmed (restartDetector.endedJustBefore (now));
    }

    // When the play position moved on with the wall clock (the host kept playing through a stall), the
    // processed signal fades back in from the aligned dry; after a stop or a jump it starts at once.
    const auto pause = restartDetector.findPause (now, position, ! isNonRealtime());

    if (pause == RestartDetector::Pause::none)
        return;

    const bool continuous = pause == RestartDetector::Pause::continuous;
    restartProduct();
    bypass.jumpNextBlock (! continuous);

    if (continuous && ! isBypassed())
        bypass.fadeInFromDry();
}

void VornProcessor::restartProduct() noexcept
{
    resetDryDelayToLatency();
    resetDsp();
    firstBlockAfterReset = true;
    bypass.restart();
}

juce::AudioBuffer<float>* VornProcessor::referToSidechain (juce::AudioBuffer<float>& buffer,
                                                           juce::AudioBuffer<float>& view,
                                                           int numSamples) const noexcept
{
    auto* bus = getBus (true, 1);

    if (bus == nullptr || ! bus->isEnabled() || bus->getNumberOfChannels() <= 0)
        return nullptr;

    const int offset = getChannelIndexInProcessBlockBuffer (true, 1, 0);
    const int channels = juce::jmin (bus->getNumberOfChannels(), buffer.getNumChannels() - offset);

    if (channels <= 0)
        return nullptr;

    view.setDataToReferTo (buffer.getArrayOfWritePointers() + offset, channels, numSamples);
    return &view;
}

void VornProcessor::spreadMonoInput (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>*& sidechain,
                                     juce::AudioBuffer<float>& sidechainView, int numSamples)
{
    if (getMainBusNumInputChannels() != 1 || main.getNumChannels() != 2)
        return;

    // The sidechain's first channel is the main output's second one in the host buffer, so it is saved
    // before the mono input is spread over both channels.
    if (sidechain != nullptr)
    {
        const int channels = sidechain->getNumChannels();

        if (sidechainCopy.getNumChannels() < channels || sidechainCopy.getNumSamples() < numSamples)
            sidechainCopy.setSize (juce::jmax (2, channels), numSamples, false, false, true);

        for (int c = 0; c < channels; ++c)
            sidechainCopy.copyFrom (c, 0, *sidechain, c, 0, numSamples);

        sidechainView.setDataToReferTo (sidechainCopy.getArrayOfWritePointers(), channels, numSamples);
    }

    if (numSamples >= 1)
        main.copyFrom (1, 0, main, 0, 0, numSamples);
}

void VornProcessor::growDryBuffers (int numSamples)
{
    if (numSamples > dryBuffer.getNumSamples())
    {
        dryBuffer.setSize (dryBuffer.getNumChannels(), numSamples, false, false, true);
        auxDryBuffer.setSize (dryBuffer.getNumChannels(), numSamples, false, false, true);
    }
}

void VornProcessor::processFrameBlock (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain,
                                       int numChannels, int numSamples)
{
    const bool wasFresh = firstBlockAfterReset;
    const bool muteStarted = bypass.beginProcessedBlock (wasFresh, currentDspLatency);

    const int oldLatency = currentDspLatency;
    processDsp (main, sidechain);

    if (currentDspLatency != oldLatency)
        bypass.latencyChanged (muteStarted, currentDspLatency);

    firstBlockAfterReset = false;

    const bool hasProductDry = renderAlignedDry (auxDryBuffer, numChannels, numSamples);
    bypass.blendProductDry (dryBuffer, auxDryBuffer, numChannels, numSamples, wasFresh, hasProductDry);
    levelMatcher.process (dryBuffer, main, numChannels, numSamples, levelMatchEnabled.load());
    bypass.crossfade (main, dryBuffer, numChannels, numSamples, isBypassed());
}

void VornProcessor::passThroughBlock (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    bypass.passThrough (main, dryBuffer, numChannels, numSamples, getDspLatencySamples());
    onBypassedBlock (main);
    firstBlockAfterReset = true;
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
    ++restoring;
    readSavedState (*this, data, sizeInBytes);
    --restoring;

    // The host is still inside its own call, which may hold a lock that its latency handling takes too: the
    // latency the restored parameters imply reaches it after the call, through the timer, on whichever
    // thread the host restored from.
    if (prepared.load())
        if (const auto latency = getDspLatencySamples();
            latency >= 0 && juce::jmin (latency, maxDryDelay) != hostLatency.load())
            latencyForHost.exchange (juce::jmin (latency, maxDryDelay));
}

bool VornProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    const auto mainIn = layouts.getMainInputChannelSet();

    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const bool monoIntoStereo =
        monoToStereo && mainIn == juce::AudioChannelSet::mono() && mainOut == juce::AudioChannelSet::stereo();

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
    if (! juce::isPositiveAndBelow (parameterIndex, getParameters().size()))
        return;

    // A host can send NaN or an infinity (the VST 3 edit controller passes them on unchecked). Kept, such a
    // value would reach the products and the tree; recorded inside a gesture it would never compare equal
    // to itself, and the tree and the parameter would hand it back and forth until the stack ran out.
    if (! std::isfinite (newValue))
    {
        restoreFiniteValue (parameterIndex);
        return;
    }

    lastFiniteValues[(size_t) parameterIndex].store (newValue);

    if (! isMessageThread())
        return;

    // A restore reports its latency once it is over (see setStateInformation).
    if (prepared.load() && ! preparing.load() && restoring.load() == 0)
    {
        const auto latency = getDspLatencySamples();

        if (latency >= 0 && juce::jmin (latency, maxDryDelay) != hostLatency.load())
            reportLatencyToHost (latency);
    }

    if (openGestures.count (parameterIndex) == 0)
        return;

    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[parameterIndex]);

    if (parameter == nullptr)
        return;

    // The step moves the parameter itself; the state tree follows the parameter under its own lock.
    auto& before = gestureValues[parameterIndex];
    const auto previous = before;
    before = newValue;

    // A value announced again (as after a non-finite one was put back) moves nothing to undo.
    if (previous != newValue)
        recordParameterStep (*parameter, previous, newValue);
}

void VornProcessor::recordParameterStep (juce::RangedAudioParameter& parameter, float before, float after)
{
    undoManager.perform (new ParameterUndoAction (parameter, before, after, &stateGeneration));
}

void VornProcessor::recordStateStep (std::function<void (bool)> apply)
{
    undoManager.perform (new FlagsUndoAction (std::move (apply), &stateGeneration));
}

void VornProcessor::beginGroupedChanges()
{
    ++groupedChanges;
}

void VornProcessor::endGroupedChanges()
{
    groupedChanges = juce::jmax (0, groupedChanges - 1);
}

void VornProcessor::restoreFiniteValue (int parameterIndex)
{
    auto* parameter = getParameters()[parameterIndex];
    const auto value = lastFiniteValues[(size_t) parameterIndex].load();

    // Announced as well, so the parameter tree (which heard the bad value first) and the host follow. The
    // listener locks this takes on the audio thread are the ones the host's own announcement just took.
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}

void VornProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if (! isMessageThread())
        return;

    // The gestures of a bulk write belong to the transaction it opened.
    if (groupedChanges == 0 && (openGestures.empty() || openGestures.count (parameterIndex) != 0))
    {
        openGestures.clear();
        gestureValues.clear();
        undoManager.beginNewTransaction();
    }

    openGestures.insert (parameterIndex);

    if (auto* parameter = getParameters()[parameterIndex])
        gestureValues[parameterIndex] = parameter->getValue();
}

void VornProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (isMessageThread())
    {
        openGestures.erase (parameterIndex);
        gestureValues.erase (parameterIndex);
    }
}

//==============================================================================
void VornProcessor::setDspLatency (int samples)
{
    const bool isPreparing = preparing.load();

    if (samples != currentDspLatency)
    {
        currentDspLatency = samples;
        const bool dryAudible = bypass.isDryAudible (samples) || deltaMix.isActive() || deltaEnabled.load();
        bypass.moveDelay (samples, ! isPreparing && dryAudible);
    }

    // Back at the host's figure before the message thread has passed on the one in between: that one is
    // stale, and the host has nothing to hear.
    if (juce::jlimit (0, maxDryDelay, samples) == hostLatency.load())
    {
        latencyForHost.exchange (-1);
        return;
    }

    // From processDsp the product's figure may differ from what its parameters now imply (a change still
    // on its way through the product): the host only hears a figure both agree on.
    if (! isPreparing)
    {
        const int implied = getDspLatencySamples();

        if (implied >= 0 && implied != samples)
            return;
    }

    if (isPreparing || isMessageThread())
    {
        latencyForHost.exchange (-1);
        reportLatencyToHost (samples);
    }
    else
    {
        latencyForHost.exchange (juce::jlimit (0, maxDryDelay, samples));
    }
}

void VornProcessor::reportLatencyToHost (int samples)
{
    const int applied = juce::jlimit (0, maxDryDelay, samples);
    hostLatency.exchange (applied);
    setLatencySamples (applied);
}

void VornProcessor::resetDryDelayToLatency() noexcept
{
    bypass.clearDryToLatency (currentDspLatency);
}

float VornProcessor::getUiScale() const
{
    // Usable only when it is still a normal positive number as a float: a double beyond the float's range
    // would turn infinite (or be undefined) on the way, a tiny one denormal or zero.
    const auto scale = static_cast<double> (getStateProperty (StateIDs::uiScale, 1.0));
    const auto usable = std::isfinite (scale) && scale >= (double) std::numeric_limits<float>::min()
                        && scale <= (double) std::numeric_limits<float>::max();
    return usable ? static_cast<float> (scale) : 1.0f;
}

void VornProcessor::setUiScale (float scale)
{
    setStateProperty (StateIDs::uiScale, scale);
}

const juce::ValueTree& VornProcessor::stateRoot() const
{
    return waitingState.isValid() ? waitingState : valueTreeState.state;
}

juce::var VornProcessor::getStateProperty (const juce::Identifier& name, const juce::var& fallback) const
{
    const juce::ScopedLock sl (stateLock);
    return stateRoot().getProperty (name, fallback);
}

bool VornProcessor::hasStateProperty (const juce::Identifier& name) const
{
    const juce::ScopedLock sl (stateLock);
    return stateRoot().hasProperty (name);
}

void VornProcessor::setStateProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock sl (stateLock);
    valueTreeState.state.setProperty (name, value, nullptr);

    // Written after the restore that waits, so it stands over it.
    if (waitingState.isValid())
        waitingState.setProperty (name, value, nullptr);
}

StateOwner::RestoredValues VornProcessor::getRestoredValues() const
{
    const juce::ScopedLock sl (stateLock);
    return restored;
}

bool VornProcessor::setStatePropertyUnlessRestored (const juce::Identifier& name, const juce::var& value,
                                                    std::uint64_t restoresBegun)
{
    const juce::ScopedLock sl (stateLock);

    if (restored.restoresBegun != restoresBegun)
        return false;

    setStateProperty (name, value);
    return true;
}

void VornProcessor::forgetHistoryAfterRestore()
{
    ++stateGeneration;

    if (isMessageThread())
    {
        historyClearer.cancelPendingUpdate();
        undoManager.clearUndoHistory();
    }
    else
    {
        historyClearer.triggerAsyncUpdate();
    }
}

bool VornProcessor::toggleMatchBypass()
{
    struct Flags
    {
        bool levelMatch, active, saved;
    };

    const Flags before{ levelMatchEnabled.load(), matchBypassActive, savedLevelMatch };
    const bool engage = ! matchBypassActive;

    // The bypass gesture opens the undo transaction; the switches join it, so undo and redo give back
    // Match as it was on either side, not only the bypass.
    bypassParameter->beginChangeGesture();

    if (engage)
    {
        savedLevelMatch = levelMatchEnabled.load();
        matchBypassActive = true;
        levelMatchEnabled.exchange (true);
    }
    else
    {
        matchBypassActive = false;
        levelMatchEnabled.exchange (savedLevelMatch);
    }

    bypassParameter->setValueNotifyingHost (engage ? 1.0f : 0.0f);
    bypassParameter->endChangeGesture();

    const Flags after{ levelMatchEnabled.load(), matchBypassActive, savedLevelMatch };
    recordStateStep (
        [this, before, after] (bool toAfter)
        {
            const auto& flags = toAfter ? after : before;
            levelMatchEnabled.exchange (flags.levelMatch);
            matchBypassActive = flags.active;
            savedLevelMatch = flags.saved;
        });

    return engage;
}

} // namespace vorn
