#include "tape/processor/TapeProcessor.h"

#include "framework/editor/Palette.h"
#include "tape/editor/TapeEditor.h"
#include "tape/processor/TapeParameters.h"

#include <cmath>

namespace tape
{

namespace
{
template <typename ParameterType>
ParameterType* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = dynamic_cast<ParameterType*> (state.getParameter (id));
    jassert (parameter != nullptr);
    return parameter;
}

/** A choice parameter's index, rounded and clamped to its range, so no table is ever indexed outside it. */
int choiceIndex (const juce::AudioParameterChoice& parameter)
{
    const float value =
        parameter.convertFrom0to1 (static_cast<const juce::AudioProcessorParameter&> (parameter).getValue());
    const int last = parameter.choices.size() - 1;
    return std::isfinite (value) ? juce::jlimit (0, last, (int) std::lround (value)) : 0;
}
} // namespace

TapeProcessor::TapeProcessor() : vorn::VornProcessor (createParameterLayout(), "Tape", createFactoryPresets())
{
    namespace id = ParamIDs;
    input = findParameter<juce::AudioParameterFloat> (valueTreeState, id::input);
    output = findParameter<juce::AudioParameterFloat> (valueTreeState, id::output);
    asymmetry = findParameter<juce::AudioParameterFloat> (valueTreeState, id::asymmetry);
    headBump = findParameter<juce::AudioParameterFloat> (valueTreeState, id::headBump);
    hfLoss = findParameter<juce::AudioParameterFloat> (valueTreeState, id::hfLoss);
    wow = findParameter<juce::AudioParameterFloat> (valueTreeState, id::wow);
    flutter = findParameter<juce::AudioParameterFloat> (valueTreeState, id::flutter);
    drift = findParameter<juce::AudioParameterFloat> (valueTreeState, id::drift);
    rate = findParameter<juce::AudioParameterFloat> (valueTreeState, id::rate);
    spread = findParameter<juce::AudioParameterFloat> (valueTreeState, id::spread);
    hiss = findParameter<juce::AudioParameterFloat> (valueTreeState, id::hiss);
    mix = findParameter<juce::AudioParameterFloat> (valueTreeState, id::mix);
    emphasis = findParameter<juce::AudioParameterFloat> (valueTreeState, id::emphasis);
    autoGain = findParameter<juce::AudioParameterBool> (valueTreeState, id::autoGain);
    speed = findParameter<juce::AudioParameterChoice> (valueTreeState, id::speed);
    oversampling = findParameter<juce::AudioParameterChoice> (valueTreeState, id::oversampling);
    mode = findParameter<juce::AudioParameterChoice> (valueTreeState, id::mode);
    tapeType = findParameter<juce::AudioParameterChoice> (valueTreeState, id::tapeType);

    // Every editor of this product shows the teska skin and offers no choice of skin.
    vorn::skinOverride() = { (int) vorn::Skin::teska, true };
}

TapeProcessor::~TapeProcessor() = default;

double TapeProcessor::getTailLengthSeconds() const
{
    return 0.35;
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
    s.asymmetry = asymmetry->get() * 0.01f;
    s.speedIndex = static_cast<TapeSpeed> (choiceIndex (*speed));
    s.headBump = headBump->get() * 0.01f;
    s.hfLoss = hfLoss->get() * 0.01f;
    s.wow = wow->get() * 0.01f;
    s.flutter = flutter->get() * 0.01f;
    s.drift = drift->get() * 0.01f;
    s.rate = rate->get() * 0.01f;
    s.spread = spread->get() * 0.01f;
    s.hiss = hiss->get() * 0.01f;
    s.mix = mix->get() * 0.01f;
    s.emphasis = emphasis->get() * 0.01f;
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

    qualityFade.reset ((int) std::floor (0.008 * sampleRate));
    qualityFade.setCurrentAndTargetValue (1.0f);
    qualityHoldSamples = 0;

    engine.setParameters (readSettings(), true);
    setDspLatency (engine.getLatencySamples());
}

void TapeProcessor::processDsp (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>*)
{
    const int q = readQualityIndex();
    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (buffer.getNumChannels(), 2);

    if (firstBlockAfterReset)
    {
        if (q != engine.getQuality())
            engine.setQuality (q);

        qualityFade.setCurrentAndTargetValue (1.0f);
        qualityHoldSamples = 0;
    }
    else if (q != engine.getQuality())
    {
        if (qualityHoldSamples == 0)
        {
            if (qualityFade.getCurrentValue() <= 0.0f)
            {
                engine.setQuality (q);
                qualityHoldSamples = engine.getLatencySamples() + 128;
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

    float peak = 0.0f;
    if (! buffer.hasBeenCleared())
        for (int c = 0; c < channels; ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, 0, n));
    inputPeak.store (peak, std::memory_order_relaxed);
    inputPeakTimeMs.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);

    engine.setParameters (readSettings(), firstBlockAfterReset);
    setDspLatency (engine.getLatencySamples());

    for (int offset = 0; channels > 0 && offset < n; offset += TapeEngine::maxChunk)
        engine.processBlock (buffer, channels, offset, juce::jmin (TapeEngine::maxChunk, n - offset));

    if (qualityFade.isSmoothing() || qualityFade.getCurrentValue() < 1.0f || qualityHoldSamples > 0)
    {
        for (int j = 0; j < n; ++j)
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

            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, j, buffer.getSample (c, j) * gain);
        }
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
