#pragma once

#include "framework/compat/FrameTicker.h"
#include "framework/compat/TimedCallback.h"
#include "framework/editor/frame/FooterBar.h"
#include "framework/editor/frame/HeaderBar.h"
#include "framework/editor/teska/LiveResizeState.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/platform/MouseButtons.h"
#include "framework/platform/WindowVisibility.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace vorn
{

class VornProcessor;

/** A focus traverser that names no default component, so that opening an editor (or clicking into it) gives no
    control the keyboard focus. Tab and Shift+Tab move from control to control in reading order. */
class NoDefaultFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
};

/** The white noise tile of the studio skin's background: size x size pixels, each white with an alpha of 0 to 6
    out of 255, from a fixed seed, so every editor shows the same grain. */
juce::Image makeNoiseTexture (int size);

/** The Bypass chip's power symbol in a 24 x 24 box: an open ring with a stroke through its gap. */
juce::Path makePowerIcon();

/** The editor base of every product of the family.

    The product's controls live in `content`, a component of the product's fixed design size that is scaled as
    a whole to the window and centred in it; the margins show the editor's own background. The frame puts the
    header on top of the content and the footer, with the Bypass, Delta and Match chips, at its bottom, and
    leaves the rest to the product's `layoutContent`. The window can be resized by the host or by its corner
    between 0.6 and 3 times the design size; once a resize has settled (no mouse button down for 180 ms) the
    window snaps back to the design aspect ratio, unless the host refuses the new size. The scale is kept in the
    plug-in state, so the next editor opens at it.

    Every open editor shares one look-and-feel, which is also the process default while any editor is open.
    The editor binds to parameters only through per-parameter attachments, never as a listener of the
    processor, so a host automating from the audio thread while editors open and close cannot race it.

    A product editor constructs its controls, adds them to `content`, may add chips to `footer`, and calls
    `finishSetup` as the last step of its constructor. Message thread only.
*/
class VornEditor : public juce::AudioProcessorEditor, public LiveResizeState, public FrameGate
{
public:
    VornEditor (VornProcessor& processor, const juce::String& productWord, Accent accent, int defaultWidth,
                int defaultHeight);
    ~VornEditor() override;

    /** The container of design size that holds the header, the footer and all product controls. */
    class Content : public juce::Component
    {
    public:
        Content();

        /** Lays the children out in the content's local bounds (design coordinates). */
        std::function<void (juce::Rectangle<int>)> layout;
        /** The instrument skin's raised panel; empty in the other skins. */
        juce::Rectangle<float> panel;
        /** The studio skin's noise tile. */
        juce::Image noise;

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void paintStudio (juce::Graphics& g);
        void paintInstrument (juce::Graphics& g);

        JUCE_DECLARE_NON_COPYABLE (Content)
    };

    /** Keeps the design aspect ratio while the user drags the editor's own corner; for a host resize it holds
        the size limits only, and the settle step restores the aspect afterwards. */
    class Constrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        /** True while the user drags the editor's resize corner. */
        std::function<bool()> isCornerDrag;

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;
    };

    /** The resize grip in the window's corner. Its dots keep to the margins the content leaves right of and below
        the footer's last chip, at every size, and it leaves a click on a control under it to that control. */
    class ResizeGrip : public juce::ResizableCornerComponent
    {
    public:
        ResizeGrip (VornEditor& editor, juce::ComponentBoundsConstrainer* constrainer);

        void paint (juce::Graphics& g) override;
        bool hitTest (int x, int y) override;

    private:
        VornEditor& owner;
    };

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;

    /** Gives the keyboard focus to the first control in reading order (or the last), as Tab (or Shift+Tab) does
        while nothing has the focus; whether there was one to take it. */
    bool focusFirstControl (bool first);

    /** The product lays its controls out in the part of `content` left between header and footer, in design
        coordinates. */
    virtual void layoutContent (juce::Rectangle<int> area) = 0;

    /** The settle step of a resize, run by the settle timer: waits for the mouse to be released, then snaps
        the window to the design aspect ratio once per size, or accepts the size when it is right or the host
        did not follow the last snap. */
    void settleResize();

    /** Run by the nudge timer after the parent changed size: when the host window disagrees with the editor's
        size by more than 2 px, announces the editor's size once more, once per host size. */
    void nudgeHostSize();

    /** Shows the Match flag on the Match chip and the matched gain in its label ("Match +1.5"). */
    void updateMatchChip();

    /** The widgets inside take display frames only while the window is really on screen: a host may hide the
        window (and JUCE keep sending frames to it) when the user closes it. */
    bool framesWanted() const noexcept override { return windowOnScreen; }

    /** Asks the windowing system whether the window can be seen, five times a second. */
    void checkWindowOnScreen();

    /** Resizes the window to the interface scale, clamped to 0.6..3; the design size for a scale that is not a
        number. A host that settles the window at another size has refused the scale (see below). */
    void setInterfaceScale (float scale);

    /** Whether the settings menu offers the interface scale: the window at that size fits the work area of the
        display it is on (any size fits while it is on none), and the host has not refused it. */
    bool offersInterfaceScale (float scale) const;

    /** The interface scales a host of this process kept the window from taking: the menu no longer offers them. */
    static std::vector<float>& refusedInterfaceScales();

    /** The user's skin choice: stores it in the UI settings and shows the skin that applies now. */
    void chooseSkin (Skin skin);

    /** The number of editors open in the process. */
    static int openEditorCount;

protected:
    /** Completes the sizing; the last call of the product editor's constructor. */
    void finishSetup();

    /** Replaces the source of the real-time mouse-button state (tests play a held button). */
    void setMouseButtons (MouseButtons& buttons) noexcept { mouseButtons = &buttons; }
    /** Replaces the windowing system's word on whether the window is on screen (tests play a hidden one). */
    void setWindowVisibility (WindowVisibility& visibility) noexcept { windowVisibility = &visibility; }

    VornProcessor& vornProcessor;
    const int defaultWidth, defaultHeight;
    Accent accent;
    std::shared_ptr<LookAndFeel> lookAndFeel;
    Content content;
    HeaderBar header;
    FooterBar footer;
    Constrainer constrainer;
    ToggleChip bypassChip, deltaChip, matchChip;
    compat::TimedCallback matchLabelTimer;

    /** The scale the content is drawn at, from the last resize. */
    float contentScale = 1.0f;
    int settledWidth = 0, settledHeight = 0;
    juce::Point<int> lastSnapped;
    bool syncParentAfterSnap = false;
    int previousRenderingEngine = -1;

    compat::TimedCallback settleTimer, nudgeTimer;
    juce::Point<int> lastSeenParentSize;

    /** The interface scale last asked for from the menu and the size it asked for, until a resize settles; 0 for
        none. */
    float requestedScale = 0.0f;
    juce::Point<int> requestedSize;

private:
    /** Lets the keyboard in while nothing has the focus. A key that no control takes ends at the window's
        top-level component: this listener sits there and answers Tab and Shift+Tab by focusing the first or
        the last control. Anything that does have the focus moves on by JUCE's own rule. */
    class KeyboardEntry : public juce::KeyListener
    {
    public:
        explicit KeyboardEntry (VornEditor& editor) : owner (editor) {}
        ~KeyboardEntry() override { attachTo (nullptr); }

        /** Listens to the keys that reach the component, and no longer to those of the one before. */
        void attachTo (juce::Component* topLevel);
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    private:
        VornEditor& owner;
        juce::Component::SafePointer<juce::Component> attached;

        JUCE_DECLARE_NON_COPYABLE (KeyboardEntry)
    };

    /** Applies the skin that applies now and hands the shared look-and-feel to the window and to JUCE. */
    void applyLook();
    /** Lets the header's settings menu reach the interface scale and the skin. */
    void connectHeader();
    void layoutFrame (juce::Rectangle<int> area);
    /** The window's size at an interface scale. */
    juce::Point<int> sizeAt (float scale) const;
    /** Once a resize asked for from the menu settles: remembers its scale as refused when the host kept the
        window at another size. */
    void noteRefusedScale();
    /** Part of the settle step: once per size, sets a window off the design aspect ratio to the design aspect
        at the scale of the dimension the resize changed more. True when it asked for a new size. */
    bool snapToDesignAspect();
    void switchToSoftwareRenderer();
    void setUpChips();

    MouseButtons* mouseButtons = &MouseButtons::system();
    KeyboardEntry keyboardEntry{ *this };
    WindowVisibility* windowVisibility = &WindowVisibility::system();
    bool windowOnScreen = true;
    compat::TimedCallback visibilityTimer{ [this]
                                           {
                                               checkWindowOnScreen();
                                           } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornEditor)
};

} // namespace vorn
