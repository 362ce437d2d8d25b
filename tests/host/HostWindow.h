#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{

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

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window{ "Quarn Tape Machine", juce::Colours::black, 0 };

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;
};

} // namespace host
