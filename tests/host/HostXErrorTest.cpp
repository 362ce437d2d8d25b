// The process's X error handler is the host's, and a GTK host ends the process on any X error it did not
// trap itself. Here the host's handler is one that fails like that (it counts, where GTK would quit), set
// before the module is loaded as a GTK host's is; the plug-in's window is then opened and closed again and
// again with the focus moving, the host's embedder telling it of focus, and the host at times taking its
// window down before it tells the view. No error of the module's own X connection may reach the handler.

// GoogleTest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostWindow.h"
#include "PluginHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

namespace
{

::Display* hostDisplay = nullptr;
::Display* testDisplay = nullptr;
int moduleErrors = 0;
std::string moduleErrorLog;

/** The host's handler: the host's own connections' errors are its own business; any other connection's
    (the module's) would have ended a GTK host. */
int failingHandler (::Display* display, XErrorEvent* event)
{
    if (display == hostDisplay || display == testDisplay)
        return 0;

    // The first few say what went wrong; the count says how often.
    if (++moduleErrors <= 8)
        moduleErrorLog += "error " + std::to_string ((int) event->error_code) + " for request "
                          + std::to_string ((int) event->request_code) + "; ";

    return 0;
}

/** The host's window for the view (the embedder's), and the plug-in's window inside it: the deepest pair
    below the host window's own. */
bool findEmbedding (::Window top, ::Window& embedder, ::Window& pluginWindow)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (testDisplay, top, &root, &parent, &children, &count) == 0)
        return false;

    bool found = false;

    for (unsigned int i = 0; i < count && ! found; ++i)
    {
        ::Window innerRoot = 0, innerParent = 0, *inner = nullptr;
        unsigned int innerCount = 0;

        if (XQueryTree (testDisplay, children[i], &innerRoot, &innerParent, &inner, &innerCount) != 0)
        {
            if (innerCount > 0)
            {
                embedder = children[i];
                pluginWindow = inner[0];
                found = true;
            }

            if (inner != nullptr)
                XFree (inner);
        }
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

/** An XEmbed message from the embedder to the plug-in's window (4 focus in, 5 focus out). */
void sendXEmbed (::Window pluginWindow, long message)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = pluginWindow;
    event.xclient.message_type = XInternAtom (testDisplay, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    XSendEvent (testDisplay, pluginWindow, False, NoEventMask, &event);
    XFlush (testDisplay);
}

TEST (HostXErrors, NoErrorOfTheModulesConnectionReachesTheHostsHandler)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "a plug-in window needs an X display";

    testDisplay = XOpenDisplay (nullptr);
    ASSERT_NE (testDisplay, nullptr);
    hostDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    moduleErrors = 0;
    moduleErrorLog.clear();
    const auto previousHandler = XSetErrorHandler (failingHandler);

    {
        auto plugin = host::loadPlugin();
        ASSERT_NE (plugin, nullptr);

        // Another application's window, that takes the focus now and then.
        const auto screen = DefaultScreen (testDisplay);
        const auto other =
            XCreateSimpleWindow (testDisplay, RootWindow (testDisplay, screen), 1200, 800, 300, 200, 0, 0, 0);
        XMapWindow (testDisplay, other);
        XSync (testDisplay, False);

        for (int round = 0; round < 16; ++round)
        {
            auto shown = std::make_unique<host::HostWindow> (*plugin);
            ASSERT_NE (shown->editor, nullptr);
            host::settleWindows();

            ::Window embedder = 0, pluginWindow = 0;
            auto* peer = shown->window.getPeer();
            ASSERT_NE (peer, nullptr);
            ASSERT_TRUE (findEmbedding ((::Window) peer->getNativeHandle(), embedder, pluginWindow))
                << "no plug-in window inside the host's in round " << round;

            // The focus moves into the plug-in's window and out to the other application, the embedder
            // telling the plug-in each time.
            XSetInputFocus (testDisplay, pluginWindow, RevertToParent, CurrentTime);
            sendXEmbed (pluginWindow, 4);
            host::pumpMessages (30);
            XSetInputFocus (testDisplay, other, RevertToParent, CurrentTime);
            sendXEmbed (pluginWindow, 5);
            host::pumpMessages (30);

            // Every other round the host takes its window down, the plug-in's with it, before the view
            // hears of it; the embedder's last focus-out comes for a window that has gone.
            if (round % 2 == 1)
            {
                XDestroyWindow (testDisplay, embedder);
                sendXEmbed (pluginWindow, 5);
                XSync (testDisplay, False);
                host::pumpMessages (50);
            }

            shown.reset();
            host::pumpMessages (30);
        }

        XDestroyWindow (testDisplay, other);
        XSync (testDisplay, False);
        plugin.reset();
        host::pumpMessages (100);
    }

    XSetErrorHandler (previousHandler);
    XCloseDisplay (testDisplay);
    testDisplay = nullptr;

    EXPECT_EQ (moduleErrors, 0) << moduleErrorLog;
}

} // namespace
