#pragma once

#include "framework/editor/teska/BoundedImageStore.h"

namespace vorn::teska
{

/** Everything a kept knob picture is rendered from: two pictures with equal keys have the same pixels. */
struct KnobImageKey
{
    juce::Rectangle<int> area; // what the picture covers, in the caller's units
    juce::Point<float> centre;
    float radius = 0.0f;
    float value = 0.0f;
    float hover = 0.0f;
    float scale = 0.0f; // device pixels per unit, a whole number
    bool showTicks = false;

    bool operator== (const KnobImageKey& other) const noexcept;
};

/** The store of rendered knob pictures that every editor of the process shares (it lives in `EditorImageStores`):
    a second editor, or the same one opened again, draws the dials the first one rendered instead of rendering them
    anew. Any change of the area, the dial's place or size, value, hover, scale or ticks is a new key and renders.

    It is bounded like the plate store: a miss that finds `maxImages` or more pictures stored, or that would take
    them past `maxPixels`, empties the store before adding its own (a dial being turned renders a picture per
    frame, so it empties now and then; the pictures drawn stay alive with their knobs). Pictures are shared by
    reference and never drawn into once stored. Message thread only. */
class KnobImageStore final : public BoundedImageStore<KnobImageKey>
{
public:
    KnobImageStore() : BoundedImageStore (maxImages, maxPixels) {}

    // The tape editor's thirteen dials take about half a million pixels at scale 2, two million at 4.
    static constexpr size_t maxImages = 64;
    static constexpr juce::int64 maxPixels = 4 * 1024 * 1024;
};

} // namespace vorn::teska
