#include "tape/engine/WobbleMix.h"

#include <utility>

namespace tape
{

namespace
{
constexpr double controlRampSeconds = 0.05;   // the mix, the wobble and the hiss
constexpr double outputRampSeconds = 0.08;    // Output
constexpr double dryWobbleRampSeconds = 0.25; // the share of the wobble the dry follows
constexpr double plainDryRampSeconds = 0.02;  // into and out of the plain dry

// Delay-line lengths beyond the delays they carry: the cubic read's neighbours, and the longest
// oversampler latency.
constexpr int wobbleLineSlack = 19;
constexpr int latencySlack = 515;

// Below this mix the plain dry lines are kept written, so that the plain dry is ready when needed.
constexpr float plainDryMixThreshold = 0.1f;
} // namespace

void WobbleMix::prepare (double sampleRate, int newBaseDelay)
{
    baseDelay = newBaseDelay;
    baseDelayFloat = (float) baseDelay;

    // The wobble and the dry that follows it reach up to a base delay either side of the base delay.
    const std::pair<DelayLine*, int> lines[] = {
        { &wobbleLines, 2 * baseDelay + wobbleLineSlack },
        { &dryLines, 2 * baseDelay + latencySlack },
        { &plainDryLines, baseDelay + latencySlack },
    };
    for (const auto& [line, length] : lines)
        line->prepare (length);

    hiss.prepare (sampleRate);
    wobble.prepare (sampleRate);

    outputGain.reset (sampleRate, outputRampSeconds);
    for (auto* smoother :
         { &mixAmount, &wowDepth, &flutterDepth, &driftDepth, &rateFactor, &hissLevel, &spreadSquared })
        smoother->reset (sampleRate, controlRampSeconds);
    dryWobbleDepth.reset (sampleRate, dryWobbleRampSeconds);
    plainDryBlend.reset (sampleRate, plainDryRampSeconds);
}

void WobbleMix::reset() noexcept
{
    for (auto* line : { &wobbleLines, &dryLines, &plainDryLines })
        line->clear();
    hiss.reset();
    wobble.reset();
    lastWobbleOffset = 0.0f;
}

void WobbleMix::setTargets (const TapeTargets& t, bool immediate) noexcept
{
    setSmoothed (outputGain, t.outputGain, immediate);
    for (const auto& [smoother, value] :
         { std::pair{ &mixAmount, t.mix }, std::pair{ &dryWobbleDepth, t.dryWobbleDepth },
           std::pair{ &wowDepth, t.wow }, std::pair{ &flutterDepth, t.flutter }, std::pair{ &driftDepth, t.drift },
           std::pair{ &rateFactor, t.rateFactor }, std::pair{ &spreadSquared, t.spreadSquared },
           std::pair{ &hissLevel, t.hissLevel } })
        setSmoothed (*smoother, value, immediate);

    // The plain-dry blend is the block processing's own ramp; only a fresh start sets it here.
    if (immediate)
    {
        plainDryBlend.setCurrentAndTargetValue (t.mix <= 0.0f ? 1.0f : 0.0f);
        latencyDirty = true;
    }
}

/** The plain dry replaces the dry twin once the mix has settled at 0 with nothing moving. While it is
    not heard its delay follows the latency; while it is heard, only a quality change or an immediate
    settings update moves it. */
void WobbleMix::planPlainDry (bool crossfadeMoving, int latency) noexcept
{
    const bool plainSettled = mixAmount.getTargetValue() <= 0.0f && ! mixAmount.isSmoothing()
                              && dryWobbleDepth.getCurrentValue() <= 0.0f && ! dryWobbleDepth.isSmoothing()
                              && ! crossfadeMoving;
    plainDryBlend.setTargetValue (plainSettled ? 1.0f : 0.0f);

    if (plainDryBlend.getCurrentValue() <= 0.0f || latencyDirty)
    {
        plainDryDelay = (float) latency;
        latencyDirty = false;
    }

    writePlain = mixAmount.getCurrentValue() < plainDryMixThreshold || mixAmount.getTargetValue() <= 0.0f
                 || plainDryBlend.getCurrentValue() > 0.0f;
}

//==============================================================================
// Both channels run side by side (mono: channel 0 beside the silence of the engine's second channel,
// which is never written out). The per-sample helpers are forced inline: called per sample, a call each
// would cost more than some of them do.

void WobbleMix::process (juce::AudioBuffer<float>& buffer, int startSample, float* filteredWet,
                         const juce::AudioBuffer<float>& dryTwinBuffer, const juce::AudioBuffer<float>& dryBuffer,
                         const TapeChunk& chunk) noexcept
{
    // While none of the controls ramps, each would answer its target on every sample: read them once.
    const bool controlsRest = ! isRamping();
    const SampleControls resting = controlsRest ? nextSampleControls() : SampleControls{};

    const auto reads = planReads (filteredWet, dryTwinBuffer, dryBuffer, controlsRest, resting, chunk.numSamples);

    float* const left = buffer.getWritePointer (0, startSample);
    float* const right = chunk.numChannels > 1 ? buffer.getWritePointer (1, startSample) : nullptr;
    const int n = chunk.numSamples;

    if (reads.stretches && ! (resting.hiss > 0.0f) && ! (resting.plainDry > 0.0f) && ! writePlain)
    {
        mixDelayedStretches (left, right, n, reads, resting);
        lastWobbleOffset = 0.0f;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const auto sample = controlsRest ? resting : nextSampleControls();
        float offsets[2] = { 0.0f, 0.0f };
        if (! reads.still)
            nextWobbleDelays (offsets, sample);

        auto wobbled = nextWobbledWet (i, reads, offsets);

        // The hiss is not called at all while it is off, so its state then stands still.
        if (sample.hiss > 0.0f)
            wobbled = addHiss (wobbled, sample.hiss, chunk);

        auto dry = nextFollowingDry (i, reads, offsets, sample);
        dry = withPlainDry (dry, i, reads, sample);

        const auto out = mixWithDry (dry, wobbled, sample);
        left[i] = out.left();
        if (right != nullptr)
            right[i] = out.right();

        lastWobbleOffset = offsets[0];
    }
}

/** How the lines are read over the chunk. A transport that runs true for the whole chunk only turns the
    wobble's oscillators; every read is then at the whole base delay. */
WobbleMix::MixReads WobbleMix::planReads (float* filteredWet, const juce::AudioBuffer<float>& dryTwinBuffer,
                                          const juce::AudioBuffer<float>& dryBuffer, bool controlsRest,
                                          const SampleControls& resting, int numSamples) noexcept
{
    MixReads reads;
    reads.still = controlsRest && Wobble::isStill (resting.wow, resting.flutter, resting.drift);
    reads.wholeDelay = baseDelay;
    if (reads.still)
        wobble.advance (numSamples, resting.rateFactor);

    reads.wet = filteredWet;
    reads.twinLeft = dryTwinBuffer.getReadPointer (0);
    reads.twinRight = dryTwinBuffer.getReadPointer (1);
    reads.dryLeft = dryBuffer.getReadPointer (0);
    reads.dryRight = dryBuffer.getReadPointer (1);
    reads.stretches = reads.still && delayWholeStretches (numSamples, reads);
    return reads;
}

/** What the loop in process comes to while the lines pass whole stretches and neither hiss nor the
    plain dry take part: the delayed wet mixed with the delayed dry twin. */
void WobbleMix::mixDelayedStretches (float* left, float* right, int numSamples, const MixReads& reads,
                                     const SampleControls& sample) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto dry = FloatPair::loadInterleaved (delayedDry + 2 * i);
        const auto out = mixWithDry (dry, FloatPair::loadInterleaved (reads.wet + 2 * i), sample);
        left[i] = out.left();
        if (right != nullptr)
            right[i] = out.right();
    }
}

/** Read at a whole delay, the wet and the dry twin can go through their lines as whole stretches; when
    both lines allow it they do, and the samples then wait delayed in the filtered wet and delayedDry. */
forcedinline bool WobbleMix::delayWholeStretches (int numSamples, const MixReads& reads) noexcept
{
    const int wholeDelay = reads.wholeDelay;
    if (! (wobbleLines.canDelayWhole (numSamples, wholeDelay) && dryLines.canDelayWhole (numSamples, wholeDelay)))
        return false;

    for (int i = 0; i < numSamples; ++i)
        FloatPair::load (reads.twinLeft, reads.twinRight, i).storeInterleaved (delayedDry + 2 * i);

    wobbleLines.delayWhole (reads.wet, reads.wet, numSamples, wholeDelay);
    dryLines.delayWhole (delayedDry, delayedDry, numSamples, wholeDelay);
    return true;
}

/** Sample i of the filtered wet through the wobble delay. */
forcedinline FloatPair WobbleMix::nextWobbledWet (int i, const MixReads& reads, const float* offsets) noexcept
{
    auto wobbled = FloatPair::loadInterleaved (reads.wet + 2 * i);
    if (reads.stretches)
        return wobbled;

    wobbleLines.write (wobbled);
    return reads.still ? wobbleLines.readWhole (reads.wholeDelay)
                       : wobbleLines.read (baseDelayFloat + offsets[0], baseDelayFloat + offsets[1]);
}

/** Sample i of the dry twin through the dry lines, following the share of the wobble it is given. */
forcedinline FloatPair WobbleMix::nextFollowingDry (int i, const MixReads& reads, const float* offsets,
                                                    const SampleControls& sample) noexcept
{
    if (reads.stretches)
        return FloatPair::loadInterleaved (delayedDry + 2 * i);

    dryLines.write (FloatPair::load (reads.twinLeft, reads.twinRight, i));
    return reads.still ? dryLines.readWhole (reads.wholeDelay)
                       : dryLines.read (baseDelayFloat + sample.dryWobbleDepth * offsets[0],
                                        baseDelayFloat + sample.dryWobbleDepth * offsets[1]);
}

/** Keeps the plain dry lines written while the chunk asks for it, and blends the plain dry into the
    following dry by its share. */
forcedinline FloatPair WobbleMix::withPlainDry (FloatPair dry, int i, const MixReads& reads,
                                                const SampleControls& sample) noexcept
{
    if (writePlain)
        plainDryLines.write (FloatPair::load (reads.dryLeft, reads.dryRight, i));

    if (sample.plainDry > 0.0f)
    {
        const auto plain = plainDryLines.read (plainDryDelay, plainDryDelay);
        dry = sample.plainDry >= 1.0f ? plain : dry + (plain - dry) * FloatPair::both (sample.plainDry);
    }

    return dry;
}

bool WobbleMix::isRamping() const noexcept
{
    for (const auto* smoother : { &mixAmount, &dryWobbleDepth, &plainDryBlend, &hissLevel, &wowDepth, &flutterDepth,
                                  &driftDepth, &rateFactor, &spreadSquared })
        if (smoother->isSmoothing())
            return true;

    return outputGain.isSmoothing();
}

forcedinline WobbleMix::SampleControls WobbleMix::nextSampleControls() noexcept
{
    // A braced list runs in order: each smoother takes its step.
    return { mixAmount.getNextValue(),    dryWobbleDepth.getNextValue(), plainDryBlend.getNextValue(),
             outputGain.getNextValue(),   hissLevel.getNextValue(),      wowDepth.getNextValue(),
             flutterDepth.getNextValue(), driftDepth.getNextValue(),     rateFactor.getNextValue(),
             spreadSquared.getNextValue() };
}

void WobbleMix::nextWobbleDelays (float* offsets, const SampleControls& sample) noexcept
{
    wobble.next (offsets, sample.wow, sample.flutter, sample.drift, sample.rateFactor, sample.spreadSquared);
}

/** The hiss on both wobbled samples; a mono run gives it channel 0's for both. */
forcedinline FloatPair WobbleMix::addHiss (FloatPair wobbled, float level, const TapeChunk& chunk) noexcept
{
    float l = wobbled.left();
    float r = chunk.numChannels > 1 ? wobbled.right() : l;
    hiss.process (level, l, r, &l, &r);
    return FloatPair::of (l, r);
}

/** The dry mixed with the wobbled wet, at the output gain. */
forcedinline FloatPair WobbleMix::mixWithDry (FloatPair dry, FloatPair wobbled, const SampleControls& sample) noexcept
{
    return (dry + (wobbled - dry) * FloatPair::both (sample.mix)) * FloatPair::both (sample.output);
}

} // namespace tape
