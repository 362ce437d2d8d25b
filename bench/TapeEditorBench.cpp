// The cost of the tape editor's display frames at scale 1: one frame of the running deck (the frame step and
// the repaint of the two reels it asks for), on the bare deck and inside the whole window.

#include "framework/editor/look/Palette.h"
#include "support/SineBuffers.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/editor/TapeDeck.h"
#include "tape/editor/TapeEditor.h"
#include "tape/processor/TapeProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

/** A tape processor whose presets live in a temporary folder, with one loud block processed. */
struct BenchProcessor
{
    BenchProcessor()
    {
        processor.prepareToPlay (48000.0, 512);
        processor.valueTreeState.getParameter ("wow")->setValueNotifyingHost (0.5f);

        juce::AudioBuffer<float> block (2, 512);
        testing_tone::fillWithSine (block, 0.3f, 0.05f);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    testsupport::TemporaryPresetPlatform presetPlatform;
    tape::TapeProcessor processor;
};

/** A clock that always reads the processor's last stamp: its input never ages, so the reels keep turning. */
class StampClock : public vorn::Clock
{
public:
    explicit StampClock (const tape::TapeProcessor& p) : processor (p) {}
    juce::uint32 getMillisecondCounter() const noexcept override { return processor.getInputPeakTimeMs(); }

private:
    const tape::TapeProcessor& processor;
};

void benchRunningDeckFrame (benchmark::State& state)
{
    BenchProcessor host;
    StampClock clock (host.processor);
    tape::TapeDeck deck (host.processor);
    deck.setClock (clock);
    deck.setSize (730, 208);
    deck.setDeckArea ({ 22, 10, 696, 188 });

    juce::Image canvas (juce::Image::ARGB, 730, 208, true);
    {
        juce::Graphics g (canvas);
        deck.paintEntireComponent (g, false); // renders the cached images
    }

    double t = 1.0;
    for (int i = 0; i < 120; ++i) // up to speed
        deck.advanceReels (t += 1.0 / 60.0);

    for (auto _ : state)
    {
        const int before = deck.getRepaintRequests();
        deck.advanceReels (t += 1.0 / 60.0);
        if (deck.getRepaintRequests() == before)
            state.SkipWithError ("the reels did not move");

        juce::RectangleList<int> dirty;
        dirty.add (deck.reelBounds (deck.getReel (0)));
        dirty.add (deck.reelBounds (deck.getReel (1)));
        juce::Graphics g (canvas);
        g.reduceClipRegion (dirty);
        g.fillAll (vorn::teska::ink);
        deck.paintEntireComponent (g, false);
    }
}
BENCHMARK (benchRunningDeckFrame)->Name ("tape_editor/running_deck_frame_scale1")->Unit (benchmark::kMicrosecond);

void benchRunningDeckFrameInWindow (benchmark::State& state)
{
    BenchProcessor host;
    StampClock clock (host.processor);
    tape::TapeEditor editor (host.processor);
    auto& deck = editor.getDeck();
    deck.setClock (clock);

    juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true); // warm: every cache rendered
    }

    double t = 1.0;
    for (int i = 0; i < 120; ++i)
        deck.advanceReels (t += 1.0 / 60.0);

    for (auto _ : state)
    {
        deck.advanceReels (t += 1.0 / 60.0);

        // What the window repaints for the frame: the two reels' squares, in window coordinates.
        juce::RectangleList<int> dirty;
        for (int i = 0; i < 2; ++i)
            dirty.add (editor.getLocalArea (&deck, deck.reelBounds (deck.getReel (i))));
        juce::Graphics g (canvas);
        g.reduceClipRegion (dirty);
        editor.paintEntireComponent (g, true);
    }
}
BENCHMARK (benchRunningDeckFrameInWindow)
    ->Name ("tape_editor/running_deck_frame_in_window_scale1")
    ->Unit (benchmark::kMicrosecond);

} // namespace
