#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{

/** Runs the message loop until the host's side has nothing left to do for its windows: the X server has
    nothing more queued for the host's connection and every message posted so far has run, twice running
    with a short pause between. Gives up after a few seconds on a machine that never goes quiet. */
void settleWindows();

/** Destroys a hosted editor the one safe way. JUCE's hosting component for a plug-in's view on Linux posts a
    callback holding a raw pointer to itself whenever the plug-in's window is reconfigured, and nothing
    withdraws it when the component goes: destroyed with such a callback still queued, the callback later runs
    on freed memory. So the windows settle first, and the editor is deleted from a message of its own, posted
    behind any callback still queued; then the loop settles once more. Take the editor out of any window
    before (the window's own changes settle with the rest). */
struct EditorCloser
{
    void operator() (juce::AudioProcessorEditor* editor) const;
};

/** A hosted plug-in's editor that is closed the safe way (see `EditorCloser`) when it goes. */
using HostedEditor = std::unique_ptr<juce::AudioProcessorEditor, EditorCloser>;

/** The plug-in's editor in a host window at the screen's top left, so that its design pixels sit at known
    screen positions. Needs an X display. */
struct HostWindow
{
    explicit HostWindow (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
    }

    ~HostWindow()
    {
        window.clearContentComponent();
        editor.reset();
    }

    /** A design pixel of the editor (at scale 1) on the screen. */
    juce::Point<int> onScreen (juce::Point<int> designPixel) const { return editor->getScreenPosition() + designPixel; }

    /** The editor's size, as the host sees it. */
    juce::Point<int> editorSize() const { return { editor->getWidth(), editor->getHeight() }; }

    HostedEditor editor;
    juce::DocumentWindow window{ "Quarn Tape Machine", juce::Colours::black, 0 };

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;
};

} // namespace host
