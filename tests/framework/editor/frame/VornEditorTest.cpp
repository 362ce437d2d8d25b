/*
 * Tests the shared editor frame on a test product. It covers the size the editor opens at from a
 * saved interface scale, and the layout of the header, footer, product area and footer chips. It
 * also checks how the chips drive the processor's flags, and how a host resize is drawn centred
 * and then snapped to the design aspect in timed settle steps. The remaining tests cover the host
 * size nudge, the resize constrainer, the shared look and feel's lifetime, keyboard focus, how
 * each skin draws, and the noise and power-icon art. FrameEditor opens the frame's protected
 * members to the tests. Most tests call settleResize and nudgeHostSize directly rather than
 * waiting on their timers.
 */
#include "framework/editor/frame/VornEditor.h"

#include "framework/editor/teska/RenderScale.h"
#include "framework/editor/frame/UiSettings.h"
#include "framework/processor/VornProcessor.h"
#include "support/InkMeasures.h"
#include "support/ScopedSkinState.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{

/** A mouse whose buttons the test holds and releases. */
struct HeldButtons : vorn::MouseButtons
{
    // Read through anyButtonDown; while true, settleResize postpones its step by another 180 ms
    // instead of snapping.
    bool down = false;
    bool anyButtonDown() const override { return down; }
};

/** A product with nothing in its area: the frame alone, with its insides open to the test. */
class FrameEditor : public vorn::VornEditor
{
public:
    // The default 820 x 620 design size is the one behind every expected size below, e.g. 1.25
    // gives 1025 x 775.
    explicit FrameEditor (vorn::VornProcessor& p, vorn::Accent accentToUse = {}, int designWidth = 820,
                          int designHeight = 620)
        : vorn::VornEditor (p, testing_support::TestProduct::productWord, accentToUse, designWidth, designHeight)
    {
        // Called here rather than in the base constructor, because only once FrameEditor is
        // constructed do virtual calls reach its layoutContent override; opening therefore counts
        // exactly one layout.
        finishSetup();
        // buttons is a member, already constructed before this body runs, so the editor can keep
        // referring to it for the editor's lifetime.
        setMouseButtons (buttons);
    }

    // Records instead of placing anything: tests compare productArea with the expected gap between
    // header and footer, and count layouts to see when a skin change re-lays the content.
    void layoutContent (juce::Rectangle<int> area) override
    {
        productArea = area;
        ++layouts;
    }

    /** Where the content lands in the editor. */
    juce::Rectangle<float> contentArea() const
    {
        // Maps the content's unscaled bounds through its transform. For example, an 820 x 620
        // design in a 1000 x 620 editor is shifted 90 px right, giving (90, 0, 820, 620).
        return content.getLocalBounds().toFloat().transformedBy (content.getTransform());
    }

    using vorn::VornEditor::bypassChip;
    using vorn::VornEditor::constrainer;
    using vorn::VornEditor::content;
    using vorn::VornEditor::deltaChip;
    using vorn::VornEditor::footer;
    using vorn::VornEditor::header;
    using vorn::VornEditor::lookAndFeel;
    using vorn::VornEditor::matchChip;
    using vorn::VornEditor::nudgeTimer;
    using vorn::VornEditor::previousRenderingEngine;
    using vorn::VornEditor::settleTimer;
    using vorn::VornEditor::syncParentAfterSnap;

    HeldButtons buttons;
    // The last area handed to layoutContent, in content coordinates.
    juce::Rectangle<int> productArea;
    // How many times layoutContent has run since construction.
    int layouts = 0;
};

/** Counts the size changes of a component, i.e. what a host hears of. */
struct ResizeCounter : juce::ComponentListener
{
    // Registers in the constructor and deregisters in the destructor, so the counter must not
    // outlive the component it watches.
    explicit ResizeCounter (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~ResizeCounter() override { component.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        // Moves are ignored; only changes of size are recorded, in the order they happen.
        if (wasResized)
            sizes.push_back ({ component.getWidth(), component.getHeight() });
    }

    juce::Component& component;
    std::vector<juce::Point<int>> sizes;
};

/** The frame on the test product, in the teska skin, forced as a product of the family may force it. */
struct VornEditorTest : ::testing::Test
{
    // Runs after skinState and processor are constructed but before any editor, so every editor in
    // a test opens in teska unless the test changes the override first.
    VornEditorTest() { vorn::skinOverride() = { (int) vorn::Skin::teska, true }; }

    testsupport::ScopedSkinState skinState;
    testing_support::TestProduct processor;
};

juce::Point<int> sizeOf (const juce::Component& c)
{
    return { c.getWidth(), c.getHeight() };
}

//==============================================================================
/** The ticks and the enabled state of the settings menu's interface sizes, as "75%:on" or "200%:off", with a "*"
    for the ticked one. */
juce::String interfaceSizes (vorn::HeaderBar& header)
{
    // Walks the top level of the settings menu for the "Interface size" submenu and writes each of
    // its entries as text, "*" if ticked, then ":on" or ":off". All entries are joined by single
    // spaces.
    juce::StringArray entries;
    const auto menu = header.createSettingsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Interface size" && it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator size (*it.getItem().subMenu); size.next();)
                entries.add (size.getItem().text + (size.getItem().isTicked ? "*" : "") + ":"
                             + (size.getItem().isEnabled ? "on" : "off"));
    return entries.joinIntoString (" ");
}

/** A host window whose frame cannot get narrower than its own toolbar: it keeps the editor at least 820 wide. */
struct NarrowRefusingHost : juce::Component
{
    // Any child made narrower than 820 is set straight back to 820 x 620, so a 75 % request (615 x
    // 465) never sticks.
    void childBoundsChanged (juce::Component* child) override
    {
        if (child->getWidth() < 820)
            child->setSize (820, 620);
    }
};

// A size the host keeps the window from taking is no longer offered, and the tick stays on the size the window has.
TEST_F (VornEditorTest, TheMenuGreysOutASizeTheHostRefused)
{
    // The refused scales are static and outlive any one editor, so they are cleared here and at
    // the end to keep other tests from seeing 75 % greyed out.
    vorn::VornEditor::refusedInterfaceScales().clear();
    NarrowRefusingHost host;
    host.setSize (820, 620);
    FrameEditor editor (processor);
    host.addAndMakeVisible (editor);
    editor.cachedRenderScale = 1.0f; // painted once, as any editor the user can reach the menu of

    EXPECT_EQ (interfaceSizes (editor.header), "75%:on 100%*:on 125%:on 150%:on 175%:on 200%:on");
    // Asks for 615 x 465; the host pushes the editor back to 820 x 620. The two settle steps let
    // the editor accept the host's size, after which 75 % is recorded as refused while the tick
    // stays on 100 %.
    editor.header.onInterfaceScale (0.75f);
    editor.settleResize();
    editor.settleResize();

    EXPECT_EQ (sizeOf (editor), juce::Point<int> (820, 620));
    EXPECT_EQ (interfaceSizes (editor.header), "75%:off 100%*:on 125%:on 150%:on 175%:on 200%:on");

    // A size the host gives stays offered.
    editor.header.onInterfaceScale (1.25f);
    // 1025 x 775 is wider than 820, so the host leaves it alone and one settle step is enough.
    editor.settleResize();
    EXPECT_EQ (interfaceSizes (editor.header), "75%:off 100%:on 125%*:on 150%:on 175%:on 200%:on");
    vorn::VornEditor::refusedInterfaceScales().clear();
}

// On screen, the menu offers only the sizes at which the window fits the work area of its display.
TEST_F (VornEditorTest, OnScreenTheMenuOffersOnlySizesThatFitTheDisplaysWorkArea)
{
    // Needs a real desktop window, since the offered sizes depend on the display's work area.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "a window needs an X display";

    vorn::VornEditor::refusedInterfaceScales().clear();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);

    // A design a little wider than the work area at 1.6 times its size: 150 % fits, 175 % and 200 % do not.
    const auto work = display->userArea;
    // At 150 % the design is 0.9375 of the work width, at 175 % 1.09375. For a 1920 wide work
    // area, the 1200 design is 1800 wide at 150 % but 2100 at 175 %.
    const auto designWidth = juce::roundToInt ((float) work.getWidth() / 1.6f);
    // Capped so that even at 200 % the height is 0.8 of the work area, which leaves the width as
    // the only side that can fail to fit.
    const auto designHeight = juce::jmin (designWidth, juce::roundToInt ((float) work.getHeight() / 2.5f));
    // Opening at 75 % puts the tick on the smallest entry and keeps the window itself small enough
    // to open.
    processor.setUiScale (0.75f);
    FrameEditor editor (processor, {}, designWidth, designHeight);
    editor.setTopLeftPosition (work.getPosition());
    editor.addToDesktop (0);

    EXPECT_EQ (interfaceSizes (editor.header), "75%*:on 100%:on 125%:on 150%:on 175%:off 200%:off");
    editor.removeFromDesktop();
}

TEST_F (VornEditorTest, OpensAtTheSavedInterfaceScaleWithinItsLimits)
{
    // Each saved scale with the editor size it must open at. 5.0 is clamped to 3 times the design
    // (2460 x 1860), 0.1 to 0.6 times (492 x 372), and NaN and infinity fall back to 1.0.
    const struct
    {
        float saved;
        juce::Point<int> size;
    } cases[] = {
        { 1.0f, { 820, 620 } },
        { 1.5f, { 1230, 930 } },
        { 5.0f, { 2460, 1860 } },
        { 0.1f, { 492, 372 } },
        { std::numeric_limits<float>::quiet_NaN(), { 820, 620 } },
        { std::numeric_limits<float>::infinity(), { 820, 620 } },
    };

    for (const auto& c : cases)
    {
        processor.setUiScale (c.saved);
        FrameEditor editor (processor);
        EXPECT_EQ (sizeOf (editor), c.size) << "saved scale " << c.saved;
        // Whatever the editor's size, the content stays at the design size and is scaled by its
        // transform, and it is laid out exactly once.
        EXPECT_EQ (sizeOf (editor.content), juce::Point<int> (820, 620));
        EXPECT_EQ (editor.layouts, 1);
    }
}

TEST_F (VornEditorTest, TheHeaderMenuScaleIsClampedAndSaved)
{
    FrameEditor editor (processor);

    // The settings menu's choice reaches the frame through the header.
    ASSERT_NE (editor.header.onInterfaceScale, nullptr);
    // 820 x 1.25 = 1025 and 620 x 1.25 = 775; the choice is also written to the processor so the
    // next editor opens at it.
    editor.header.onInterfaceScale (1.25f);
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1025, 775));
    EXPECT_FLOAT_EQ (processor.getUiScale(), 1.25f);

    // 9 is above the limit and is clamped to 3 times the design.
    editor.setInterfaceScale (9.0f);
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (2460, 1860));

    // NaN resets to 1.0, and 1.0 rather than NaN is what gets saved.
    editor.setInterfaceScale (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (820, 620));
    EXPECT_FLOAT_EQ (processor.getUiScale(), 1.0f);
}

TEST_F (VornEditorTest, LaysOutHeaderFooterAndProductArea)
{
    FrameEditor editor (processor);

    // The header is 52 px tall at the top and the footer 32 px at the bottom (620 − 32 = 588). The
    // product gets the 536 px between them.
    EXPECT_EQ (editor.header.getBounds(), juce::Rectangle<int> (0, 0, 820, 52));
    EXPECT_EQ (editor.footer.getBounds(), juce::Rectangle<int> (0, 588, 820, 32));
    EXPECT_EQ (editor.productArea, juce::Rectangle<int> (0, 52, 820, 536));
    // Teska raises no panel; compare the instrument skin below.
    EXPECT_TRUE (editor.content.panel.isEmpty());
    EXPECT_EQ (editor.header.getParentComponent(), &editor.content);
    EXPECT_EQ (editor.footer.getParentComponent(), &editor.content);
    // The header comes before the footer among the content's children.
    EXPECT_LT (editor.content.getIndexOfChildComponent (&editor.header),
               editor.content.getIndexOfChildComponent (&editor.footer));
    EXPECT_TRUE (editor.isOpaque());
    EXPECT_TRUE (editor.content.isOpaque());

    // The chips from the right edge in the order added: Bypass, Delta, Match.
    EXPECT_EQ (editor.bypassChip.getParentComponent(), &editor.footer);
    // Right-aligned with 8 px gaps: Bypass spans 716 to 812, Delta 624 to 708 and Match 512 to
    // 616.
    EXPECT_EQ (editor.bypassChip.getRight(), 820 - 8);
    EXPECT_EQ (editor.bypassChip.getWidth(), 96);
    EXPECT_EQ (editor.deltaChip.getRight(), editor.bypassChip.getX() - 8);
    EXPECT_EQ (editor.deltaChip.getWidth(), 84);
    EXPECT_EQ (editor.matchChip.getRight(), editor.deltaChip.getX() - 8);
    EXPECT_EQ (editor.matchChip.getWidth(), 104);
}

TEST_F (VornEditorTest, ChipsCarryTheirLabelsStylesAndHelp)
{
    FrameEditor editor (processor);

    const struct
    {
        // A reference to each chip, so the checks read the editor's own chips rather than copies.
        vorn::ToggleChip& chip;
        const char* label;
        const char* help;
    } chips[] = {
        { editor.bypassChip, "Bypass", "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)" },
        { editor.deltaChip, "Delta", "Delta: listen to what the effect adds or removes (wet minus dry)" },
        { editor.matchChip, "Match", "Match: level the effect to the input's loudness for a fair bypass A/B" },
    };

    for (const auto& c : chips)
    {
        EXPECT_EQ (c.chip.getLabel(), c.label);
        // The help text is kept both as the "vornHelp" property and as the accessibility
        // description.
        EXPECT_EQ (c.chip.getProperties()["vornHelp"].toString(), c.help);
        EXPECT_EQ (c.chip.getDescription(), c.help);
    }
    // Of the two chips checked, only Bypass has the danger style.
    EXPECT_TRUE (editor.bypassChip.hasDangerStyle());
    EXPECT_FALSE (editor.deltaChip.hasDangerStyle());
}

TEST_F (VornEditorTest, ChipActionsReachTheProcessor)
{
    FrameEditor editor (processor);
    auto* bypass = processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    editor.deltaChip.toggle();
    EXPECT_TRUE (processor.deltaEnabled.load());
    editor.deltaChip.toggle();
    EXPECT_FALSE (processor.deltaEnabled.load());

    // Turning Match on clears a pending equal-loudness bypass.
    processor.matchBypassActive = true;
    editor.matchChip.toggle();
    EXPECT_TRUE (processor.levelMatchEnabled.load());
    EXPECT_FALSE (processor.matchBypassActive);
    editor.matchChip.toggle();
    EXPECT_FALSE (processor.levelMatchEnabled.load());

    // A plain click writes the bypass parameter; Alt-click is the equal-loudness comparison.
    editor.bypassChip.toggle();
    // The bypass parameter counts as on from 0.5 upwards.
    EXPECT_GE (bypass->getValue(), 0.5f);
    EXPECT_TRUE (editor.bypassChip.isOn());
    editor.bypassChip.toggle();
    EXPECT_LT (bypass->getValue(), 0.5f);

    ASSERT_NE (editor.bypassChip.onAltClick, nullptr);
    // One Alt-click turns bypass and level match on together and shows Match as on; a second turns
    // both off.
    editor.bypassChip.onAltClick();
    EXPECT_GE (bypass->getValue(), 0.5f);
    EXPECT_TRUE (processor.levelMatchEnabled.load());
    EXPECT_TRUE (editor.matchChip.isOn());
    editor.bypassChip.onAltClick();
    EXPECT_LT (bypass->getValue(), 0.5f);
    EXPECT_FALSE (processor.levelMatchEnabled.load());
    EXPECT_FALSE (editor.matchChip.isOn());
}

TEST_F (VornEditorTest, ChipsOpenShowingTheProcessorFlags)
{
    // The flags are set before the editor opens, so the chips must read them at construction, with
    // their animators already aimed at fully on.
    processor.deltaEnabled = true;
    processor.levelMatchEnabled = true;
    FrameEditor editor (processor);

    EXPECT_TRUE (editor.deltaChip.isOn());
    EXPECT_EQ (editor.deltaChip.getOnAnimator().target, 1.0f);
    EXPECT_TRUE (editor.matchChip.isOn());
    EXPECT_EQ (editor.matchChip.getOnAnimator().target, 1.0f);
}

TEST_F (VornEditorTest, TheMatchLabelShowsTheGainInHalfDecibels)
{
    FrameEditor editor (processor);

    const struct
    {
        bool matching;
        float gainDb;
        const char* label;
    } cases[] = {
        { true, -0.26f, "Match -0.5" }, { true, 0.2f, "Match 0.0" },   { true, 1.26f, "Match +1.5" },
        { true, -0.2f, "Match 0.0" },   { true, 0.25f, "Match +0.5" }, { true, -12.0f, "Match -12.0" },
        { false, 1.26f, "Match" },
    };

    for (const auto& c : cases)
    {
        processor.levelMatchEnabled = c.matching;
        processor.levelMatchGainDb = c.gainDb;
        editor.updateMatchChip();
        EXPECT_EQ (editor.matchChip.getLabel(), c.label) << c.gainDb;
        EXPECT_EQ (editor.matchChip.isOn(), c.matching);
    }
}

//==============================================================================
struct HostResize : VornEditorTest
{
    // The editor sits inside a plain host component, which applies no limits of its own, starting
    // at the design size.
    HostResize()
    {
        host.setSize (820, 620);
        host.addAndMakeVisible (editor);
    }

    /** The host resizes its window and the editor with it. */
    void hostResizesTo (int w, int h)
    {
        // The host changes first and then sets the editor to the same bounds, as a host does when
        // the user drags its window.
        host.setSize (w, h);
        editor.setBounds (0, 0, w, h);
    }

    juce::Component host;
    // Declared after host, so the editor is destroyed before the host that holds it as a child.
    FrameEditor editor{ processor };
};

TEST_F (HostResize, DrawsTheDesignCentredAndSnapsToTheAspectOnceTheMouseIsUp)
{
    // A nonzero render scale lets the resize take the settle path. With 0 the editor only
    // rescales, as a later test shows.
    editor.cachedRenderScale = 1.0f;
    hostResizesTo (1000, 620);

    // The scale is min(1000 / 820, 620 / 620) = 1, so the design is centred with (1000 − 820) / 2
    // = 90 px on each side, and the saved scale stays 1.
    EXPECT_EQ (editor.contentArea(), juce::Rectangle<float> (90.0f, 0.0f, 820.0f, 620.0f));
    EXPECT_FLOAT_EQ (processor.getUiScale(), 1.0f);
    EXPECT_TRUE (editor.resizing);
    EXPECT_TRUE (editor.settleTimer.isTimerRunning());
    EXPECT_EQ (editor.settleTimer.getTimerInterval(), 180);
    // −1 shows that no rendering engine was switched and stored for the resize.
    EXPECT_EQ (editor.previousRenderingEngine, -1);

    // While a button is down the step waits another 180 ms.
    editor.buttons.down = true;
    editor.settleResize();
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1000, 620));
    EXPECT_TRUE (editor.settleTimer.isTimerRunning());
    EXPECT_EQ (editor.settleTimer.getTimerInterval(), 180);

    // The width changed more than the height: the width leads.
    editor.buttons.down = false;
    editor.settleResize();
    // The width changed by 180 px and the height by none. The height follows from the width: 1000
    // × 620 / 820 = 756.1, rounded to 756.
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1000, 756));
    // After the snap, the editor still has to check whether the host followed, so the settle timer
    // runs again.
    EXPECT_TRUE (editor.syncParentAfterSnap);
    EXPECT_TRUE (editor.settleTimer.isTimerRunning());
    EXPECT_TRUE (editor.resizing);

    // The host keeps its window at 1000 x 620: the editor takes that size back and keeps it.
    editor.settleResize();
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1000, 620));
    EXPECT_FALSE (editor.resizing);
    EXPECT_EQ (editor.contentArea(), juce::Rectangle<float> (90.0f, 0.0f, 820.0f, 620.0f));

    // A further step changes nothing, so the snap and take-back do not loop.
    editor.settleResize();
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1000, 620));
    EXPECT_FALSE (editor.resizing);
}

TEST_F (HostResize, AHostThatFollowsTheSnapEndsAtTheDesignAspect)
{
    editor.cachedRenderScale = 1.0f;
    hostResizesTo (1000, 620);
    editor.settleResize();
    ASSERT_EQ (sizeOf (editor), juce::Point<int> (1000, 756));

    // This time the host follows the snap, so the settle step accepts 1000 x 756. It saves 756 /
    // 620 ≈ 1.219 as the scale.
    host.setSize (1000, 756);
    editor.settleResize();
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1000, 756));
    EXPECT_FALSE (editor.resizing);
    EXPECT_NEAR (processor.getUiScale(), 756.0f / 620.0f, 1e-6f);
}

TEST_F (HostResize, TheHeightLeadsWhenItChangedMore)
{
    editor.cachedRenderScale = 1.0f;
    hostResizesTo (830, 900);
    // Before settling, the scale is min(830 / 820, 900 / 620) ≈ 1.012, so the width fills the
    // editor.
    EXPECT_NEAR (editor.contentArea().getWidth(), 830.0f, 0.01f);

    editor.settleResize();
    // The height changed by 280 px against the width's 10, so the width follows: 900 × 820 / 620 =
    // 1190.3, rounded to 1190.
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1190, 900));
}

TEST_F (HostResize, ASizeCloseToTheAspectSettlesWithoutASnap)
{
    editor.cachedRenderScale = 1.0f;

    // 1000 x 757 is 0.12 % off the design aspect, 1003 x 756 0.31 %.
    for (const auto size : { juce::Point<int> (1000, 757), juce::Point<int> (1003, 756) })
    {
        hostResizesTo (size.x, size.y);
        ASSERT_TRUE (editor.settleTimer.isTimerRunning());
        editor.settleResize();
        EXPECT_EQ (sizeOf (editor), size);
        EXPECT_FALSE (editor.resizing);
        EXPECT_FALSE (editor.syncParentAfterSnap);
    }
}

TEST_F (HostResize, BeforeARenderScaleIsCachedAResizeOnlyRescales)
{
    // A freshly opened editor has cached no render scale yet.
    ASSERT_EQ (editor.cachedRenderScale, 0.0f);
    hostResizesTo (1000, 620);

    EXPECT_EQ (editor.contentArea(), juce::Rectangle<float> (90.0f, 0.0f, 820.0f, 620.0f));
    EXPECT_FALSE (editor.resizing);
    EXPECT_FALSE (editor.settleTimer.isTimerRunning());
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1000, 620));
}

TEST_F (HostResize, AnImageCacheOfTheContentCachesTheRenderScale)
{
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    // The 2x transform stands for an image cache drawing the content at twice the size.
    g.addTransform (juce::AffineTransform::scale (2.0f));

    // With the chip inside the editor, the scale read from the context is also stored on the
    // editor, enough for later resizes to take the settle path.
    EXPECT_EQ (vorn::teska::renderScaleFor (g, editor.bypassChip, 1.0f, 3.0f), 2.0f);
    EXPECT_EQ (editor.cachedRenderScale, 2.0f);

    hostResizesTo (1000, 620);
    EXPECT_TRUE (editor.resizing);
}

TEST_F (HostResize, TheSettleTimerFiresOnTheMessageLoop)
{
    editor.cachedRenderScale = 1.0f;
    hostResizesTo (1000, 620);

    // 180 ms for the snap, 180 ms more to take the host's size back.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (450);
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1000, 620));
    EXPECT_FALSE (editor.resizing);
}

TEST_F (HostResize, TheHostHearsTheSizeAgainOncePerHostSize)
{
    ResizeCounter counter (editor);

    // The editor stays at 820 x 620 while the host grows to 830 x 640; the size difference starts
    // a 250 ms nudge timer.
    host.setSize (830, 640);
    EXPECT_TRUE (editor.nudgeTimer.isTimerRunning());
    EXPECT_EQ (editor.nudgeTimer.getTimerInterval(), 250);

    // The nudge grows the editor by one pixel of height and returns it, so the host hears two size
    // changes. It then stops the timer.
    editor.nudgeHostSize();
    EXPECT_FALSE (editor.nudgeTimer.isTimerRunning());
    ASSERT_EQ (counter.sizes.size(), 2u);
    EXPECT_EQ (counter.sizes[0], juce::Point<int> (820, 621));
    EXPECT_EQ (counter.sizes[1], juce::Point<int> (820, 620));

    // Not again for the same host size.
    editor.nudgeHostSize();
    EXPECT_EQ (counter.sizes.size(), 2u);

    // Within 2 px the sizes agree.
    host.setSize (822, 618);
    editor.nudgeHostSize();
    EXPECT_EQ (counter.sizes.size(), 2u);

    // Nothing while a resize is under way.
    host.setSize (900, 700);
    editor.resizing = true;
    editor.nudgeHostSize();
    EXPECT_EQ (counter.sizes.size(), 2u);

    editor.resizing = false;
    editor.nudgeHostSize();
    // Once the resize ends, the 900 x 700 host size draws its own pair of sizes.
    EXPECT_EQ (counter.sizes.size(), 4u);
}

TEST_F (VornEditorTest, TheConstrainerKeepsTheAspectOnlyForTheCornerDrag)
{
    FrameEditor editor (processor);
    auto& constrainer = editor.constrainer;
    // The limits are 0.6 and 3 times the design size.
    EXPECT_EQ (constrainer.getMinimumWidth(), 492);
    EXPECT_EQ (constrainer.getMinimumHeight(), 372);
    EXPECT_EQ (constrainer.getMaximumWidth(), 2460);
    EXPECT_EQ (constrainer.getMaximumHeight(), 1860);
    EXPECT_NE (editor.resizableCorner, nullptr);
    EXPECT_TRUE (editor.isResizable());

    const juce::Rectangle<int> previous (0, 0, 820, 620), limits (0, 0, 5000, 5000);

    juce::Rectangle<int> hostBounds (0, 0, 1000, 620);
    // Without a corner drag, a host size off the design aspect passes unchanged even though the
    // aspect ratio is set.
    constrainer.checkBounds (hostBounds, previous, limits, false, false, true, true);
    EXPECT_EQ (hostBounds, juce::Rectangle<int> (0, 0, 1000, 620));
    EXPECT_DOUBLE_EQ (constrainer.getFixedAspectRatio(), 820.0 / 620.0);

    juce::Rectangle<int> tooSmall (0, 0, 100, 100);
    // The minimum size is still enforced.
    constrainer.checkBounds (tooSmall, previous, limits, false, false, true, true);
    EXPECT_EQ (tooSmall, juce::Rectangle<int> (0, 0, 492, 372));

    // Only when the corner is being dragged does the constrainer keep the design aspect.
    constrainer.isCornerDrag = []
    {
        return true;
    };
    juce::Rectangle<int> dragBounds (0, 0, 1000, 620);
    constrainer.checkBounds (dragBounds, previous, limits, false, false, true, true);
    EXPECT_NEAR ((double) dragBounds.getWidth() / dragBounds.getHeight(), 820.0 / 620.0, 0.01);
}

//==============================================================================
TEST_F (VornEditorTest, EditorsShareTheLookAndFeelAndTheLastOneClearsTheDefault)
{
    // Both editors hold one shared look and feel, which is also installed as the default.
    // openEditorCount is static and counts open editors.
    auto first = std::make_unique<FrameEditor> (processor);
    auto second = std::make_unique<FrameEditor> (processor);
    EXPECT_EQ (first->lookAndFeel, second->lookAndFeel);
    EXPECT_EQ (&first->getLookAndFeel(), first->lookAndFeel.get());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first->lookAndFeel.get());
    EXPECT_EQ (vorn::VornEditor::openEditorCount, 2);

    std::weak_ptr<vorn::LookAndFeel> shared = first->lookAndFeel;
    // The surviving editor keeps the shared object alive and still installed as the default.
    first.reset();
    EXPECT_FALSE (shared.expired());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared.lock().get());
    EXPECT_EQ (vorn::VornEditor::openEditorCount, 1);

    // After the last editor closes, the object is freed and the default is no longer one of its
    // kind.
    second.reset();
    EXPECT_TRUE (shared.expired());
    EXPECT_EQ (dynamic_cast<vorn::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_EQ (vorn::VornEditor::openEditorCount, 0);
}

TEST_F (VornEditorTest, OpeningFocusesNoControl)
{
    FrameEditor editor (processor);
    vorn::NoDefaultFocusTraverser traverser;
    // The traverser names no component for default focus, so nothing is focused on opening.
    EXPECT_EQ (traverser.getDefaultComponent (&editor), nullptr);
    EXPECT_NE (dynamic_cast<vorn::NoDefaultFocusTraverser*> (editor.createKeyboardFocusTraverser().get()), nullptr);
    EXPECT_TRUE (editor.isKeyboardFocusContainer());

    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the window part needs an X display";

    // The editor gives up wanting focus itself, so the focus grab below could only land on a child
    // if the traverser offered one.
    editor.setWantsKeyboardFocus (false);
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.toFront (true);
    editor.grabKeyboardFocus();
    // Gives the message loop time to deliver focus changes before checking.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    for (auto* chip : { &editor.bypassChip, &editor.deltaChip, &editor.matchChip })
        EXPECT_FALSE (chip->hasKeyboardFocus (true));
    EXPECT_FALSE (editor.footer.hasKeyboardFocus (true));
    EXPECT_FALSE (editor.header.hasKeyboardFocus (true));
    editor.removeFromDesktop();
}

TEST_F (VornEditorTest, AResizeOnScreenLeavesTheOnlyRendererAlone)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "a window needs an X display";

    FrameEditor editor (processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // The engine in use before the resize, compared after each step.
    const auto engine = peer->getCurrentRenderingEngine();

    editor.cachedRenderScale = 1.0f;
    editor.setSize (1000, 620);
    EXPECT_TRUE (editor.resizing);
    // The resize stores no previous engine and leaves the current one as it was, through the
    // settle steps as well.
    EXPECT_EQ (editor.previousRenderingEngine, -1);
    EXPECT_EQ (peer->getCurrentRenderingEngine(), engine);

    editor.settleResize();
    editor.settleResize();
    EXPECT_FALSE (editor.resizing);
    EXPECT_EQ (peer->getCurrentRenderingEngine(), engine);
    editor.removeFromDesktop();
}

//==============================================================================
TEST_F (VornEditorTest, TheTeskaFrameIsInkInsideAndOut)
{
    FrameEditor editor (processor);
    // At 1000 x 620 the design leaves 90 px margins: (40, 300) and (960, 10) fall in them, and
    // (500, 300) falls in the content.
    editor.setSize (1000, 620);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());

    // The margins (the editor's own background) and the content's background.
    for (const auto point : { juce::Point<int> (40, 300), juce::Point<int> (960, 10), juce::Point<int> (500, 300) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), vorn::teska::ink) << point.toString();
}

TEST_F (VornEditorTest, AStateWithAHundredThousandCharacterNameOpensShowingItShortened)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    // The name is written straight into the saved state, bypassing any editing limits, and then
    // loaded.
    xml->setAttribute ("presetName", juce::String::repeatedString ("n", 100000));
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    FrameEditor editor (processor);
    auto& field = editor.header.getPresetField();
    // Measured, drawn and compared on every repaint and poll: never longer than a preset's name can be.
    ASSERT_EQ (field.displayedName, juce::String::repeatedString ("n", 255));

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_TRUE (image.isValid());
    // The name is stored cut to 255 characters, and the field then fits it to its width ending in
    // an ellipsis.
    EXPECT_TRUE (field.fittedName (field.textAreaWidth()).endsWith ("n..."));
}

TEST_F (VornEditorTest, TheStudioBackgroundRunsFromWindowToInsetWithGrain)
{
    vorn::skinOverride() = { (int) vorn::Skin::studio, true };
    // Two accent colours; the primary one tints the glow checked below.
    FrameEditor editor (processor, { juce::Colour (0xffff9a3c), juce::Colour (0xffff3d6e), {}, {} });
    const auto& palette = vorn::currentPalette();
    ASSERT_EQ (palette.skin, (int) vorn::Skin::studio);

    const auto image = editor.content.createComponentSnapshot (editor.content.getLocalBounds());
    // Away from both glows the gradient shows, with the noise on top of it (at most 6/255 of white).
    EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (600, 1), palette[vorn::Palette::window], 8));
    EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (300, 618), palette[vorn::Palette::inset], 8));

    // The primary glow brightens the top left towards the accent: below the header, which covers its centre.
    const auto glow = image.getPixelAt (148, 80);
    const auto plain = image.getPixelAt (700, 80);
    EXPECT_GT (glow.getRed(), plain.getRed() + 10);

    // The grain: neighbouring pixels of one row differ.
    int changes = 0;
    // 99 neighbouring pairs along one row; more than 20 must differ, which a smooth gradient alone
    // would not give.
    for (int x = 401; x < 500; ++x)
        changes += image.getPixelAt (x, 300) != image.getPixelAt (x - 1, 300) ? 1 : 0;
    EXPECT_GT (changes, 20);
}

TEST_F (VornEditorTest, TheInstrumentFrameRaisesAPanel)
{
    vorn::skinOverride() = { (int) vorn::Skin::instrument, true };
    FrameEditor editor (processor);
    const auto& palette = vorn::currentPalette();
    ASSERT_EQ (palette.skin, (int) vorn::Skin::instrument);

    // The panel is inset 12 px at the sides, 10 at the top and 16 at the bottom. The footer and
    // product area sit 14 px further in, and the product area runs from 66 down to the footer at
    // 568.
    EXPECT_EQ (editor.content.panel, juce::Rectangle<float> (12.0f, 10.0f, 796.0f, 594.0f));
    EXPECT_EQ (editor.footer.getBounds(), juce::Rectangle<int> (26, 568, 768, 32));
    EXPECT_EQ (editor.productArea, juce::Rectangle<int> (26, 66, 768, 502));

    const auto image = editor.content.createComponentSnapshot (editor.content.getLocalBounds());
    // x = 4 is outside the panel, x = 400 inside it.
    EXPECT_EQ (image.getPixelAt (4, 300), palette[vorn::Palette::frame]);
    EXPECT_EQ (image.getPixelAt (400, 300), palette[vorn::Palette::widget]);
    // Below the panel, its darker lip.
    EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (400, 607), palette[vorn::Palette::inset], 2));
    // The highlight along the top edge.
    EXPECT_GT (image.getPixelAt (400, 11).getBrightness(), palette[vorn::Palette::widget].getBrightness());
}

TEST_F (VornEditorTest, ASkinChoiceIsStoredAndReframesTheContent)
{
    // The settings file is opened once per process: only a process that opens it here, in a folder of the
    // test's own, may write it.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quarn-ui-settings", {}, false);
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    const auto settingsFile = vorn::uiSettings().getFile();
    previous.isEmpty() ? unsetenv ("XDG_CONFIG_HOME") : setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
    // If an earlier test opened the settings, they live elsewhere, and writing them here would
    // touch a real file.
    if (! settingsFile.isAChildOf (folder))
        GTEST_SKIP() << "the settings were opened before this test";

    // What a new process would read from the disk.
    const auto storedSkin = [&]
    {
        // Builds a new PropertiesFile each time, so the value comes from the disk rather than from
        // the open settings.
        return juce::PropertiesFile (settingsFile, vorn::AppDataFolder::settingsFileOptions()).getValue ("skin");
    };

    // Unforced, so a choice in the menu may replace it.
    vorn::skinOverride() = { (int) vorn::Skin::instrument, false };
    FrameEditor editor (processor);
    ASSERT_EQ (vorn::currentPalette().skin, (int) vorn::Skin::instrument);
    EXPECT_FALSE (editor.content.panel.isEmpty());

    ASSERT_NE (editor.header.onSkinChosen, nullptr);
    editor.header.onSkinChosen (vorn::Skin::studio);
    EXPECT_EQ (vorn::currentPalette().skin, (int) vorn::Skin::studio);
    // Leaving instrument drops the panel and lays the content out again, for the second layout
    // since opening.
    EXPECT_TRUE (editor.content.panel.isEmpty());
    EXPECT_EQ (editor.productArea, juce::Rectangle<int> (0, 52, 820, 536));
    EXPECT_EQ (editor.layouts, 2);
    // The studio skin is stored under the word "dark".
    EXPECT_EQ (storedSkin(), "dark");

    editor.chooseSkin (vorn::Skin::instrument);
    EXPECT_EQ (vorn::currentPalette().skin, (int) vorn::Skin::instrument);
    EXPECT_EQ (editor.productArea, juce::Rectangle<int> (26, 66, 768, 502));
    EXPECT_EQ (storedSkin(), "instrument");

    // A forced skin still wins over the choice.
    vorn::skinOverride() = { (int) vorn::Skin::teska, true };
    // With the override forced, the choice is stored but the palette stays teska.
    editor.chooseSkin (vorn::Skin::studio);
    EXPECT_EQ (vorn::currentPalette().skin, (int) vorn::Skin::teska);

    folder.deleteRecursively();
}

//==============================================================================
TEST (VornEditorArt, TheNoiseTileIsFaintFixedGrain)
{
    const auto a = vorn::makeNoiseTexture (128);
    // Two separate calls must give identical pixels, so the grain is the same on every paint.
    const auto b = vorn::makeNoiseTexture (128);
    ASSERT_EQ (a.getWidth(), 128);
    ASSERT_EQ (a.getHeight(), 128);
    EXPECT_TRUE (testsupport::samePixels (a, b));

    int counts[256] = {};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ++counts[a.getPixelAt (x, y).getAlpha()];

    // Each alpha from 0 to 6 must cover more than 1170 pixels, half of an even share of the 16384,
    // and no pixel may reach alpha 7.
    for (int alpha = 0; alpha < 7; ++alpha)
        EXPECT_GT (counts[alpha], 128 * 128 / 7 / 2) << alpha;
    int above = 0;
    for (int alpha = 7; alpha < 256; ++alpha)
        above += counts[alpha];
    EXPECT_EQ (above, 0);
}

TEST (VornEditorArt, ThePowerIconIsARingOpenAtTheTopWithAStroke)
{
    const auto icon = vorn::makePowerIcon();
    const auto bounds = icon.getBounds();
    // The icon spans 4.5 to 19.5 across and 3.5 to 20.5 down.
    EXPECT_NEAR (bounds.getX(), 4.5f, 0.05f);
    EXPECT_NEAR (bounds.getRight(), 19.5f, 0.05f);
    EXPECT_NEAR (bounds.getY(), 3.5f, 0.05f);
    EXPECT_NEAR (bounds.getBottom(), 20.5f, 0.05f);

    // The ring passes below the centre and leaves the top open, where only the stroke is.
    const auto stroke = [&] (float x, float y)
    {
        // Builds the 1 px stroked outline of the icon, so containment means a point lies on a
        // drawn line.
        juce::Path outline;
        juce::PathStrokeType (1.0f).createStrokedPath (outline, icon);
        return outline.contains (x, y);
    };
    // The bottom of the ring, its left side, the vertical stroke above the centre, and last a
    // point in the gap at the top, which must stay empty.
    EXPECT_TRUE (stroke (12.0f, 20.5f));
    EXPECT_TRUE (stroke (4.5f, 13.0f));
    EXPECT_TRUE (stroke (12.0f, 8.0f));
    EXPECT_FALSE (stroke (10.0f, 5.6f));
}

} // namespace
