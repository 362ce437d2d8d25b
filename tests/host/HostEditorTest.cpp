#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

TEST (HostEditor, OpensInADesktopWindowAndCloses)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "a plug-in window needs an X display";

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        juce::DocumentWindow window ("Quarn Tape Machine", juce::Colours::black, 0);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        host::pumpMessages (300);

        EXPECT_GT (editor->getWidth(), 100);
        EXPECT_GT (editor->getHeight(), 100);
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());

        window.clearContentComponent();
    }

    host::pumpMessages (50);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

} // namespace
