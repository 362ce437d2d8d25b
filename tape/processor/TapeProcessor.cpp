#include "tape/processor/TapeProcessor.h"

#include "framework/editor/look/Palette.h"
#include "framework/processor/FindParameter.h"
#include "tape/editor/TapeEditor.h"
#include "tape/processor/TapeParameters.h"

#include <cmath>

namespace tape
{

namespace
{
// A Quality change fades out over this, holds silence for the new latency and this many samples more,
// then fades back in.
constexpr double qualityFadeSeconds = 0.008;
constexpr int qualityHoldExtraSamples = 128;
// The longest the tape rings on after the input stops: the wobble and dry lines and the filters' tails.
constexpr double tailSeconds = 0.35;
// Percent parameters reach the engine as fractions.
constexpr float percent = 0.01f;

/** A choice parameter's index, rounded and clamped to its range, so no table is ever indexed outside it. */
int choiceIndex (const juce::AudioParameterChoice& parameter)
{
    const float value =
        parameter.convertFrom0to1 (static_cast<const juce::AudioProcessorParameter&> (parameter).getValue());
    const int last = parameter.choices.size() - 1;
    return std::isfinite (value) ? juce::jlimit (0, last, (int) std::lround (value)) : 0;
}

/** The plug-in as its build names it; every load keeps the automatic gain, and there is no auto release. */
vorn::ProductInfo productInfo()
{
    vorn::ProductInfo product;
    product.name = JucePlugin_Name;
    product.version = JucePlugin_VersionString;
    product.maker = JucePlugin_Manufacturer;
    product.rules.keptByEveryLoad = { ParamIDs::autoGain };
    return product;
}
} // namespace

TapeProcessor::TapeProcessor()
    : vorn::VornProcessor (productInfo(), createParameterLayout(), "Tape", createFactoryPresets())
{
    namespace id = ParamIDs;
    input = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::input);
    output = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::output);
    asymmetry = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::asymmetry);
    headBump = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::headBump);
    hfLoss = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::hfLoss);
    wow = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::wow);
    flutter = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::flutter);
    drift = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::drift);
    rate = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::rate);
    spread = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::spread);
    hiss = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::hiss);
    mix = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::mix);
    emphasis = &vorn::findParameter<juce::AudioParameterFloat> (valueTreeState, id::emphasis);
    autoGain = &vorn::findParameter<juce::AudioParameterBool> (valueTreeState, id::autoGain);
    speed = &vorn::findParameter<juce::AudioParameterChoice> (valueTreeState, id::speed);
    oversampling = &vorn::findParameter<juce::AudioParameterChoice> (valueTreeState, id::oversampling);
    mode = &vorn::findParameter<juce::AudioParameterChoice> (valueTreeState, id::mode);
    tapeType = &vorn::findParameter<juce::AudioParameterChoice> (valueTreeState, id::tapeType);

    // Every editor of this product shows the teska skin and offers no choice of skin.
    vorn::skinOverride() = { (int) vorn::Skin::teska, true };
}

TapeProcessor::~TapeProcessor() = default;

double TapeProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}

juce::AudioProcessorEditor* TapeProcessor::createEditor()
{
    return new TapeEditor (*this);
}

TapeSettings TapeProcessor::readSettings() const
{
    TapeSettings s;
    s.inputDb = input->get();
    s.outputDb = output->get();
    s.autoGain = autoGain->get();
    s.asymmetry = asymmetry->get() * percent;
    s.speedIndex = static_cast<TapeSpeed> (choiceIndex (*speed));
    s.headBump = headBump->get() * percent;
    s.hfLoss = hfLoss->get() * percent;
    s.wow = wow->get() * percent;
    s.flutter = flutter->get() * percent;
    s.drift = drift->get() * percent;
    s.rate = rate->get() * percent;
    s.spread = spread->get() * percent;
    s.hiss = hiss->get() * percent;
    s.mix = mix->get() * percent;
    s.emphasis = emphasis->get() * percent;
    s.modeIndex = static_cast<TapeMode> (choiceIndex (*mode));
    s.tapeTypeIndex = static_cast<TapeType> (choiceIndex (*tapeType));
    return s;
}

int TapeProcessor::readQualityIndex() const
{
    return choiceIndex (*oversampling);
}

void TapeProcessor::prepareDsp (double sampleRate, int)
{
    engine.prepare (sampleRate);
    engine.setQuality (readQualityIndex());

    qualityFade.reset ((int) std::floor (qualityFadeSeconds * sampleRate));
    qualityFade.setCurrentAndTargetValue (1.0f);
    qualityHoldSamples = 0;

    engine.setParameters (readSettings(), true);
    setDspLatency (engine.getLatencySamples());
}

void TapeProcessor::processDsp (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>*)
{
    const int numSamples = buffer.getNumSamples();
    const int channels = juce::jmin (buffer.getNumChannels(), 2);

    decideQualitySwitch (readQualityIndex());
    feedDeck (buffer, channels);

    engine.setParameters (readSettings(), firstBlockAfterReset);
    setDspLatency (engine.getLatencySamples());

    for (int offset = 0; channels > 0 && offset < numSamples; offset += maxChunk)
        engine.processBlock (buffer, channels, offset, juce::jmin (maxChunk, numSamples - offset));

    applyQualityFade (buffer, channels);
}

/** A fresh start switches at once. Otherwise a change first fades out at the old factor; from the first
    block that starts in silence the engine switches and holds silence for its new latency, then fades
    back in. A change undone during the fade-out fades back in without a switch. */
void TapeProcessor::decideQualitySwitch (int qualityIndex)
{
    if (firstBlockAfterReset)
    {
        if (qualityIndex != engine.getQuality())
            engine.setQuality (qualityIndex);

        qualityFade.setCurrentAndTargetValue (1.0f);
        qualityHoldSamples = 0;
    }
    else if (qualityIndex != engine.getQuality())
    {
        if (qualityHoldSamples == 0)
        {
            if (qualityFade.getCurrentValue() <= 0.0f)
            {
                engine.setQuality (qualityIndex);
                qualityHoldSamples = engine.getLatencySamples() + qualityHoldExtraSamples;
            }
            else
            {
                qualityFade.setTargetValue (0.0f);
            }
        }
    }
    else if (qualityHoldSamples == 0 && qualityFade.getTargetValue() < 1.0f)
    {
        qualityFade.setTargetValue (1.0f);
    }
}

/** The input's peak, before processing, and when it was taken. */
void TapeProcessor::feedDeck (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    float peak = 0.0f;
    if (! buffer.hasBeenCleared())
        for (int c = 0; c < numChannels; ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    inputPeak.store (peak, std::memory_order_relaxed);
    inputPeakTimeMs.store (getClock().getMillisecondCounter(), std::memory_order_relaxed);
}

void TapeProcessor::applyQualityFade (juce::AudioBuffer<float>& buffer, int numChannels)
{
    if (! (qualityFade.isSmoothing() || qualityFade.getCurrentValue() < 1.0f || qualityHoldSamples > 0))
        return;

    for (int j = 0; j < buffer.getNumSamples(); ++j)
    {
        float gain;

        if (qualityHoldSamples > 0)
        {
            gain = 0.0f;

            if (--qualityHoldSamples == 0)
                qualityFade.setTargetValue (1.0f);
        }
        else
        {
            gain = qualityFade.getNextValue();
        }

        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, j, buffer.getSample (c, j) * gain);
    }
}

void TapeProcessor::resetDsp()
{
    engine.reset();
}

int TapeProcessor::getDspLatencySamples()
{
    const int q = readQualityIndex();
    const auto m = static_cast<TapeMode> (choiceIndex (*mode));
    const int wetLatency = m == TapeMode::vintage
                               ? engine.getVintageLatency (juce::jmax (q, engine.getVintageMinimumQuality()))
                               : engine.getModernLatency (q);
    return wetLatency + engine.getBaseDelay();
}

} // namespace tape

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tape::TapeProcessor();
}
