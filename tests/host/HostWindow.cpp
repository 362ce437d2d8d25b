// GoogleTest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

// The X declarations of JUCE's window system come with its module header only when asked for: the host's own
// connection to the X server is what tells whether anything is still on its way to the host's windows.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <poll.h>

namespace juce
{
// JUCE's own hidden window on the host's connection; the events that come to it are read and dropped.
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace host
{

namespace
{
/** Whether the host's X connection holds events it has not yet handed to its windows. Xlib may have read
    some into its queue while the connection was used for something else, where JUCE, which reads only when
    the connection has more to read, would leave them lying until the next event came: so any found queued
    are followed by an event of the host's own to its hidden window, which wakes JUCE's reader for them all. */
bool xEventsWaiting()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XFlush (display);

        if (XEventsQueued (display, QueuedAlready) > 0)
        {
            XEvent wake{};
            wake.xclient.type = ClientMessage;
            wake.xclient.window = juce::juce_messageWindowHandle;
            wake.xclient.message_type = XInternAtom (display, "QUARN_TEST_WAKE", False);
            wake.xclient.format = 32;
            XSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
            XFlush (display);
            return true;
        }
    }

    // Read nothing here, so that JUCE's own reader still sees the events arrive.
    pollfd connection{ ConnectionNumber (display), POLLIN, 0 };
    return poll (&connection, 1, 0) > 0 && (connection.revents & POLLIN) != 0;
}

/** Runs the loop until a message posted now has run: every message posted before it has run too. */
bool drainMessages (int limitMilliseconds)
{
    auto ran = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });

    const auto start = juce::Time::getMillisecondCounter();
    while (! *ran)
    {
        if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) limitMilliseconds)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace

void settleWindows()
{
    const auto start = juce::Time::getMillisecondCounter();
    int quietRounds = 0;

    while (quietRounds < 2 && juce::Time::getMillisecondCounter() - start < 5000)
    {
        const auto drained = drainMessages (1000);
        quietRounds = drained && ! xEventsWaiting() ? quietRounds + 1 : 0;

        // A pause for what the plug-in's side (its own connection) may still be sending.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

void EditorCloser::operator() (juce::AudioProcessorEditor* editor) const
{
    if (editor == nullptr)
        return;

    settleWindows();

    auto deleted = std::make_shared<bool> (false);
    juce::MessageManager::callAsync (
        [editor, deleted]
        {
            delete editor;
            *deleted = true;
        });

    // A loaded machine may take a while to reach it, but the editor must be gone before its plug-in goes.
    const auto start = juce::Time::getMillisecondCounter();
    while (! *deleted && juce::Time::getMillisecondCounter() - start < 30000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_TRUE (*deleted) << "the message that deletes the editor never ran";

    settleWindows();
}

} // namespace host
