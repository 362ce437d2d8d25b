/*
 * Tests the preset header bar: where its pieces sit at each width, what it paints, its help texts,
 * the A/B chips, the undo and redo buttons, the settings menu, where the preset browser opens, the
 * save and rename prompts, and how long names are fitted. Shorter tests at the end check the
 * product tables and the header icons. The fixture builds a test product over temporary preset
 * folders and an 820 by 52 header in the forced teska skin. Change messages reach the header only
 * when deliver runs, and settle also runs the message loop for posted clicks, modal results and
 * deferred deletions. Each test therefore acts, delivers or settles, and only then checks. Prompt
 * tests need an X display and show the header in a window on the desktop.
 */
#include "framework/editor/frame/HeaderBar.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/frame/HeaderIcons.h"
#include "framework/editor/controls/HelpText.h"
#include "framework/editor/frame/PresetBrowser.h"
#include "framework/editor/frame/ProductTables.h"
#include "framework/editor/teska/TeskaFinish.h"
#include "support/InkMeasures.h"
#include "support/MenuOutline.h"
#include "support/MouseEvents.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

namespace
{
using Header = vorn::HeaderBar;

using testing_support::TestProduct;

/** The test product over temporary preset folders and its header, in the teska skin, forced as a product of
    the family may force it. Change messages are delivered by hand (deliver), so a test sees exactly what
    each one does. */
class HeaderBarTest : public ::testing::Test
{
protected:
    // The skin is forced and applied before the header is built, so its children are sized in
    // teska from the start.
    HeaderBarTest()
    {
        // With the forced flag set, the settings menu has no Skin submenu. The menu test below
        // sees only the product's own items and the SkinMenuTicks cases clear the flag to get the
        // submenu.
        vorn::skinOverride() = { (int) vorn::Skin::teska, true };
        vorn::Accent accent;
        vorn::applySkin (vorn::Skin::teska, accent);
        // The header keeps a reference to the processor built in the member initialisers, so the
        // processor must outlive it. The destructor ensures this by resetting the header first.
        header = std::make_unique<Header> (*processor, TestProduct::productWord);
        // Every 820 px layout case and the pixel checks below assume this size unless a test sets
        // other bounds.
        header->setBounds (0, 0, 820, 52);
    }

    // The header goes first and the loop then runs, so its deferred deletions and posted results
    // run while the processor and preset folders still exist. The members are then destroyed in
    // reverse order, which leaves the skin state for last.
    ~HeaderBarTest() override
    {
        header.reset();
        settle();
    }

    // Each source queues its change messages until asked. Dispatching all three lets the header
    // react to preset, undo and A/B changes at a point the test chooses.
    void deliver()
    {
        processor->presetManager.dispatchPendingMessages();
        processor->undoManager.dispatchPendingMessages();
        processor->abCompare.dispatchPendingMessages();
    }

    /** Runs the message loop briefly: posted button clicks, modal results and deferred deletions. */
    void settle()
    {
        // Three short rounds of 10 ms each. The final deliver passes on any change messages that
        // the handlers run in the loop have queued.
        for (int i = 0; i < 3; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        deliver();
    }

    // Looks the parameter up by its id in the processor's value tree state.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor->valueTreeState.getParameter (id);
    }

    /** One edit as a knob makes it: a gesture around the change, so it becomes an undo step. */
    void edit (const juce::String& id, float normalised)
    {
        // Begin, set and end make one gesture, which the undo manager records as one step. A bare
        // setValueNotifyingHost, as used elsewhere, leaves no undo step and sends no change
        // message.
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }

    // Only a mouseUp is sent, at the centre in the target's own coordinates. The tests rely on the
    // release alone to trigger a child's action.
    static void release (juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        target.mouseUp (testsupport::mouseEventOn (target, centre));
    }

    // The preset field acts on the press, so a mouseDown near its top-left corner opens or closes
    // the browser.
    void pressField()
    {
        auto& field = header->getPresetField();
        field.mouseDown (testsupport::mouseEventOn (field, { 5.0f, 5.0f }));
    }

    // Declared first, so it is destroyed last and puts the skin back after the header and
    // processor are gone.
    testsupport::ScopedSkinState skinState;
    // Built before the processor, so the processor's preset manager starts over the temporary
    // folders named after the product word.
    testsupport::TemporaryPresetPlatform platform{ TestProduct::productWord };
    // Created in the initialiser; the header is created later in the constructor body from this
    // object.
    std::unique_ptr<TestProduct> processor = std::make_unique<TestProduct>();
    std::unique_ptr<Header> header;
};

//==============================================================================
struct LayoutCase
{
    // Header width in pixels; the height is always 52.
    int width;
    // One of the names boundsOf knows: "brand" or a child's key in its table.
    const char* child;
    // Bounds in header coordinates, as x, y, width, height.
    juce::Rectangle<int> expected;
};

class HeaderLayout : public HeaderBarTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// The brand block is an area of the header, not a component, so it comes from getBrandArea. An
// unknown name records a failure and returns an empty rectangle, so the comparison fails as well.
juce::Rectangle<int> boundsOf (Header& header, const juce::String& child)
{
    if (child == "brand")
        return header.getBrandArea();

    const std::pair<const char*, juce::Component*> children[] = {
        { "settings", &header.getSettingsButton() },
        { "copy", &header.getCopyButton() },
        { "chipB", &header.getChipB() },
        { "chipA", &header.getChipA() },
        { "redo", &header.getRedoButton() },
        { "undo", &header.getUndoButton() },
        { "previous", &header.getPreviousButton() },
        { "field", &header.getPresetField() },
        { "next", &header.getNextButton() },
        { "save", &header.getSaveButton() },
    };

    // A linear search by name. The table order has no effect on the result.
    for (const auto& [name, component] : children)
        if (child == name)
            return component->getBounds();

    ADD_FAILURE() << "no child " << child;
    return {};
}

// At 300 px the 330 px preset group stays centred and starts at (300 - 330) / 2 = -15. The field
// is then at -15 + 32 = 17, save at -15 + 302 = 287, and the settings button shrinks to nothing at
// 288. At 400 px the group starts at 35 and the brand ends 8 short at 12 + 15 = 27. The right-hand
// group keeps settings and copy whole and squeezes the chips and undo/redo to 2 or 0 px at 312.
TEST_P (HeaderLayout, PlacesEachPieceWhereTheLayoutPutsIt)
{
    const auto& c = GetParam();
    // Each case resizes the header built at 820 px, so the layout must follow any resize, not just
    // the first one.
    header->setBounds (0, 0, c.width, 52);
    EXPECT_EQ (boundsOf (*header, c.child), c.expected) << c.width << " px: " << c.child;
}

// At 820 px the preset group runs from previous at 245 to save ending at 575: 330 px whose centre,
// 410, is the header's centre. The field follows previous after a 4 px gap at 277, next follows
// the field's end at 515 after another 4 px, and save sits right after next. The brand starts 12
// px in and is 225 wide, ending at 237, 8 short of 245. At 1200 px it stops at 300 wide although
// the group starts at 435.
INSTANTIATE_TEST_SUITE_P (
    Widths, HeaderLayout,
    ::testing::Values ( // The brand block ends 8 px short of the preset group.
        LayoutCase{ 820, "brand", { 12, 8, 225, 34 } }, LayoutCase{ 820, "settings", { 778, 8, 30, 34 } },
        LayoutCase{ 820, "copy", { 738, 8, 28, 34 } }, LayoutCase{ 820, "chipB", { 704, 11, 30, 28 } },
        LayoutCase{ 820, "chipA", { 670, 11, 30, 28 } }, LayoutCase{ 820, "redo", { 626, 8, 28, 34 } },
        LayoutCase{ 820, "undo", { 596, 8, 28, 34 } }, LayoutCase{ 820, "previous", { 245, 8, 28, 34 } },
        LayoutCase{ 1200, "brand", { 12, 8, 300, 34 } }, LayoutCase{ 820, "field", { 277, 8, 238, 34 } },
        LayoutCase{ 820, "next", { 519, 8, 28, 34 } }, LayoutCase{ 820, "save", { 547, 8, 28, 34 } },
        // 400 px: the right-hand group is left 76 px.
        LayoutCase{ 400, "brand", { 12, 8, 15, 34 } }, LayoutCase{ 400, "settings", { 358, 8, 30, 34 } },
        LayoutCase{ 400, "copy", { 318, 8, 28, 34 } }, LayoutCase{ 400, "chipB", { 312, 11, 2, 28 } },
        LayoutCase{ 400, "chipA", { 312, 11, 0, 28 } }, LayoutCase{ 400, "redo", { 312, 8, 0, 34 } },
        LayoutCase{ 400, "undo", { 312, 8, 0, 34 } },
        // 300 px: the preset group stays centred and starts left of the header.
        LayoutCase{ 300, "brand", { 12, 8, 0, 34 } }, LayoutCase{ 300, "previous", { -15, 8, 28, 34 } },
        LayoutCase{ 300, "field", { 17, 8, 238, 34 } }, LayoutCase{ 300, "save", { 287, 8, 28, 34 } },
        LayoutCase{ 300, "settings", { 288, 8, 0, 34 } }),
    [] (const auto& testInfo)
    { return testInfo.param.child + std::string ("At") + std::to_string (testInfo.param.width); });

// Whatever the width, the maker's names stop short of the preset group's frame: the columns just left of it
// hold nothing but the header's ink.
TEST_F (HeaderBarTest, TheBrandBlockStaysClearOfThePresetGroupAtEveryWidth)
{
    // Widths from wide down to where the preset group nearly reaches the left edge. At 360 px the
    // group starts at (360 - 330) / 2 = 15.
    for (const auto width : { 1200, 900, 820, 760, 700, 640, 580, 520, 460, 400, 360 })
    {
        SCOPED_TRACE (width);
        header->setBounds (0, 0, width, 52);
        // The header alone at scale 1, so image columns are header pixels.
        const auto image = header->createComponentSnapshot (header->getLocalBounds(), true, 1.0f);
        const auto groupLeft = header->getPreviousButton().getX();
        // The checked strip is the 4 columns left of the group, clamped into the image: at 820 px
        // columns 241 to 244, at 360 px columns 11 to 14.
        const auto clearFrom = juce::jlimit (0, width, groupLeft - 4);

        // Scans leftward from the strip for the first column with any non-ink pixel in the rows
        // checked. Rows 0 and the last two are skipped, and the bottom line is drawn in them (at y
        // 51 of 52, as a later test shows). The result is -1 when all columns are ink.
        const auto lastBrandColumn = [&]
        {
            for (int x = clearFrom - 1; x >= 0; --x)
                for (int y = 1; y < image.getHeight() - 2; ++y)
                    if (image.getPixelAt (x, y) != vorn::teska::ink)
                        return x;
            return -1;
        }();

        // ASSERT ends this width's loop at the first stray pixel, so one bad column gives one
        // message instead of dozens.
        for (int x = clearFrom; x < juce::jmin (groupLeft, width); ++x)
            for (int y = 1; y < image.getHeight() - 2; ++y)
                ASSERT_EQ (image.getPixelAt (x, y), vorn::teska::ink) << "at " << x << ", " << y;

        // Where there is room for it, the block is still drawn, the names right of the wordmark included.
        if (clearFrom > 200)
        {
            // Only where the strip starts past column 200 (820 px gives 241) must the brand still
            // reach past column 150, where the names right of the wordmark are drawn.
            EXPECT_GT (lastBrandColumn, 150);
        }
    }
}

// The instrument skin's frame leaves the header 768 px: the preset group, centred, would put the save button over the
// undo button. It moves left instead, ending a gap short of the undo button, and the brand block keeps clear of it.
// A skin chosen while the header shows lays it out again in that skin.
TEST_F (HeaderBarTest, InTheInstrumentSkinTheSaveButtonStaysClearOfTheUndoButton)
{
    // Applying a skin changes only the look. sendLookAndFeelChange is what makes the header lay
    // itself out again in it.
    vorn::Accent accent;
    vorn::applySkin (vorn::Skin::instrument, accent);
    header->sendLookAndFeelChange();
    // Sized after the skin change, so this layout is the instrument one.
    header->setBounds (0, 0, 768, 52);

    // Centred like teska, the group would start at (768 - 330) / 2 = 219 and put save at 521 to
    // 549, over undo at 524.
    const auto save = header->getSaveButton().getBounds(), undo = header->getUndoButton().getBounds();
    // 524 is 244 px from the right edge, against 224 at 820 in teska: the two chips are 40 px wide
    // here instead of 30.
    EXPECT_EQ (undo, juce::Rectangle<int> (524, 8, 28, 34)) << "the right-hand buttons keep their place";
    // A gap of at least 8 px, so save must end by 516.
    EXPECT_LE (save.getRight() + 8, undo.getX()) << "save " << save.toString() << ", undo " << undo.toString();
    EXPECT_LE (header->getBrandArea().getRight() + 8, header->getPreviousButton().getX());
    // Previous's 28 px plus a 4 px gap, as in teska, so moving the group left keeps its inner
    // spacing.
    EXPECT_EQ (header->getPresetField().getX() - header->getPreviousButton().getX(), 32);

    EXPECT_EQ (header->getChipA().getWidth(), 40);

    // Back in the teska skin, at the same size, the chips take the teska width at once.
    vorn::applySkin (vorn::Skin::teska, accent);
    header->sendLookAndFeelChange();
    // No new bounds were set, so the look-and-feel change alone re-lays out the chips at their
    // teska width.
    EXPECT_EQ (header->getChipA().getWidth(), 30);
}

TEST_F (HeaderBarTest, AVerySmallHeaderGivesNothingANegativeSizeAndPaints)
{
    // An empty header, one smaller than any piece, and one smaller than the margins.
    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (20, 10), juce::Point<int> (60, 20) })
    {
        header->setBounds (0, 0, size.x, size.y);

        for (auto* child : header->getChildren())
            EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << size.toString();

        EXPECT_GE (header->getBrandArea().getWidth(), 0);
        EXPECT_GE (header->getBrandArea().getHeight(), 0);

        // The 0 by 0 header has empty bounds and is not painted; the others must paint without
        // failing.
        if (! header->getBounds().isEmpty())
            testsupport::paintedImage (size.x, size.y,
                                       [this] (juce::Graphics& g) { header->paintEntireComponent (g, false); });
    }
}

//==============================================================================
TEST_F (HeaderBarTest, ChildrenCarryTheirHelpTexts)
{
    // The same text reaches both the help-text lookup and the component description, which screen
    // readers use.
    EXPECT_EQ (vorn::findHelpText (&header->getPresetField()),
               "Presets: click to browse and search; * = edited (Revert in the panel)");
    EXPECT_EQ (header->getPresetField().getDescription(),
               "Presets: click to browse and search; * = edited (Revert in the panel)");
    EXPECT_EQ (vorn::findHelpText (&header->getChipA()), "A/B: switch between two settings to compare them");
    EXPECT_EQ (header->getChipB().getDescription(), "A/B: switch between two settings to compare them");
    EXPECT_EQ (header->getSettingsButton().getTitle(), "Settings");
    // The field can be reached with the keyboard (Return opens the browser); a click does not focus it.
    EXPECT_TRUE (header->getPresetField().getWantsKeyboardFocus());
    EXPECT_FALSE (header->getPresetField().getMouseClickGrabsKeyboardFocus());
}

TEST_F (HeaderBarTest, TheAChipOnTheActiveSlotChangesNothing)
{
    // Set without a gesture, so it changes the state and leaves no undo step to confuse the
    // comparison below.
    parameter ("mix").setValueNotifyingHost (0.3f);
    // The whole state as XML, so any change made by the click, in any parameter or property, shows
    // up.
    const auto before = processor->valueTreeState.copyState().createXml()->toString();
    ASSERT_EQ (processor->abCompare.getActive(), 0);
    ASSERT_TRUE (header->getChipA().isOn());

    // Chip A is already on, since slot 0 is active.
    release (header->getChipA());

    EXPECT_EQ (processor->abCompare.getActive(), 0);
    EXPECT_EQ (processor->valueTreeState.copyState().createXml()->toString(), before);
    EXPECT_TRUE (header->getChipA().isOn());
    EXPECT_FALSE (header->getChipB().isOn());
    // The animator's target stays fully on, so the chip shows no flicker towards off.
    EXPECT_FLOAT_EQ (header->getChipA().getOnAnimator().target, 1.0f);
}

TEST_F (HeaderBarTest, TheBChipSwitchesSlotsAndShowsItAtOnce)
{
    // No deliver or settle follows: the chip states must change inside the click itself.
    release (header->getChipB());

    EXPECT_EQ (processor->abCompare.getActive(), 1);
    EXPECT_TRUE (header->getChipB().isOn());
    EXPECT_FALSE (header->getChipA().isOn());
}

TEST_F (HeaderBarTest, TheEditedMarkFollowsAChangeThatSendsNoMessageWithinOnePoll)
{
    // The poll runs every 250 ms; the test calls timerCallback directly instead of waiting.
    EXPECT_EQ (header->getTimerInterval(), 250);
    ASSERT_FALSE (header->getPresetField().edited);

    // No gesture, no change message: only the poll can see it.
    parameter ("noise").setValueNotifyingHost (0.9f);
    EXPECT_FALSE (header->getPresetField().edited);
    // One poll is enough to see the value that sent no change message.
    header->timerCallback();
    EXPECT_TRUE (header->getPresetField().edited);

    // Back at its default the mark clears on the next poll, so the mark follows the current values
    // and does not stay set once raised.
    parameter ("noise").setValueNotifyingHost (parameter ("noise").getDefaultValue());
    header->timerCallback();
    EXPECT_FALSE (header->getPresetField().edited);
}

TEST_F (HeaderBarTest, ShowsTheCurrentPresetNameAfterAStep)
{
    // The step is announced by a preset-manager message, which only deliver passes on to the
    // field.
    release (header->getNextButton());
    deliver();

    EXPECT_EQ (header->getPresetField().displayedName, processor->presetManager.getCurrentPresetName());
    EXPECT_TRUE (header->getPresetField().displayedName.isNotEmpty());
}

TEST_F (HeaderBarTest, UndoAfterTheLastStepGreysOutAndDoesNothing)
{
    // Nothing has been edited yet, so undo starts greyed.
    ASSERT_FALSE (header->getUndoButton().active);
    edit ("mix", 0.25f);
    deliver();
    // After one gesture and its messages, undo becomes active and there is nothing to redo.
    ASSERT_TRUE (header->getUndoButton().active);
    EXPECT_FALSE (header->getRedoButton().active);

    release (header->getUndoButton());
    deliver();

    // The fixture starts at defaults, so undoing the one edit brings mix back to its default.
    EXPECT_NEAR (parameter ("mix").getValue(), parameter ("mix").getDefaultValue(), 1e-6);
    EXPECT_FALSE (header->getUndoButton().active);
    // Greying is the active flag, not the enabled state: the button still takes clicks, and the
    // click does nothing.
    EXPECT_TRUE (header->getUndoButton().isEnabled());
    EXPECT_TRUE (header->getRedoButton().active);

    // Muted icon, and a further click runs nothing (the redo step stays).
    auto& undo = header->getUndoButton();
    // Only the undo button is painted, so the most opaque pixel is its icon's ink.
    const auto image = testsupport::paintedImage (
        undo.getWidth(), undo.getHeight(), [&undo] (juce::Graphics& g) { undo.paintEntireComponent (g, false); });
    const auto ink = testsupport::mostOpaquePixel (image, image.getBounds());
    // Alpha is set to 1 on both sides, so only the hue decides, whatever the icon's opacity.
    EXPECT_EQ (ink.withAlpha (1.0f).toString(),
               vorn::currentPalette()[vorn::Palette::textMuted].withAlpha (1.0f).toString());

    // Had this click undone anything, the undo manager would have one more redo step, or a changed
    // value.
    release (undo);
    deliver();
    EXPECT_TRUE (processor->undoManager.canRedo());
}

//==============================================================================
struct SizeTickCase
{
    // Scale stored in the processor before the menu is built.
    float storedScale;
    // Compared with the ticked items' texts joined by spaces, so "" means no item may be ticked.
    const char* tickedItem; // empty: none
};

class InterfaceSizeTicks : public HeaderBarTest, public ::testing::WithParamInterface<SizeTickCase>
{
};

TEST_P (InterfaceSizeTicks, TickTheSizeWithinTwoHundredths)
{
    // Set before createSettingsMenu, so the ticks show the scale at the moment the menu is built.
    processor->setUiScale (GetParam().storedScale);
    const auto menu = header->createSettingsMenu();

    const juce::PopupMenu* sizes = nullptr;
    // Top-level items are searched by text. If none is called "Interface size", sizes stays null
    // and the ASSERT stops the test.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Interface size")
            sizes = it.getItem().subMenu.get();

    ASSERT_NE (sizes, nullptr);
    juce::StringArray texts, ticked;
    for (juce::PopupMenu::MenuItemIterator it (*sizes); it.next();)
    {
        texts.add (it.getItem().text);
        EXPECT_TRUE (it.getItem().isEnabled);
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    }

    // Six sizes in 25% steps from 75% to 200%, every one enabled whatever the stored scale.
    EXPECT_EQ (texts.joinIntoString (" "), "75% 100% 125% 150% 175% 200%");
    EXPECT_EQ (ticked.joinIntoString (" "), GetParam().tickedItem);
}

// A tick needs the stored scale within 0.02 of a size. 1.26 is 0.01 from 1.25 and ticks 125%, and
// 0.74 ticks 75%. 1.3 is 0.05 from 1.25 and 0.2 from 1.5, so nothing is ticked. The names use the
// rounded percentage, such as Stored126 and Stored74.
INSTANTIATE_TEST_SUITE_P (Scales, InterfaceSizeTicks,
                          ::testing::Values (SizeTickCase{ 1.0f, "100%" }, SizeTickCase{ 1.26f, "125%" },
                                             SizeTickCase{ 1.3f, "" }, SizeTickCase{ 0.74f, "75%" },
                                             SizeTickCase{ 2.0f, "200%" }),
                          [] (const auto& testInfo)
                          { return "Stored" + std::to_string (std::lround (testInfo.param.storedScale * 100.0f)); });

TEST_F (HeaderBarTest, ASizeItemCallsTheInterfaceScaleHook)
{
    float picked = 0.0f;
    // The hook records the scale instead of resizing anything.
    header->onInterfaceScale = [&picked] (float s)
    {
        picked = s;
    };
    const auto menu = header->createSettingsMenu();

    // The item's action is called directly instead of showing the menu, so no display is needed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Interface size")
            for (juce::PopupMenu::MenuItemIterator size (*it.getItem().subMenu); size.next();)
                if (size.getItem().text == "150%")
                    size.getItem().action();

    // 150% maps to 1.5.
    EXPECT_FLOAT_EQ (picked, 1.5f);
}

TEST_F (HeaderBarTest, TheForcedSkinMenuHoldsHeaderSizesProductItemsAndDefaultInOrder)
{
    ASSERT_TRUE (vorn::skinOverride().forced);
    // The product's extra items go in through this hook. The addFinishMenu call here is what adds
    // the Colour submenu between the size submenu and the default item.
    header->extendSettingsMenu = [this] (juce::PopupMenu& menu)
    {
        vorn::teska::addFinishMenu (menu, processor->valueTreeState.state, nullptr);
    };

    // The outline is one text for all items, so order, item kinds and the absence of a Skin
    // submenu are checked at once.
    EXPECT_EQ (testsupport::menuOutline (header->createSettingsMenu()),
               "Test  v0.9.1 [header] | Interface size [submenu] | Colour [submenu] | Load Default preset");
}

struct SkinTickCase
{
    vorn::Skin skin;
    const char* ticked;
};

class SkinMenuTicks : public HeaderBarTest, public ::testing::WithParamInterface<SkinTickCase>
{
};

TEST_P (SkinMenuTicks, TickTheActiveSkinWhenTheSkinIsNotForced)
{
    // Unforced, the menu offers the skin choice itself.
    vorn::skinOverride().forced = false;
    vorn::Accent accent;
    vorn::applySkin (GetParam().skin, accent);
    // Starts at a skin neither action picks, so each action must call the hook to pass.
    vorn::Skin chosen = vorn::Skin::teska;
    header->onSkinChosen = [&chosen] (vorn::Skin s)
    {
        chosen = s;
    };

    const auto menu = header->createSettingsMenu();
    juce::StringArray top;
    const juce::PopupMenu* skins = nullptr;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        top.add (it.getItem().text);
        if (it.getItem().text == "Skin")
            skins = it.getItem().subMenu.get();
    }

    // A Skin submenu stands where the forced menu had the product's items.
    EXPECT_EQ (top.joinIntoString (" | "), "Test  v0.9.1 | Interface size | Skin | Load Default preset");
    ASSERT_NE (skins, nullptr);
    for (juce::PopupMenu::MenuItemIterator it (*skins); it.next();)
    {
        // Exactly the item of the applied skin is ticked.
        EXPECT_EQ (it.getItem().isTicked, it.getItem().text == GetParam().ticked) << it.getItem().text;
        // Each action must report its own skin: studio for "Studio (dark)", instrument for the
        // other.
        it.getItem().action();
        EXPECT_EQ (chosen, it.getItem().text == "Studio (dark)" ? vorn::Skin::studio : vorn::Skin::instrument);
    }
}

INSTANTIATE_TEST_SUITE_P (Skins, SkinMenuTicks,
                          ::testing::Values (SkinTickCase{ vorn::Skin::instrument, "Instrument (light)" },
                                             SkinTickCase{ vorn::Skin::studio, "Studio (dark)" }),
                          [] (const auto& testInfo)
                          { return testInfo.param.skin == vorn::Skin::instrument ? "Instrument" : "Studio"; });

TEST_F (HeaderBarTest, LoadDefaultPresetLoadsItAndIgnoresAGoneHeader)
{
    parameter ("noise").setValueNotifyingHost (0.9f);
    // The menu and its item are built while the header exists. The item, action included, is
    // copied out so it can be called after the header is gone.
    auto menu = header->createSettingsMenu();

    juce::PopupMenu::Item loadDefault;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Load Default preset")
            loadDefault = it.getItem();

    ASSERT_NE (loadDefault.action, nullptr);
    // Loading the default sets noise back to its default value.
    loadDefault.action();
    EXPECT_NEAR (parameter ("noise").getValue(), parameter ("noise").getDefaultValue(), 1e-6);

    parameter ("noise").setValueNotifyingHost (0.9f);
    // With the header destroyed, the same action must leave the 0.9 set just before untouched.
    header.reset();
    loadDefault.action();
    EXPECT_FLOAT_EQ (parameter ("noise").getValue(), 0.9f);
}

//==============================================================================
struct PlacementCase
{
    int parentWidth, parentHeight, headerWidth;
    juce::Rectangle<int> expected;
};

class BrowserPlacement : public HeaderBarTest, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P (BrowserPlacement, DropsUnderThePresetGroupInsideTheParent)
{
    const auto& c = GetParam();
    // A plain parent lets the browser's bounds be checked in the parent's coordinates.
    juce::Component parent;
    parent.setSize (c.parentWidth, c.parentHeight);
    parent.addAndMakeVisible (*header);
    header->setBounds (0, 0, c.headerWidth, 52);

    // showPresetBrowser toggles: the first call opens the browser in the header's parent, and the
    // second call closes it.
    header->showPresetBrowser ({});

    ASSERT_NE (header->getPresetBrowser(), nullptr);
    EXPECT_EQ (header->getPresetBrowser()->getParentComponent(), &parent);
    EXPECT_EQ (header->getPresetBrowser()->getBounds(), c.expected);
    header->showPresetBrowser ({});
    EXPECT_EQ (header->getPresetBrowser(), nullptr);
}

// The browser is 400 px wide, centred under the group. At 820 px that is 410 - 200 = 210, and at
// 1200 px 600 - 200 = 400. In a 300 px parent it narrows to 300 - 16 = 284 with 8 px at each side.
// It starts at y 48 every time, and its height depends on the parent's height.
INSTANTIATE_TEST_SUITE_P (Sizes, BrowserPlacement,
                          ::testing::Values (PlacementCase{ 820, 620, 820, { 210, 48, 400, 430 } },
                                             PlacementCase{ 300, 1000, 300, { 8, 48, 284, 430 } },
                                             PlacementCase{ 300, 300, 300, { 8, 48, 284, 220 } },
                                             PlacementCase{ 1200, 500, 1200, { 400, 48, 400, 404 } }),
                          [] (const auto& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return "Parent" + std::to_string (c.parentWidth) + "x" + std::to_string (c.parentHeight)
                                     + "Header" + std::to_string (c.headerWidth);
                          });

TEST_F (HeaderBarTest, TheBrowserFiltersByTheInitialSearchAtOnce)
{
    juce::Component parent;
    parent.setSize (820, 620);
    parent.addAndMakeVisible (*header);
    // Opens with a search text that matches nothing.
    header->showPresetBrowser ("zzzz-no-such-preset");
    // The filter result is checked after the loop has run.
    settle();

    ASSERT_NE (header->getPresetBrowser(), nullptr);
    EXPECT_EQ (header->getPresetBrowser()->getSearchBox().getText(), "zzzz-no-such-preset");
    const auto& rows = header->getPresetBrowser()->getRows();
    // No match leaves one header row with the notice and no preset rows.
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_TRUE (rows.front().isHeader);
    EXPECT_EQ (rows.front().text, "No presets match");
}

TEST_F (HeaderBarTest, ThePresetFieldTwiceClosesTheBrowserItOpened)
{
    juce::Component parent;
    parent.setSize (820, 620);
    parent.addAndMakeVisible (*header);

    pressField();
    ASSERT_NE (header->getPresetBrowser(), nullptr);
    // A second press on the field closes the browser that the first press opened.
    pressField();
    EXPECT_EQ (header->getPresetBrowser(), nullptr);
}

TEST_F (HeaderBarTest, AHeaderWithoutAParentOpensNoBrowser)
{
    // The browser goes into the header's parent, so with no parent nothing opens.
    pressField();
    EXPECT_EQ (header->getPresetBrowser(), nullptr);
}

TEST_F (HeaderBarTest, TheBrowserClosingItselfIsDeletedOneMessageLater)
{
    juce::Component parent;
    parent.setSize (820, 620);
    parent.addAndMakeVisible (*header);
    header->showPresetBrowser ({});
    ASSERT_NE (header->getPresetBrowser(), nullptr);

    // The browser asks to close from its own callback.
    header->getPresetBrowser()->onClose();
    // The header still holds it right after onClose returns; only a later message deletes it and
    // clears the pointer.
    EXPECT_NE (header->getPresetBrowser(), nullptr);
    settle();
    EXPECT_EQ (header->getPresetBrowser(), nullptr);
}

//==============================================================================
/** The prompts: the header in a window of its own, since an alert window needs a display. */
class HeaderPromptTest : public HeaderBarTest
{
protected:
    // GTEST_SKIP in SetUp skips the test body as well, so tests of this fixture need no check of
    // their own.
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";

        // The header keeps the fixture's 820 by 52 bounds at the window's top. The prompts are
        // centred in this 820 by 620 window, at 410, 310.
        window.setBounds (0, 0, 820, 620);
        window.addAndMakeVisible (*header);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    // The header goes before the window leaves the desktop, and the loop then runs its deferred
    // deletions.
    void TearDown() override
    {
        header.reset();
        window.removeFromDesktop();
        settle();
    }

    juce::AlertWindow& openSavePrompt()
    {
        // The prompt exists as soon as the release returns; no settle is needed.
        release (header->getSaveButton());
        auto* prompt = header->getPrompt();
        EXPECT_NE (prompt, nullptr);
        return *prompt;
    }

    static void answer (juce::AlertWindow& prompt, const juce::String& text, int keyCode)
    {
        // Changed without a change notification, as if typed, before the key is sent.
        prompt.getTextEditor ("text")->setText (text, false);
        // The key as the focused prompt receives it.
        static_cast<juce::Component&> (prompt).keyPressed (juce::KeyPress (keyCode));
    }

    /** Brings the window to the front with the keyboard, as a click into it would; its peer. */
    juce::ComponentPeer& takeTheKeyboard()
    {
        // Up to 300 rounds of 10 ms, about three seconds, for the system to hand over the
        // keyboard.
        window.toFront (true);
        auto* peer = window.getPeer();
        for (int i = 0; i < 300 && ! peer->isFocused(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_TRUE (peer->isFocused());
        return *peer;
    }

    /** A click on the component as a host may deliver it: the window loses the keyboard to the system while the
        button is down and gets it back after the release has run. */
    void clickLosingTheKeyboardMeanwhile (juce::ComponentPeer& peer, juce::Component& target)
    {
        // The target's centre in window coordinates, since the peer takes positions in the
        // window's own space.
        const auto at = window.getLocalArea (&target, target.getLocalBounds()).getCentre().toFloat();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        const auto now = juce::Time::currentTimeMillis();
        // Press, focus lost to the system, release 30 ms later, focus regained. The click runs on
        // the release before the focus comes back, and settle then lets the focus changes play
        // out.
        peer.handleMouseEvent (mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now);
        peer.handleFocusLoss();
        peer.handleMouseEvent (mouse, at, juce::ModifierKeys(), 0.0f, 0.0f, now + 30);
        peer.handleFocusGain();
        settle();
    }

    /** Types the text as the window's peer receives the keys; what the prompt's name then holds. */
    juce::String typeIntoThePrompt (juce::ComponentPeer& peer, const juce::String& text)
    {
        // Each character is sent as both the key code and the text character, as the peer receives
        // typing.
        for (const auto character : text)
            peer.handleKeyPress ((int) character, character);
        // Empty when the prompt has closed.
        return header->getPrompt() != nullptr ? header->getPrompt()->getTextEditorContents ("text") : juce::String();
    }

    /** The browser's Rename for the current preset; the prompt it opens. */
    juce::AlertWindow* openRenamePromptFromTheBrowser()
    {
        header->showPresetBrowser ({});

        // Without a browser, nothing is renamed and the result is whatever prompt is open, often
        // null. Callers assert on it.
        if (auto* browser = header->getPresetBrowser())
            browser->onRename (processor->presetManager.getCurrentIndex());

        return header->getPrompt();
    }

    juce::StringArray userPresetFiles() const
    {
        juce::StringArray names;
        // Only .vornpreset files directly in the presets folder. They are sorted, so joined lists
        // such as "Old name,Other" compare independently of directory order.
        for (const auto& file : platform.presetsFolder().findChildFiles (juce::File::findFiles, false, "*.vornpreset"))
            names.add (file.getFileNameWithoutExtension());
        names.sort (true);
        return names;
    }

    // A plain component put on the desktop as its own window, so the prompts have a peer and a
    // display.
    juce::Component window;
};

TEST_F (HeaderPromptTest, TheSavePromptOpensInsideTheWindowWithTheNameSelected)
{
    auto& prompt = openSavePrompt();
    auto* text = prompt.getTextEditor ("text");
    ASSERT_NE (text, nullptr);

    EXPECT_EQ (prompt.getParentComponent(), &window);
    EXPECT_EQ (prompt.getName(), "Save preset");
    // The prompt is centred in the 820 by 620 window.
    EXPECT_EQ (prompt.getBounds().getCentre(), juce::Point<int> (410, 310));
    EXPECT_EQ (text->getText(), processor->presetManager.getCurrentPresetName());
    // The whole proposed name is selected, so the first key typed replaces it.
    EXPECT_EQ (text->getHighlightedRegion(), juce::Range<int> (0, text->getTotalNumChars()));
    EXPECT_GT (text->getTotalNumChars(), 0);
    EXPECT_TRUE (prompt.isCurrentlyModal());
    // Focus arrives through the message loop, so it is checked only after settle.
    settle();
    EXPECT_TRUE (text->hasKeyboardFocus (false));
}

// In a host the window can lose the keyboard to the system around a click and get it back after the click has
// run: the component that had the focus before then takes it back if it is still showing. "Save..." in the browser
// opens the prompt, and typing at once must still replace the proposed name, as it does from the header's button.
TEST_F (HeaderPromptTest, TheSavePromptFromTheBrowserKeepsTheKeyboardWhenTheWindowGetsItBackLate)
{
    auto& peer = takeTheKeyboard();
    pressField();
    auto* browser = header->getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    // Pressing the field gives the browser's search box the keyboard.
    ASSERT_TRUE (browser->getSearchBox().hasKeyboardFocus (false));

    // The browser's save key is clicked while the window loses and regains the keyboard. When the
    // focus comes back, it tries to return to the search box.
    clickLosingTheKeyboardMeanwhile (peer, browser->getKey (vorn::PresetBrowser::saveKey));

    auto* prompt = header->getPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getName(), "Save preset");
    EXPECT_TRUE (prompt->getTextEditor ("text")->hasKeyboardFocus (false));
    // Typed through the peer, so the text goes wherever the keyboard really is.
    EXPECT_EQ (typeIntoThePrompt (peer, "Tape bus"), "Tape bus") << "the name typed at once replaces the proposed one";
}

// The same from the header's save button while a control has the keyboard focus: the window getting the keyboard
// back hands it to that control, under the prompt, and the prompt takes it back at once.
TEST_F (HeaderPromptTest, TheSavePromptKeepsTheKeyboardFromAControlThatHadTheFocus)
{
    auto& peer = takeTheKeyboard();
    auto& previous = header->getPreviousButton();
    // A control in the header holds the focus before the click, so the window hands the focus back
    // to it.
    previous.grabKeyboardFocus();
    ASSERT_TRUE (previous.hasKeyboardFocus (false));

    clickLosingTheKeyboardMeanwhile (peer, header->getSaveButton());

    auto* prompt = header->getPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_TRUE (prompt->getTextEditor ("text")->hasKeyboardFocus (false));
    EXPECT_FALSE (previous.hasKeyboardFocus (false));
    EXPECT_EQ (typeIntoThePrompt (peer, "Tape bus"), "Tape bus");
}

// The preset field is reached with the keyboard like every control: Return opens the browser with the search box
// focused, and Escape there closes it and gives the focus back to the field.
TEST_F (HeaderPromptTest, ReturnOnThePresetFieldOpensTheBrowserAndEscapeComesBackToTheField)
{
    auto& peer = takeTheKeyboard();
    auto& field = header->getPresetField();
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    // true means the key was used, here by the field, to open the browser.
    EXPECT_TRUE (peer.handleKeyPress (juce::KeyPress::returnKey, 0));
    ASSERT_NE (header->getPresetBrowser(), nullptr);
    EXPECT_TRUE (header->getPresetBrowser()->getSearchBox().hasKeyboardFocus (false));

    EXPECT_TRUE (peer.handleKeyPress (juce::KeyPress::escapeKey, 0));
    // The browser closes through the message loop, and the focus then goes back to the field.
    settle();
    EXPECT_EQ (header->getPresetBrowser(), nullptr);
    EXPECT_TRUE (field.hasKeyboardFocus (false));
}

struct PromptCase
{
    // Used as the test's name.
    const char* name;
    const char* typed;
    int keyCode;
    // Expected preset file names, sorted and joined by commas; empty means nothing saved.
    const char* savedFiles;
};

class SavePromptAnswers : public HeaderPromptTest, public ::testing::WithParamInterface<PromptCase>
{
};

TEST_P (SavePromptAnswers, SaveOnlyATrimmedNonBlankNameOnReturn)
{
    const auto& c = GetParam();
    // Trimming turns "  Warm pad  " into the file "Warm pad". Only spaces, or nothing, trim to
    // empty, and Return then saves nothing but still closes the prompt.
    answer (openSavePrompt(), c.typed, c.keyCode);
    settle();

    EXPECT_EQ (header->getPrompt(), nullptr);
    EXPECT_EQ (userPresetFiles().joinIntoString (","), c.savedFiles);
}

INSTANTIATE_TEST_SUITE_P (Answers, SavePromptAnswers,
                          ::testing::Values (PromptCase{ "PaddedNameThenReturn", "  Warm pad  ",
                                                         juce::KeyPress::returnKey, "Warm pad" },
                                             PromptCase{ "NameThenEscape", "Warm pad", juce::KeyPress::escapeKey, "" },
                                             PromptCase{ "SpacesThenReturn", "   ", juce::KeyPress::returnKey, "" },
                                             PromptCase{ "NothingThenReturn", "", juce::KeyPress::returnKey, "" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (HeaderPromptTest, ASecondPromptOverTheFirstStaysOpenAndConfirmsItsOwnText)
{
    // The first prompt gets a text of its own, then a second prompt is opened over it.
    openSavePrompt().getTextEditor ("text")->setText ("First", false);
    // The new prompt may well reuse the deleted one's memory: tell them apart by their text.
    auto& second = openSavePrompt();
    ASSERT_EQ (second.getTextEditorContents ("text"), processor->presetManager.getCurrentPresetName());
    // The first one's result arrives now: it must leave the second one alone.
    settle();

    // The first prompt's result arrived during settle and must neither close nor replace the
    // second one.
    ASSERT_EQ (header->getPrompt(), &second);
    EXPECT_TRUE (second.isVisible());
    EXPECT_TRUE (second.isCurrentlyModal());

    answer (second, "Second", juce::KeyPress::returnKey);
    settle();

    EXPECT_EQ (header->getPrompt(), nullptr);
    // Only the second prompt's text is saved; "First" never reaches the disk.
    EXPECT_EQ (userPresetFiles().joinIntoString (","), "Second");
}

TEST_F (HeaderPromptTest, RenameFromTheBrowserRenamesTheCurrentUserPreset)
{
    // Saving first gives a user preset that is also the current one, so Rename has something to
    // act on.
    answer (openSavePrompt(), "Old name", juce::KeyPress::returnKey);
    settle();
    ASSERT_EQ (processor->presetManager.getCurrentPresetName(), "Old name");

    header->showPresetBrowser ({});
    ASSERT_NE (header->getPresetBrowser(), nullptr);
    header->getPresetBrowser()->onRename (processor->presetManager.getCurrentIndex());
    ASSERT_NE (header->getPrompt(), nullptr);
    EXPECT_EQ (header->getPrompt()->getName(), "Rename preset");
    EXPECT_EQ (header->getPrompt()->getTextEditorContents ("text"), "Old name");

    // The padded answer is trimmed, so the file is renamed to "New name" and no other file is
    // left.
    answer (*header->getPrompt(), " New name ", juce::KeyPress::returnKey);
    settle();

    EXPECT_EQ (userPresetFiles().joinIntoString (","), "New name");
}

struct TooLongCase
{
    // Used as the test's name.
    const char* label;
    juce::String typed;
    int fitting;          // characters of it a file name holds, as the user counts them
    juce::String shorter; // its first `fitting` characters
};

juce::String cjkCharacters (int count)
{
    juce::String text;

    // Consecutive code points, one per character, starting at 0x4e00.
    for (int i = 0; i < count; ++i)
        text << juce::String::charToString ((juce::juce_wchar) (0x4e00 + i));

    return text;
}

/** Letters each with a combining acute accent: two code points, one character to the reader. */
juce::String accentedLetters (int count)
{
    return juce::String::repeatedString ("e" + juce::String::charToString (0x301), count);
}

/** The family emoji: seven code points joined into one picture. */
juce::String familyEmoji (int count)
{
    juce::String family;
    for (const auto c : { 0x1f468, 0x200d, 0x1f469, 0x200d, 0x1f467, 0x200d, 0x1f466 })
        family << juce::String::charToString ((juce::juce_wchar) c);
    return juce::String::repeatedString (family, count);
}

class TooLongInAPrompt : public HeaderPromptTest, public ::testing::WithParamInterface<TooLongCase>
{
protected:
    /** Answers with the name too long: the prompt must stay, with the text and the reason. */
    void expectRefused (juce::AlertWindow& prompt)
    {
        const auto& c = GetParam();
        // Answered with Return, so a name that fit would be saved or renamed and close the prompt.
        answer (prompt, c.typed, juce::KeyPress::returnKey);
        settle();

        // ASSERT here returns only from this helper, which is why the tests check HasFatalFailure
        // afterwards.
        ASSERT_EQ (header->getPrompt(), &prompt);
        EXPECT_TRUE (prompt.isVisible());
        EXPECT_TRUE (prompt.isCurrentlyModal());
        EXPECT_EQ (prompt.getTextEditorContents ("text"), c.typed);
        EXPECT_TRUE (prompt.getDescription().contains ("too long")) << prompt.getDescription();
        // The message gives the count that fits, as the user counts characters, not bytes or code
        // points.
        EXPECT_TRUE (prompt.getDescription().contains (juce::String (c.fitting) + " characters"))
            << prompt.getDescription();
        // After the description grows with the reason, the prompt stays centred in the window.
        EXPECT_EQ (prompt.getBounds().getCentre(), juce::Point<int> (410, 310));
    }
};

TEST_P (TooLongInAPrompt, TheSavePromptRefusesItWithTheReasonAndSavesTheShortenedTextAsTyped)
{
    const auto& c = GetParam();
    auto& prompt = openSavePrompt();
    expectRefused (prompt);

    // Stops the test when expectRefused hit a fatal failure, since the prompt reference would then
    // not be the header's prompt.
    if (HasFatalFailure())
        return;

    // The refused answer wrote no file.
    EXPECT_TRUE (userPresetFiles().isEmpty());

    const auto& shortened = c.shorter;
    // The same prompt, still open, takes the shortened text and saves it.
    answer (prompt, shortened, juce::KeyPress::returnKey);
    settle();

    EXPECT_EQ (header->getPrompt(), nullptr);
    EXPECT_EQ (userPresetFiles().joinIntoString (","), shortened);
    // The saved name becomes the current preset's name.
    EXPECT_EQ (processor->presetManager.getCurrentPresetName(), shortened);
}

TEST_P (TooLongInAPrompt, TheRenamePromptRefusesItWithTheReasonAndRenamesNothing)
{
    // A user preset named "Old name" to rename.
    answer (openSavePrompt(), "Old name", juce::KeyPress::returnKey);
    settle();
    header->showPresetBrowser ({});
    ASSERT_NE (header->getPresetBrowser(), nullptr);
    header->getPresetBrowser()->onRename (processor->presetManager.getCurrentIndex());
    ASSERT_NE (header->getPrompt(), nullptr);

    auto& prompt = *header->getPrompt();
    expectRefused (prompt);

    if (HasFatalFailure())
        return;

    // The refusal left the one file as it was.
    EXPECT_EQ (userPresetFiles().joinIntoString (","), "Old name");

    // Escape then closes the refused prompt, still without renaming.
    static_cast<juce::Component&> (prompt).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    settle();

    EXPECT_EQ (header->getPrompt(), nullptr);
    EXPECT_EQ (userPresetFiles().joinIntoString (","), "Old name");
}

// The cases agree with two limits, each cut at whole characters. One is 128 code points: 128 ASCII
// letters, or 64 letters of two code points each. The other is 255 bytes, with the 11 bytes of
// ".vornpreset" counted. 81 three-byte characters give 243 + 11 = 254, 82 would give 257. Nine
// 25-byte emoji give 225 + 11 = 236, ten give 261.
INSTANTIATE_TEST_SUITE_P (Names, TooLongInAPrompt,
                          ::testing::Values (TooLongCase{ "Ascii200", juce::String::repeatedString ("a", 200), 128,
                                                          juce::String::repeatedString ("a", 128) },
                                             TooLongCase{ "Cjk100", cjkCharacters (100), 81, cjkCharacters (81) },
                                             // 130 code points: the first 64 letters, with their accents, fit.
                                             TooLongCase{ "AccentedLetters65", accentedLetters (65), 64,
                                                          accentedLetters (64) },
                                             // 25 bytes each: nine of them fit the file name's 255 bytes.
                                             TooLongCase{ "FamilyEmoji10", familyEmoji (10), 9, familyEmoji (9) }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });

struct FailedWriteCase
{
    // Used as the test's name.
    const char* name;
    // Outcome the broken writer reports for every write until repaired.
    vorn::WriteOutcome reported;
    // Text the prompt must end with after the fixed prefix.
    const char* reason;
};

class FailedWriteInAPrompt : public HeaderPromptTest, public ::testing::WithParamInterface<FailedWriteCase>
{
protected:
    void expectStillAsking (juce::AlertWindow& prompt, const juce::String& typed, const juce::String& message)
    {
        // The same prompt object stays, not a new one.
        ASSERT_EQ (header->getPrompt(), &prompt);
        EXPECT_TRUE (prompt.isVisible());
        EXPECT_TRUE (prompt.isCurrentlyModal());
        EXPECT_EQ (prompt.getTextEditorContents ("text"), typed);
        // The description is the title, then the message.
        EXPECT_TRUE (prompt.getDescription().endsWith (". " + message)) << prompt.getDescription();
        EXPECT_EQ (prompt.getBounds().getCentre(), juce::Point<int> (410, 310));
    }
};

TEST_P (FailedWriteInAPrompt, TheSavePromptStaysOpenWithTheTextAndTheReason)
{
    const auto& c = GetParam();
    const auto nameBefore = processor->presetManager.getCurrentPresetName();
    // The writer fails from now on. Even the case that reports written must end in a refused save
    // with its reason, so the outcome alone does not count a save as done.
    platform.writer->breakDown (c.reported);

    auto& prompt = openSavePrompt();
    answer (prompt, "Warm pad", juce::KeyPress::returnKey);
    settle();

    expectStillAsking (prompt, "Warm pad", "The preset could not be saved: " + juce::String (c.reason));
    EXPECT_TRUE (userPresetFiles().isEmpty());
    // A failed save leaves the current preset's name as it was.
    EXPECT_EQ (processor->presetManager.getCurrentPresetName(), nameBefore);

    // Once the disk takes it again, the same prompt saves.
    platform.writer->repair();
    answer (prompt, "Warm pad", juce::KeyPress::returnKey);
    settle();

    EXPECT_EQ (header->getPrompt(), nullptr);
    EXPECT_EQ (userPresetFiles().joinIntoString (","), "Warm pad");
}

TEST_P (FailedWriteInAPrompt, UseCurrentSettingsAsDefaultTellsWhyAndKeepsTheOldDefault)
{
    const auto& c = GetParam();
    auto& presets = processor->presetManager;
    // A default file written while the writer works, so there is an old default to keep.
    ASSERT_TRUE (presets.saveDefaultPreset());
    const auto before = presets.getDefaultPresetFile().loadFileAsString();
    // Changed so that a new default would differ from the old file.
    parameter ("noise").setValueNotifyingHost (0.9f);

    platform.writer->breakDown (c.reported);
    header->showPresetBrowser ({});
    ASSERT_NE (header->getPresetBrowser(), nullptr);
    // The browser action that saves the current settings as the default, run directly.
    header->getPresetBrowser()->performAction (vorn::PresetBrowser::useAsDefaultAction, presets.getCurrentIndex());

    auto* notice = header->getPrompt();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isCurrentlyModal());
    EXPECT_TRUE (
        notice->getDescription().endsWith (". The Default preset could not be saved: " + juce::String (c.reason)))
        << notice->getDescription();
    // The failed write left the old default's contents unchanged.
    EXPECT_EQ (presets.getDefaultPresetFile().loadFileAsString(), before);

    // Return dismisses the notice through the message loop.
    static_cast<juce::Component&> (*notice).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    settle();
    EXPECT_EQ (header->getPrompt(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Reasons, FailedWriteInAPrompt,
                          ::testing::Values (FailedWriteCase{ "DiskFull", vorn::WriteOutcome::diskFull,
                                                              "the disk is full." },
                                             FailedWriteCase{ "FolderNotWritable", vorn::WriteOutcome::notWritable,
                                                              "the folder cannot be written." },
                                             FailedWriteCase{ "ShortWriteReportedAsDone", vorn::WriteOutcome::written,
                                                              "the file could not be written." }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (HeaderPromptTest, ARenameThatFailsKeepsThePromptWithTheTextAndTheReason)
{
    // Saves "Other", then "Old name". The last one saved is current, so Rename acts on "Old name".
    for (const auto* name : { "Other", "Old name" })
    {
        answer (openSavePrompt(), name, juce::KeyPress::returnKey);
        settle();
    }

    auto* renamePrompt = openRenamePromptFromTheBrowser();
    ASSERT_NE (renamePrompt, nullptr);
    auto& prompt = *renamePrompt;

    // Renaming to a name already on disk is refused with its reason.
    answer (prompt, "Other", juce::KeyPress::returnKey);
    settle();

    ASSERT_EQ (header->getPrompt(), &prompt);
    EXPECT_TRUE (prompt.isCurrentlyModal());
    EXPECT_EQ (prompt.getTextEditorContents ("text"), "Other");
    EXPECT_TRUE (
        prompt.getDescription().endsWith (". The preset could not be renamed: a preset of that name already exists."))
        << prompt.getDescription();
    // Neither file was renamed or overwritten.
    EXPECT_EQ (userPresetFiles().joinIntoString (","), "Old name,Other");
}

TEST_F (HeaderPromptTest, APresetThatCannotBeReadIsToldAndTheNameStays)
{
    auto& presets = processor->presetManager;
    ASSERT_TRUE (platform.presetsFolder().createDirectory().wasOk());
    // A named pipe with the preset extension: it is listed like a preset but cannot be read like a
    // file. mkfifo returns 0 on success.
    ASSERT_EQ (::mkfifo (platform.presetsFolder().getChildFile ("Pipe.vornpreset").getFullPathName().toRawUTF8(), 0600),
               0);
    // Rescanning lists the pipe, and deliver lets the header take the rescanned list.
    presets.rescan();
    deliver();
    const auto nameBefore = header->getPresetField().displayedName;

    int pipe = -1;
    // The pipe's index is found by name, since its position in the list depends on the other
    // entries.
    for (size_t i = 0; i < presets.getEntries().size(); ++i)
        if (presets.getEntries()[i].name == "Pipe")
            pipe = (int) i;
    ASSERT_GE (pipe, 0);

    // Loading it fails, and the failure reaches the header as a message, so deliver brings up the
    // notice.
    presets.loadPreset (pipe);
    deliver();

    auto* notice = header->getPrompt();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isCurrentlyModal());
    EXPECT_TRUE (notice->getDescription().contains (". The preset \"Pipe\" could not be read"))
        << notice->getDescription();
    // The field keeps the name it showed before the failed load.
    EXPECT_EQ (header->getPresetField().displayedName, nameBefore);

    static_cast<juce::Component&> (*notice).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    settle();
    EXPECT_EQ (header->getPrompt(), nullptr);
}

TEST_F (HeaderPromptTest, AResultAfterTheHeaderWentDoesNothing)
{
    auto& prompt = openSavePrompt();
    // Set without notification; the prompt stays open.
    prompt.getTextEditor ("text")->setText ("Never", false);
    // The header goes while its prompt is open. The prompt's result arrives during settle and must
    // save nothing.
    header.reset();
    settle();

    EXPECT_TRUE (userPresetFiles().isEmpty());
}

//==============================================================================
struct LongNameCase
{
    bool edited;
};

class LongPresetName : public HeaderBarTest, public ::testing::WithParamInterface<LongNameCase>
{
};

TEST_P (LongPresetName, EndsInDotsWithNoSpaceBeforeThemAndLeavesRoomForTheMark)
{
    auto& field = header->getPresetField();
    field.displayedName = "A very long preset name with many words that cannot fit";
    field.edited = GetParam().edited;

    // The width the field gives the name, and the name as fitted to it.
    const auto width = field.textAreaWidth();
    const auto shown = field.fittedName (width);
    const auto font = vorn::teskaBodyFont (14.0f, 1);
    // The mark's room is the rounded-up width of "*" in the mark font plus 3 px, and none when
    // unedited.
    const auto mark = field.edited ? std::ceil (vorn::teskaBodyFont (15.0f, 3).getStringWidthFloat ("*")) + 3.0f : 0.0f;

    EXPECT_TRUE (shown.endsWith ("...")) << shown;
    EXPECT_FALSE (shown.endsWith (" ...")) << shown;
    // The name must fit the text area less twice the mark's room when edited, and the full width
    // when not.
    EXPECT_LE (std::ceil (font.getStringWidthFloat (shown)), width - 2.0f * mark) << shown;
    // What remains without the dots is the start of the full name, so fitting only cuts at the
    // end.
    EXPECT_TRUE (field.displayedName.startsWith (shown.dropLastCharacters (3)));
    // Fitting leaves the stored name untouched.
    EXPECT_EQ (field.displayedName, "A very long preset name with many words that cannot fit");
}

INSTANTIATE_TEST_SUITE_P (Marks, LongPresetName, ::testing::Values (LongNameCase{ false }, LongNameCase{ true }),
                          [] (const auto& testInfo) { return testInfo.param.edited ? "Edited" : "Unedited"; });

TEST_F (HeaderBarTest, AShortNameIsShownWhole)
{
    auto& field = header->getPresetField();
    field.displayedName = "Warm";
    // A name that fits is returned unchanged, without dots.
    EXPECT_EQ (field.fittedName (field.textAreaWidth()), "Warm");
}

//==============================================================================
TEST_F (HeaderBarTest, ALogoThatFailsToDecodeLeavesItsEmptyBox)
{
    // Bytes that no image format decodes.
    static const char garbage[] = "not an image at all";
    juce::Image withLogo, withoutLogo;

    // The fixture header shows its built-in logo, a 90 by 240 image.
    withLogo = header->createComponentSnapshot (header->getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (header->getLogo().isValid());
    EXPECT_EQ (header->getLogo().getWidth(), 90);
    EXPECT_EQ (header->getLogo().getHeight(), 240);

    // A second header of the same product, given the undecodable data as its logo.
    Header broken (*processor, TestProduct::productWord);
    broken.setBounds (0, 0, 820, 52);
    broken.setLogoData (garbage, sizeof (garbage));
    withoutLogo = broken.createComponentSnapshot (broken.getLocalBounds(), true, 1.0f);
    // The load was attempted, yet no image came of it.
    EXPECT_TRUE (broken.isLogoLoaded());
    EXPECT_FALSE (broken.getLogo().isValid());

    // Light pixels: the logo and the wordmark, both silver on the ink.
    const auto firstLightColumn = [] (const juce::Image& image, int from)
    {
        for (int x = from; x < image.getWidth(); ++x)
            for (int y = 1; y < image.getHeight() - 2; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    return x;
        return -1;
    };

    // The logo box starts at the brand's x of 12 and is 46 px wide, so its centre is at 35. The
    // logo's first light pixels lie within 12 px of it.
    const auto logoCentre = 12 + 23;
    EXPECT_LT (std::abs (firstLightColumn (withLogo, 12) - logoCentre), 12);
    // Without the logo, nothing until the wordmark, which starts after the 46 px box and its 8 px gap.
    const auto wordmarkStart = firstLightColumn (withoutLogo, 12);
    // Without a logo the first light column is the wordmark's, between 12 + 46 + 8 - 2 = 64 and
    // 74.
    EXPECT_GE (wordmarkStart, 12 + 46 + 8 - 2);
    EXPECT_LT (wordmarkStart, 12 + 46 + 8 + 8);
    // Past the box, the header with a logo lights up at the same column, so the wordmark does not
    // move when the logo fails.
    EXPECT_EQ (firstLightColumn (withLogo, 12 + 46), wordmarkStart);
}

TEST_F (HeaderBarTest, TheTeskaBrandBlockDrawsInkTheBottomLineAndTheProductName)
{
    const auto image = header->createComponentSnapshot (header->getLocalBounds(), true, 1.0f);
    const auto& P = vorn::currentPalette();

    // A point in the middle of the top row is plain ink.
    EXPECT_EQ (image.getPixelAt (400, 2), vorn::teska::ink);
    // The bottom row is the palette's line colour laid over the ink. Red and blue may differ by 2
    // for blending.
    const auto line = image.getPixelAt (5, 51);
    const auto expectedLine = vorn::teska::ink.overlaidWith (P[vorn::Palette::line]);
    EXPECT_NEAR (line.getRed(), expectedLine.getRed(), 2);
    EXPECT_NEAR (line.getBlue(), expectedLine.getBlue(), 2);
    // The rows above the line, below the brand's text, stay plain ink.
    EXPECT_EQ (image.getPixelAt (5, 40), vorn::teska::ink);

    // The display name, in the text colour, in the upper half of the column right of the wordmark; the
    // maker line, fainter, in the lower half.
    const auto brightest = [&image] (juce::Rectangle<int> area)
    {
        // The brightest pixel in an area, from 0 to 1.
        auto best = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());
        return best;
    };
    // Columns 150 to 239: rows 8 to 24 hold the display name and rows 26 to 41 the fainter maker
    // line.
    EXPECT_GT (brightest ({ 150, 8, 90, 17 }), 0.8f);
    EXPECT_GT (brightest ({ 150, 26, 90, 16 }), 0.3f);
    EXPECT_LT (brightest ({ 150, 26, 90, 16 }), brightest ({ 150, 8, 90, 17 }));
}

//==============================================================================
TEST (ProductTables, KnowTheTapeProductAndPassUnknownWordsThrough)
{
    EXPECT_EQ (vorn::productDisplayName ("Tape"), "Tape Machine");
    // The lookup is case sensitive: a word it does not know exactly comes back unchanged.
    EXPECT_EQ (vorn::productDisplayName ("tape"), "tape");
    EXPECT_EQ (vorn::productDisplayName ("Nothing"), "Nothing");

    // The glyph lookup takes the word in capitals here.
    const auto tape = vorn::makeProductGlyph ("TAPE");
    EXPECT_EQ (tape.getBounds(), juce::Rectangle<float> (2.5f, 4.5f, 19.0f, 14.5f));
    // An unknown word gets a glyph with the brand mark's bounds.
    EXPECT_EQ (vorn::makeProductGlyph ("Nothing").getBounds(), vorn::makeBrandMark().getBounds());

    const auto mark = vorn::makeBrandMark().getBounds();
    // Every glyph is drawn in a 24 by 24 box.
    EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 24.0f).contains (mark));
}

TEST (HeaderIcons, RedoIsUndoMirroredAndAllFitTheBox)
{
    const auto undo = vorn::makeUndoIcon().getBounds();
    const auto redo = vorn::makeRedoIcon().getBounds();
    // Mirrored about x = 12 in the 24 px box: redo's left edge is 24 less undo's right edge, with
    // the same width and top.
    EXPECT_FLOAT_EQ (redo.getX(), 24.0f - undo.getRight());
    EXPECT_FLOAT_EQ (redo.getWidth(), undo.getWidth());
    EXPECT_FLOAT_EQ (redo.getY(), undo.getY());

    for (const auto& icon :
         { vorn::makePreviousIcon(), vorn::makeNextIcon(), vorn::makeSaveIcon(), vorn::makeUndoIcon(),
           vorn::makeRedoIcon(), vorn::makeCopyIcon(), vorn::makeSettingsIcon(), vorn::makeChevronIcon() })
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 24.0f).contains (icon.getBounds()));

    // The settings icon's exact bounds within the box.
    EXPECT_EQ (vorn::makeSettingsIcon().getBounds(), juce::Rectangle<float> (4.0f, 5.0f, 16.0f, 14.0f));
}

//==============================================================================
/** Without a display no prompt or menu can open. Under the suite's display the test runs itself again in a
    child process whose DISPLAY names a server that does not exist, and passes when that run passes. (With
    DISPLAY removed JUCE would try ":0", which may well be the suite's own display.) */
TEST_F (HeaderBarTest, WithoutADisplayTheSaveButtonAndSettingsOpenNothing)
{
    // Set only in the child run, so the child runs the test body and does not start another child.
    constexpr const char* childMark = "QUARN_RUN_WITHOUT_DISPLAY";

    // Without any display the body runs here directly; with one, this run only starts the child
    // and checks it.
    if (std::getenv (childMark) == nullptr && std::getenv ("DISPLAY") != nullptr)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        juce::ChildProcess child;
        // env sets a DISPLAY that names no server and the marker, then runs this executable
        // filtered to this one test.
        ASSERT_TRUE (child.start (
            juce::StringArray{ "/usr/bin/env", "DISPLAY=:65535", juce::String (childMark) + "=1", self,
                               "--gtest_filter=HeaderBarTest.WithoutADisplayTheSaveButtonAndSettingsOpenNothing" }));
        // All output is read before waiting, so the child cannot block on a full pipe.
        const auto output = child.readAllProcessOutput();
        // Waits up to 60 seconds for the child to end.
        ASSERT_TRUE (child.waitForProcessToFinish (60000));
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        // An exit code of 0 alone would also pass with no test run, so the passed line is checked
        // too.
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return;
    }

    juce::Component parent;
    parent.setSize (820, 620);
    parent.addAndMakeVisible (*header);

    // Save and settings are clicked, then the loop runs so any posted prompt or menu would appear.
    release (header->getSaveButton());
    release (header->getSettingsButton());
    settle();

    EXPECT_EQ (header->getPrompt(), nullptr);
    // dismissAllActiveMenus returns whether any menu was open, so false means the settings click
    // opened none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    // The browser is drawn inside the editor and opens all the same.
    pressField();
    EXPECT_NE (header->getPresetBrowser(), nullptr);
}
} // namespace
