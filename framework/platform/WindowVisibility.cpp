// The X declarations of JUCE's window system come with its module header only when asked for.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "framework/platform/WindowVisibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn
{

namespace
{
#if JUCE_LINUX || JUCE_BSD
/** A connection to the X server of its own, for questions about windows. A round trip on JUCE's connection would
    read the events waiting there into its queue, where JUCE does not look until the next one arrives: the
    window's input would wait. Asked on the message thread only; closed at shutdown. */
class XQuestions final : private juce::DeletedAtShutdown
{
public:
    ~XQuestions() override
    {
        if (display != nullptr)
            juce::X11Symbols::getInstance()->xCloseDisplay (display);

        clearSingletonInstance();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (XQuestions)

    /** The window's map state (IsViewable, IsUnviewable, IsUnmapped), or -1 when the server cannot tell. */
    int mapState (::Window window)
    {
        if (display == nullptr)
            return -1;

        auto* x = juce::X11Symbols::getInstance();

        // The window may be gone (the host's frame took it along). The error that brings must not reach
        // the process's handler, which in a plug-in is the host's, and a GTK host ends the process on it.
        questioned = display;
        failed = false;
        const auto previous = x->xSetErrorHandler (trapQuestionErrors);
        forwardTo = previous != trapQuestionErrors ? previous : nullptr;

        ::XWindowAttributes attributes{};
        const auto answered = x->xGetWindowAttributes (display, window, &attributes) != 0;
        x->xSync (display, False);

        // A handler set meanwhile by someone else stays.
        const auto current = x->xSetErrorHandler (forwardTo);
        if (current != trapQuestionErrors)
            x->xSetErrorHandler (current);

        forwardTo = nullptr;

        if (! answered || failed)
            return -1;

        return attributes.map_state;
    }

private:
    XQuestions()
    {
        // The server JUCE's own windows are on.
        const juce::String name (std::getenv ("DISPLAY"));
        display = juce::X11Symbols::getInstance()->xOpenDisplay (name.isNotEmpty() ? name.toRawUTF8() : ":0.0");
    }

    /** Errors of this connection stop here; every other connection's go on to the handler that was set. */
    static int trapQuestionErrors (::Display* errorDisplay, ::XErrorEvent* event)
    {
        if (errorDisplay == questioned)
        {
            failed = true;
            return 0;
        }

        return forwardTo != nullptr ? forwardTo (errorDisplay, event) : 0;
    }

    ::Display* display = nullptr;

    // Set for the length of one question; questions are asked on the message thread only.
    static inline ::Display* questioned = nullptr;
    static inline bool failed = false;
    static inline ::XErrorHandler forwardTo = nullptr;
};

JUCE_IMPLEMENT_SINGLETON (XQuestions)
#endif

class SystemWindowVisibility final : public WindowVisibility
{
public:
    bool isOnScreen (juce::ComponentPeer& peer) const override
    {
#if JUCE_LINUX || JUCE_BSD
        const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();

        if (window == 0 || juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
            return true;

        // Unviewable: mapped, but a window around it is not (the host hid its frame).
        const auto state = XQuestions::getInstance()->mapState (window);
        return state < 0 || state == IsViewable;
#else
        return ! peer.isMinimised();
#endif
    }
};
} // namespace

WindowVisibility& WindowVisibility::system()
{
    static SystemWindowVisibility visibility;
    return visibility;
}

} // namespace vorn
