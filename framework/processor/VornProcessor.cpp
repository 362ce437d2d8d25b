#include "framework/processor/VornProcessor.h"

#include "framework/compat/MessageThread.h"
#include "framework/processor/ParameterUndoAction.h"
#include "framework/processor/SanitiseBuffer.h"
#include "framework/processor/SavedState.h"
#include "framework/processor/StateIDs.h"

#include <cmath>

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
    parameters.push_back (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "bypass", 1 }, "Bypass", false));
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
    , abCompare (valueTreeState, undoManager, product.rules)
{
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (valueTreeState.getParameter ("bypass"));
    jassert (bypassParameter != nullptr);

    const auto& all = getParameters();
    lastFiniteValues = std::make_unique<std::atomic<float>[]> ((size_t) all.size());

    for (int i = 0; i < all.size(); ++i)
        lastFiniteValues[(size_t) i].store (all[i]->getValue());

    noteMessageThread();
    historyClearer.clear = [this]
    {
        undoManager.clearUndoHistory();
    };
    latencyReporter.report = [this]
    {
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

    dryDelay.prepare (juce::jmax (1, channels));

    latencyFadeLength = juce::jmax (1, juce::roundToInt (0.01 * sampleRate));
    bypassRamp.reset ((int) std::floor (0.03 * sampleRate));
    bypassRamp.setCurrentAndTargetValue (isBypassed() ? 0.0f : 1.0f);
    deltaRamp.reset ((int) std::floor (0.02 * sampleRate));
    deltaRamp.setCurrentAndTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    levelMatcher.prepare (sampleRate);

    frameSampleRate = sampleRate;
    declickArmed = false;
    lastOutput[0] = lastOutput[1] = 0.0f;
    lastBlockTimeMs = 0;
    lastBlockLength = 0;
    declickLength = declickPosition = juce::jmax (1, (int) std::lround (0.007 * sampleRate));
    lastPlayPosition = -1;
    lastBlockStartPosition = -1;

    prepareDsp (sampleRate, maximumExpectedSamplesPerBlock);

    preparing.exchange (false);
    prepared.exchange (true);
    resetDsp();

    resetRequested.exchange (false);
    restartFrame();
    jumpRamp = true;
    dryDelay.setDelayImmediately (juce::jlimit (0, maxDryDelay, currentDspLatency));
}

void VornProcessor::releaseResources()
{
    prepared.exchange (false);
}

void VornProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const juce::uint32 now = clock->getMillisecondCounter();
    const juce::uint32 sinceLastBlock = now - lastBlockTimeMs;

    // A host reset restarts the product; one that comes straight after a block gets its click smoothed.
    if (resetRequested.exchange (false))
    {
        resetDryDelayToLatency();
        resetDsp();
        restartFrame();
        jumpRamp = true;
        declickArmed = lastBlockTimeMs != 0 && sinceLastBlock < 100;
    }

    const juce::int64 position = readPlayPosition();

    // A gap in a real-time stream restarts the product too. When the play position moved on with the wall
    // clock (the host kept playing through a stall), the processed signal fades back in from the aligned
    // dry; after a stop or a jump it starts at once. An offline render may take any time over a block.
    // The gap is what the clock ran beyond the previous block's own length, so a host playing in real time
    // with blocks longer than the limit is not taken for one that stalls on every block.
    const double gapMs = (double) sinceLastBlock - 1000.0 * lastBlockLength / frameSampleRate;

    if (! isNonRealtime() && lastBlockTimeMs != 0 && gapMs > 250.0)
    {
        // The clock ran from the start of the previous block with samples, so the play position is taken
        // from there too.
        const double elapsed = sinceLastBlock * 0.001 * frameSampleRate;
        const bool continuous = position >= 0 && lastPlayPosition >= 0 && lastBlockStartPosition >= 0
                                && std::abs ((double) (position - lastBlockStartPosition) - elapsed)
                                       <= 0.1 * elapsed + 0.15 * frameSampleRate;
        resetDryDelayToLatency();
        resetDsp();
        restartFrame();
        jumpRamp = ! continuous;

        if (continuous && ! isBypassed())
            bypassRamp.setCurrentAndTargetValue (0.0f);
    }

    for (int ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
         ++ch)
        buffer.clear (ch, 0, n);

    // Views of the host buffer: no copies, no allocation.
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(),
                                   juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels()), n);
    juce::AudioBuffer<float> sidechainView;
    juce::AudioBuffer<float>* sidechain = nullptr;

    if (auto* bus = getBus (true, 1); bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0)
    {
        const int offset = getChannelIndexInProcessBlockBuffer (true, 1, 0);
        const int channels = juce::jmin (bus->getNumberOfChannels(), buffer.getNumChannels() - offset);

        if (channels > 0)
        {
            sidechainView.setDataToReferTo (buffer.getArrayOfWritePointers() + offset, channels, n);
            sidechain = &sidechainView;
        }
    }

    if (getMainBusNumInputChannels() == 1 && main.getNumChannels() == 2)
    {
        // The sidechain's first channel is the main output's second one in the host buffer, so it is saved
        // before the mono input is spread over both channels.
        if (sidechain != nullptr)
        {
            const int channels = sidechain->getNumChannels();

            if (sidechainCopy.getNumChannels() < channels || sidechainCopy.getNumSamples() < n)
                sidechainCopy.setSize (juce::jmax (2, channels), n, false, false, true);

            for (int c = 0; c < channels; ++c)
                sidechainCopy.copyFrom (c, 0, *sidechain, c, 0, n);

            sidechainView.setDataToReferTo (sidechainCopy.getArrayOfWritePointers(), channels, n);
        }

        if (n >= 1)
            main.copyFrom (1, 0, main, 0, 0, n);
    }

    if (n > dryBuffer.getNumSamples())
    {
        dryBuffer.setSize (dryBuffer.getNumChannels(), n, false, false, true);
        auxDryBuffer.setSize (dryBuffer.getNumChannels(), n, false, false, true);
    }

    sanitiseBuffer (main);

    if (sidechain != nullptr)
        sanitiseBuffer (*sidechain);

    inputMeter.accumulate (main);

    if (jumpRamp && isBypassed())
    {
        const int latency = getDspLatencySamples();

        if (latency >= 0)
            dryDelay.setDelayImmediately (juce::jmin (latency, maxDryDelay));
    }

    const int C = juce::jmin (dryBuffer.getNumChannels(), main.getNumChannels());
    dryDelay.process (main, dryBuffer, C, n);

    if (jumpRamp)
    {
        jumpRamp = false;
        bypassRamp.setCurrentAndTargetValue (isBypassed() ? 0.0f : 1.0f);
    }
    else
    {
        bypassRamp.setTargetValue (isBypassed() ? 0.0f : 1.0f);
    }

    if (bypassRamp.isSmoothing() || bypassRamp.getTargetValue() != 0.0f)
        processFrameBlock (main, sidechain, C, n);
    else
        passThroughBlock (main, C, n);

    deltaRamp.setTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    if (deltaRamp.isSmoothing() || deltaRamp.getTargetValue() > 0.0f)
    {
        for (int i = 0; i < n; ++i)
        {
            const float d = deltaRamp.getNextValue();

            for (int c = 0; c < C; ++c)
                main.getWritePointer (c)[i] -= d * dryBuffer.getReadPointer (c)[i];
        }
    }

    declick (main, juce::jmin (C, 2), n, now);

    lastPlayPosition = position < 0 ? -1 : position + n;

    if (n >= 1)
        lastBlockStartPosition = position;
    outputMeter.accumulate (main);
}

void VornProcessor::processFrameBlock (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain, int C,
                                       int n)
{
    // Leaving a restart with the ramp moving: the processed signal stays muted for the product's latency
    // (it is not valid before), and latency changes in the window that follows are hidden by a dip.
    const bool wasFresh = firstBlockAfterReset;
    const bool muteStarted = wasFresh && bypassRamp.isSmoothing();

    if (muteStarted)
    {
        wetMuteSamples = currentDspLatency;
        latencyWindowOpen = true;
        samplesSinceFresh = 0;
        dipRemaining = 0;
    }

    const int oldLatency = currentDspLatency;
    processDsp (main, sidechain);

    if (currentDspLatency != oldLatency)
    {
        if (muteStarted)
            wetMuteSamples = currentDspLatency;
        else if (latencyWindowOpen && currentDspLatency > samplesSinceFresh)
            hideLatencyChange (currentDspLatency - samplesSinceFresh);
    }

    firstBlockAfterReset = false;

    if (wasFresh)
    {
        alignedDryPosition = 0;
        alignedDryStart = wetMuteSamples;
    }

    if (renderAlignedDry (auxDryBuffer, C, n))
    {
        // The product's own dry takes over from the delayed input over 256 samples once the mute ends.
        for (int c = 0; c < C; ++c)
        {
            auto* dry = dryBuffer.getWritePointer (c);
            const auto* aux = auxDryBuffer.getReadPointer (c);

            for (int i = 0; i < n; ++i)
            {
                const auto t = (juce::int64) alignedDryPosition + i - alignedDryStart;
                const float g = t <= 0 ? 0.0f : juce::jmin ((float) t / 256.0f, 1.0f);
                dry[i] += (aux[i] - dry[i]) * g;
            }
        }
    }

    alignedDryPosition = (int) juce::jmin ((juce::int64) alignedDryPosition + n, (juce::int64) (1 << 30));

    levelMatcher.process (dryBuffer, main, C, n, levelMatchEnabled.load());

    if (bypassRamp.isSmoothing() || dipRemaining > 0)
    {
        for (int i = 0; i < n; ++i)
        {
            float e;

            if (dipRemaining > 0)
            {
                const int r = dipRemaining;
                e = dipStartGain * 0.5f
                    * (1.0f
                       + std::cos (juce::MathConstants<float>::pi * (float) (dipLength - r + 1) / (float) dipLength));
                dipRemaining = r - 1;

                if (dipRemaining == 0)
                {
                    // Down at the dry: mute the rest of the new latency, then bring the processed back in.
                    wetMuteSamples = muteAfterDip;
                    bypassRamp.setCurrentAndTargetValue (0.0f);
                    bypassRamp.setTargetValue (isBypassed() ? 0.0f : 1.0f);
                }
            }
            else if (wetMuteSamples > 0)
            {
                --wetMuteSamples;
                e = 0.0f;
            }
            else
            {
                e = bypassRamp.getNextValue();
            }

            for (int c = 0; c < C; ++c)
            {
                auto* out = main.getWritePointer (c);
                out[i] = (1.0f - e) * dryBuffer.getReadPointer (c)[i] + e * out[i];
            }
        }
    }

    if (latencyWindowOpen)
    {
        samplesSinceFresh = (int) juce::jmin ((juce::int64) samplesSinceFresh + n, (juce::int64) latencyWindowLength);

        if (samplesSinceFresh >= latencyWindowLength && dipRemaining == 0)
            latencyWindowOpen = false;
    }
}

void VornProcessor::hideLatencyChange (int samplesUntilValid) noexcept
{
    const int v = samplesUntilValid;

    if (dipRemaining > 0)
    {
        muteAfterDip = juce::jmax (muteAfterDip, v - dipRemaining);
    }
    else if (bypassRamp.getCurrentValue() <= 0.0f)
    {
        wetMuteSamples = juce::jmax (wetMuteSamples, v);
    }
    else
    {
        // A short dip down to the dry: long enough not to click, no longer than the invalid stretch needs.
        const int base = juce::jmax (1, latencyFadeLength / 4);
        const int shortest = juce::jmin (base, 32);
        const int length = v < shortest ? shortest : juce::jmin (base, v);
        dipRemaining = dipLength = length;
        dipStartGain = bypassRamp.getCurrentValue();
        muteAfterDip = juce::jmax (0, v - length);
    }
}

void VornProcessor::passThroughBlock (juce::AudioBuffer<float>& main, int C, int n)
{
    // The product is not run, so the frame keeps the dry delay on the latency its parameters imply.
    const int latency = getDspLatencySamples();

    if (latency >= 0)
    {
        const int target = juce::jmin (latency, maxDryDelay);
        const int pending = dryDelay.getPendingDelay();

        if (target != (pending >= 0 ? pending : dryDelay.getDelay()))
            dryDelay.setDelay (target, latencyFadeLength);
    }

    for (int c = 0; c < C; ++c)
        main.copyFrom (c, 0, dryBuffer, c, 0, n);

    onBypassedBlock (main);

    firstBlockAfterReset = true;
    latencyWindowOpen = false;
    dipRemaining = 0;
}

void VornProcessor::declick (juce::AudioBuffer<float>& main, int numChannels, int n, juce::uint32 now) noexcept
{
    // The first block after an armed restart starts where the previous output ended; the step between the
    // two decays along a half cosine, across as many blocks as it takes.
    if (declickArmed && n >= 1)
    {
        for (int c = 0; c < numChannels; ++c)
            declickOffset[c] = lastOutput[c] - main.getSample (c, 0);

        declickPosition = 0;
        declickArmed = false;
    }

    if (declickPosition < declickLength)
    {
        const int end = (int) juce::jmin ((juce::int64) declickPosition + n, (juce::int64) declickLength);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* out = main.getWritePointer (c);

            for (int k = declickPosition; k < end; ++k)
                out[k - declickPosition] +=
                    0.5f * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) k / (float) declickLength))
                    * declickOffset[c];
        }

        declickPosition = end;
    }

    if (n >= 1)
    {
        for (int c = 0; c < numChannels; ++c)
            lastOutput[c] = main.getSample (c, n - 1);

        lastBlockTimeMs = now == 0 ? 1 : now;
        lastBlockLength = n;
    }
}

void VornProcessor::restartFrame() noexcept
{
    firstBlockAfterReset = true;
    wetMuteSamples = 0;
    latencyWindowOpen = false;
    dipRemaining = 0;
}

juce::int64 VornProcessor::readPlayPosition() const
{
    if (auto* head = getPlayHead())
        if (const auto info = head->getPosition())
            if (info->getIsPlaying())
                if (const auto samples = info->getTimeInSamples())
                    return *samples;

    return -1;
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

    if (prepared.load() && ! preparing.load())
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

    if (openGestures.empty() || openGestures.count (parameterIndex) != 0)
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
        const int delay = juce::jlimit (0, maxDryDelay, samples);

        // Jumping the read position while the dry is heard would click; otherwise nobody hears it move.
        const bool dryAudible = bypassRamp.isSmoothing() || bypassRamp.getTargetValue() < 1.0f || wetMuteSamples > 0
                                || dipRemaining > 0 || deltaRamp.isSmoothing() || deltaRamp.getTargetValue() > 0.0f
                                || deltaEnabled.load() || (latencyWindowOpen && samples > samplesSinceFresh);

        if (! isPreparing && dryAudible)
            dryDelay.setDelay (delay, latencyFadeLength);
        else
            dryDelay.setDelayImmediately (delay);
    }

    // From processDsp the product's figure may differ from what its parameters now imply (a change still
    // on its way through the product): the host only hears a figure both agree on.
    if (juce::jlimit (0, maxDryDelay, samples) == hostLatency.load())
        return;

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
    dryDelay.clear();
    dryDelay.setDelayImmediately (juce::jlimit (0, maxDryDelay, currentDspLatency));
}

float VornProcessor::getUiScale() const
{
    const auto scale = static_cast<double> (getStateProperty (StateIDs::uiScale, 1.0));
    return std::isfinite (scale) && scale > 0.0 ? static_cast<float> (scale) : 1.0f;
}

void VornProcessor::setUiScale (float scale)
{
    setStateProperty (StateIDs::uiScale, scale);
}

juce::var VornProcessor::getStateProperty (const juce::Identifier& name, const juce::var& fallback) const
{
    const juce::ScopedLock sl (stateLock);
    return valueTreeState.state.getProperty (name, fallback);
}

bool VornProcessor::hasStateProperty (const juce::Identifier& name) const
{
    const juce::ScopedLock sl (stateLock);
    return valueTreeState.state.hasProperty (name);
}

void VornProcessor::setStateProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock sl (stateLock);
    valueTreeState.state.setProperty (name, value, nullptr);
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
    undoManager.perform (new FlagsUndoAction (
        [this, before, after] (bool toAfter)
        {
            const auto& flags = toAfter ? after : before;
            levelMatchEnabled.exchange (flags.levelMatch);
            matchBypassActive = flags.active;
            savedLevelMatch = flags.saved;
        },
        &stateGeneration));

    return engage;
}

} // namespace vorn
