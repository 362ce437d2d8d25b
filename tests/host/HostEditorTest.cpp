/*
 * Opens the loaded plug-in's editor in a real desktop window and checks its size, its restored
 * scale, how host resizes settle, and its survival while audio runs. Each test skips without an X
 * display. Tests pump the message loop after each window or size change, because sizes and the
 * active editor only settle once messages are handled. The last test drives processBlock and
 * parameter changes from a second thread while the message thread builds and destroys editors.
 */
#include "HostWindow.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{

bool hasDisplay()
{
    // This checks only that the variable is set, not that the server can be reached.
    return std::getenv ("DISPLAY") != nullptr;
}

TEST (HostEditor, OpensInADesktopWindowAndCloses)
{
    if (! hasDisplay())
        GTEST_SKIP() << "a plug-in window needs an X display";

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    {
        // The inner scope destroys the window and its editor before the final check.
        host::HostWindow shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        host::pumpMessages (300);

        // 820 by 620 is the design size at scale 1.
        EXPECT_EQ (shown.editorSize(), juce::Point<int> (820, 620));
        EXPECT_EQ (plugin->getActiveEditor(), shown.editor.get());
    }

    // The plug-in only reports no active editor once messages after the window's destruction have
    // been handled.
    host::pumpMessages (50);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST (HostEditor, OpensAtTheInterfaceScaleSavedInTheProject)
{
    if (! hasDisplay())
        GTEST_SKIP() << "a plug-in window needs an X display";

    juce::MemoryBlock project;
    {
        auto plugin = host::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        host::HostWindow shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        host::pumpMessages (200);
        // 1230 by 930 is exactly 1.5 times the 820 by 620 design size.
        shown.editor->setSize (1230, 930);
        host::pumpMessages (400);
        ASSERT_EQ (shown.editorSize(), juce::Point<int> (1230, 930));
        plugin->getStateInformation (project);
    }

    // A new instance restored from the project opens its window at 1.5 times the design size.
    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    // The state is restored before the window exists, so the editor is created at the saved scale
    // rather than being resized later.
    plugin->setStateInformation (project.getData(), (int) project.getSize());
    host::HostWindow shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    host::pumpMessages (200);
    EXPECT_EQ (shown.editorSize(), juce::Point<int> (1230, 930));
}

TEST (HostEditor, HostResizesEndOnTheDesignAspectWithinTheLimits)
{
    if (! hasDisplay())
        GTEST_SKIP() << "a plug-in window needs an X display";

    auto plugin = host::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    host::HostWindow shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    host::pumpMessages (200);

    // However the host's request is constrained on the way in, the window ends on the design aspect.
    for (const auto request : { juce::Point<int> (1000, 620), juce::Point<int> (200, 150) })
    {
        // 1000 by 620 breaks the aspect ratio, and 200 by 150 falls below the smallest allowed
        // size.
        shown.editor->setSize (request.x, request.y);
        host::pumpMessages (800);
        const auto size = shown.editorSize();
        // The tolerance is 0.4 percent of 820/620, which is about 1.3226.
        EXPECT_NEAR ((double) size.x / size.y, 820.0 / 620.0, 0.004 * 820.0 / 620.0) << size.toString();
        // The bounds 492, 372 and 2460 are 0.6 times the design size for the lower limit and 3
        // times its width for the upper.
        EXPECT_GE (size.x, 492) << size.toString();
        EXPECT_GE (size.y, 372) << size.toString();
        EXPECT_LE (size.x, 2460) << size.toString();
    }
}

TEST (HostEditor, OpensAndClosesWhileTheHostAutomatesEveryParameter)
{
    if (! hasDisplay())
        GTEST_SKIP() << "a plug-in window needs an X display";

    auto plugin = host::loadPlugin (48000.0, 64);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 64);

    // Both flags are atomic because the audio thread and the test thread share them.
    std::atomic<bool> running{ true };
    std::atomic<int> blocks{ 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            // A fixed seed makes the automated values repeat from run to run.
            juce::Random random (7);
            const auto parameters = plugin->getParameters();

            while (running)
            {
                for (auto* parameter : parameters)
                    parameter->setValue (random.nextFloat());
                buffer.clear();
                plugin->processBlock (buffer, midi);
                ++blocks;
            }
        });

    // Every round builds and destroys the plug-in's editor; every 25th one also shows it in a window.
    for (int round = 0; round < 200; ++round)
    {
        // Rounds 0, 25 and so on up to 175 show a window, which is 8 of the 200 rounds.
        const auto shown = round % 25 == 0;
        std::unique_ptr<host::HostWindow> window;
        // Both the window and the editor are destroyed at the end of each round, so every round
        // builds a fresh editor.
        host::HostedEditor editor;

        if (shown)
            window = std::make_unique<host::HostWindow> (*plugin);
        else
            editor.reset (plugin->createEditorIfNeeded());

        if ((shown ? window->editor.get() : editor.get()) == nullptr)
        {
            ADD_FAILURE() << "no editor in round " << round;
            break;
        }
        host::pumpMessages (shown ? 20 : 1);
    }

    // The flag must drop before join, or join would wait on a loop that never ends.
    running = false;
    audio.join();
    plugin->releaseResources();
    // More than 200 blocks shows the audio thread kept processing throughout the editor rounds.
    EXPECT_GT (blocks.load(), 200);
}

} // namespace
