/*
 * Drives the preset browser from outside, as a user would: keyboard moves through the search box,
 * clicks go through a real window, and favourites stars, filtering, the key buttons and the
 * actions menu are each checked against the preset manager's state. The first fixture puts the
 * browser in a desktop window beside an anchor and a second component, so the outside-click
 * closing can be told apart from clicks on the anchor. Each test arranges presets before open(),
 * and calls settle() after anything that posts messages, because rows and key states change only
 * once those messages are delivered. The second fixture paints the browser headless under a fixed
 * skin and checks pixels, layout, titles and help text.
 */
#include "framework/editor/frame/PresetBrowser.h"

#include "framework/editor/controls/HelpText.h"
#include "framework/editor/look/Palette.h"
#include "support/InkMeasures.h"
#include "support/ScopedSkinState.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Browser = vorn::PresetBrowser;
using testing_support::TestProduct;

// Returns the index of the first entry with this exact name. On a miss it records a non-fatal
// failure and returns -1, so the test goes on and fails at its own checks.
int entryIndexOf (const vorn::PresetManager& presets, const juce::String& name)
{
    const auto& entries = presets.getEntries();

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return static_cast<int> (i);

    ADD_FAILURE() << "no preset " << name;
    return -1;
}

/** The row numbers that show an entry. */
std::vector<int> rowsShowing (const Browser& browser, int index)
{
    // A favourite shows in two rows, one under "Favourites" and one in its category, so this can
    // return two rows. Header rows are skipped because they carry no preset.
    std::vector<int> found;
    const auto& rows = browser.getRows();

    for (size_t row = 0; row < rows.size(); ++row)
        if (! rows[row].isHeader && rows[row].presetIndex == index)
            found.push_back (static_cast<int> (row));

    return found;
}

/** The test product over temporary preset folders and a browser in a window of its own, with the
    header's preset field (the anchor) and another component beside it. Clicks go through the window's
    peer, as the X server's would; keys go to the search box. The owner's onClose only counts. */
class PresetBrowserTest : public ::testing::Test
{
protected:
    // GTEST_SKIP here skips the test body when no X display is set, since the window needs a real
    // peer.
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";

        // The window is 420 x 520. The anchor and the outside component split its top 30 pixel
        // strip, and open() places the browser below that strip, so every part the tests click
        // lies inside the window.
        window.setBounds (0, 0, 420, 520);
        anchor.setBounds (0, 0, 200, 30);
        outside.setBounds (200, 0, 220, 30);
        window.addAndMakeVisible (anchor);
        window.addAndMakeVisible (outside);
        // Putting the window on the desktop gives it the peer that click() feeds its mouse events
        // into.
        window.addToDesktop (0);
        window.setVisible (true);
    }

    // Active menus are dismissed before the browser goes, and the browser is destroyed while the
    // window and anchor still exist. The final settle flushes messages that those steps post.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        browser.reset();
        window.removeFromDesktop();
        settle();
    }

    vorn::PresetManager& presets() { return processor->presetManager; }

    int entryIndex (const juce::String& name) const { return entryIndexOf (processor->presetManager, name); }

    // The callbacks only count or record, so tests can see whether the browser asked to close,
    // save or rename. The final settle delivers the preset manager's pending messages before the
    // test makes its first check.
    void open (int height = 420)
    {
        browser = std::make_unique<Browser> (*processor, anchor);
        browser->onClose = [this]
        {
            ++closes;
        };
        browser->onSave = [this]
        {
            ++saves;
        };
        browser->onRename = [this] (int index)
        {
            renamed.push_back (index);
        };
        window.addAndMakeVisible (*browser);
        browser->setBounds (0, 30, 320, height);
        settle();
    }

    /** Delivers what is pending: the preset manager's change messages, the search box's text changes and
        the menu's result. */
    void settle()
    {
        // The loop runs for 20 ms and delivers asynchronous work such as text changes and menu
        // results. The preset manager's change broadcasts are then flushed synchronously, so a
        // test can check the rows straight after settle().
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        processor->presetManager.dispatchPendingMessages();
    }

    // A press with the left button followed by a release with no modifiers, both at one point. The
    // point is converted from the target's coordinates into the window's, because the peer takes
    // window positions.
    void click (juce::Component& target, juce::Point<int> position)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);

        const auto where = window.getLocalPoint (&target, position).toFloat();
        // Clicks far apart in time, so none of them makes a double-click with the one before.
        clickTime += 10000;

        // The press and the release get consecutive timestamps.
        for (const auto& mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    clickTime++);
    }

    // The row must be scrolled into view, which is judged by its centre lying inside the list.
    // Otherwise the click would land on some other row. A star click lands 10 px in from the row's
    // right edge, and any other click 40 px from its left edge. A failed assertion only returns
    // from this helper.
    void clickRow (int row, bool onStar)
    {
        auto& list = browser->getList();
        const auto area = list.getRowPosition (row, true);
        ASSERT_TRUE (list.getLocalBounds().contains (area.getCentre())) << "row " << row << " is not on screen";
        click (list, { onStar ? area.getRight() - 10 : area.getX() + 40, area.getCentreY() });
    }

    // Clicks the centre of one of the browser's bottom keys.
    void clickKey (Browser::KeyId key)
    {
        click (browser->getKey (key), browser->getKey (key).getLocalBounds().getCentre());
    }

    // Calls keyPressed on the search box directly, so focus plays no part. No settle follows, so
    // selection changes made by key handling are checked at once.
    void press (int keyCode) { browser->getSearchBox().keyPressed (juce::KeyPress (keyCode)); }

    // Each character is sent as a key press with no key code and only its text character. The
    // settle at the end delivers the text change that refilters the rows.
    void type (const juce::String& text)
    {
        for (auto character : text)
            browser->getSearchBox().keyPressed (juce::KeyPress (0, {}, character));

        settle();
    }

    // Sends backspace until the box is empty, then settles so that the unfiltered rows come back.
    void clearSearch()
    {
        while (browser->getSearchBox().getTotalNumChars() > 0)
            press (juce::KeyPress::backspaceKey);

        settle();
    }

    std::vector<int> rowsShowing (int index) const { return ::rowsShowing (*browser, index); }

    // Stricter than the check in clickRow: the whole row, not just its centre, must lie inside the
    // list's bounds.
    bool rowIsOnScreen (int row)
    {
        auto& list = browser->getList();
        return list.getLocalBounds().contains (list.getRowPosition (row, true));
    }

    // Declared before the processor, so the temporary preset folders exist before the processor
    // and its preset manager are built.
    testsupport::TemporaryPresetPlatform temporary{ TestProduct::productWord };
    std::unique_ptr<TestProduct> processor = std::make_unique<TestProduct>();
    juce::Component window, anchor, outside;
    std::unique_ptr<Browser> browser;
    int closes = 0, saves = 0;
    std::vector<int> renamed;
    // Starts at the current time, and click() moves it 10 s on for each click.
    juce::int64 clickTime = juce::Time::currentTimeMillis();
};

// At 240 px the list can't show every row. "Warm Keys" is on the last row, so the viewport must
// have scrolled down to show the selection.
TEST_F (PresetBrowserTest, OpensOnTheCurrentPresetScrolledIntoView)
{
    // A browser too short for every row, open on the last one.
    presets().loadPreset (entryIndex ("Warm Keys"));
    open (240);

    EXPECT_EQ (browser->getSelectedIndex(), entryIndex ("Warm Keys"));
    const auto row = browser->getSelectedRow();
    ASSERT_EQ (row, static_cast<int> (browser->getRows().size()) - 1);
    EXPECT_GT (browser->getList().getViewport()->getViewPositionY(), 0);
    EXPECT_TRUE (rowIsOnScreen (row));
    EXPECT_EQ (closes, 0);
}

// Row 0 is a header, so the first preset row is row 1.
TEST_F (PresetBrowserTest, OpensOnTheFirstPresetRowWithoutACurrentPreset)
{
    ASSERT_EQ (presets().getCurrentIndex(), -1);
    open();

    ASSERT_TRUE (browser->getRows().front().isHeader);
    EXPECT_EQ (browser->getSelectedIndex(), browser->getRows()[1].presetIndex);
    EXPECT_EQ (browser->getSelectedRow(), 1);
}

// Up from the current preset selects "Night Drive". The query then hides that selection, so the
// selection falls back to the current preset even though the bus preset's row comes first. "bus"
// hides the current preset too, leaving one header and one hit, so the first hit is selected.
// Clearing the query keeps that selection, and none of these steps loads anything.
TEST_F (PresetBrowserTest, AQueryThatHidesTheSelectionFallsBackToTheCurrentThenTheFirstHit)
{
    const auto radio = entryIndex ("Thin Radio");
    const auto bus = entryIndex ("Bright Bus");
    presets().loadPreset (radio);
    open();

    press (juce::KeyPress::upKey);
    ASSERT_EQ (browser->getSelectedIndex(), entryIndex ("Night Drive"));

    // "bright" is in the bus preset's name and in the current preset's description.
    type ("bright");
    ASSERT_EQ (rowsShowing (radio).size(), 1u);
    ASSERT_EQ (rowsShowing (bus).size(), 1u);
    EXPECT_LT (rowsShowing (bus)[0], rowsShowing (radio)[0]);
    EXPECT_EQ (browser->getSelectedIndex(), radio);

    clearSearch();
    type ("bus");
    EXPECT_EQ (browser->getRows().size(), 2u);
    EXPECT_EQ (browser->getSelectedIndex(), bus);

    clearSearch();
    EXPECT_GT (browser->getRows().size(), 2u);
    EXPECT_EQ (browser->getSelectedIndex(), bus);
    EXPECT_EQ (presets().getCurrentIndex(), radio);
}

// The current favourite is selected in its first row, under "Favourites". Each Down then goes to
// the next preset row, the favourite's second row included, and header rows are skipped.
TEST_F (PresetBrowserTest, DownWalksPastAFavouritesSecondRowToTheEndWithoutLooping)
{
    const auto brightBus = entryIndex ("Bright Bus");
    presets().setFavourite (brightBus, true);
    presets().loadPreset (brightBus);
    open();

    const auto shown = rowsShowing (brightBus);
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (browser->getRows().front().text, "Favourites");

    // Every preset row in order, from the favourite's own row under "Favourites".
    std::vector<int> expected;
    for (size_t row = (size_t) shown[0] + 1; row < browser->getRows().size(); ++row)
        if (! browser->getRows()[row].isHeader)
            expected.push_back (static_cast<int> (row));

    std::vector<int> visited;
    // Two presses more than there are rows to visit, to show that Down stops at the last row and
    // doesn't wrap to the top.
    for (size_t i = 0; i < expected.size() + 2; ++i)
    {
        press (juce::KeyPress::downKey);
        visited.push_back (browser->getSelectedRow());
        EXPECT_EQ (browser->getSelectedIndex(), browser->getRows()[(size_t) visited.back()].presetIndex);
    }

    // The two extra presses leave the selection on the last row, so that row is expected twice
    // more.
    expected.push_back (expected.back());
    expected.push_back (expected.back());
    EXPECT_EQ (visited, expected);
    EXPECT_TRUE (rowIsOnScreen (expected.back()));

    // Back up again: Page Up stops at the first preset row, the favourite under "Favourites".
    press (juce::KeyPress::pageUpKey);
    press (juce::KeyPress::pageUpKey);
    EXPECT_EQ (browser->getSelectedRow(), shown[0]);
    EXPECT_EQ (browser->getSelectedIndex(), brightBus);
    EXPECT_EQ (presets().getCurrentIndex(), brightBus) << "moving the selection loads nothing";
}

// After the favourite's second row is clicked, Down goes on from that row, not from its first row
// under "Favourites". Row shown[1] + 1 is the next category's header, so the next selection is
// shown[1] + 2.
TEST_F (PresetBrowserTest, DownStartsFromTheClickedRowOfAFavourite)
{
    const auto brightBus = entryIndex ("Bright Bus");
    presets().setFavourite (brightBus, true);
    open();

    const auto shown = rowsShowing (brightBus);
    ASSERT_EQ (shown.size(), 2u);
    clickRow (shown[1], false);
    EXPECT_EQ (presets().getCurrentIndex(), brightBus);
    settle();

    press (juce::KeyPress::downKey);
    EXPECT_EQ (browser->getSelectedRow(), shown[1] + 2) << "the next preset row after the category header";
    EXPECT_EQ (browser->getSelectedIndex(), entryIndex ("Loud Master"));
}

// Return loads the selected entry and asks to close. Escape asks again because the browser still
// exists here, so the count reaches 2.
TEST_F (PresetBrowserTest, ReturnLoadsTheSelectionAndCloses)
{
    open();
    press (juce::KeyPress::downKey);
    const auto selected = browser->getSelectedIndex();

    press (juce::KeyPress::returnKey);
    EXPECT_EQ (presets().getCurrentIndex(), selected);
    EXPECT_EQ (closes, 1);

    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (closes, 2);
}

// A quoted query that matches nothing leaves only the placeholder row and no selection. Down can't
// select it. Return then closes without loading and without touching the parameter that was set to
// 0.9 before opening.
TEST_F (PresetBrowserTest, ReturnWithNoRowsClosesWithoutLoading)
{
    presets().loadPreset (entryIndex ("Bright Bus"));
    processor->valueTreeState.getParameter ("input")->setValueNotifyingHost (0.9f);
    open();

    type ("\"no such preset\"");
    ASSERT_EQ (browser->getRows().size(), 1u);
    EXPECT_EQ (browser->getRows()[0].text, "No presets match");
    EXPECT_EQ (browser->getSelectedIndex(), -1);

    press (juce::KeyPress::downKey);
    EXPECT_EQ (browser->getSelectedIndex(), -1);

    press (juce::KeyPress::returnKey);
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (presets().getCurrentIndex(), entryIndex ("Bright Bus"));
    EXPECT_FLOAT_EQ (processor->valueTreeState.getParameter ("input")->getValue(), 0.9f);
}

// A click on the star toggles the favourite and selects the entry, but the current preset stays
// "Loud Master". After the settle, a "Favourites" section leads the rows, so the entry's first row
// is now its favourite copy. Its star takes the favourite away again.
TEST_F (PresetBrowserTest, TheStarTogglesTheFavouriteWithoutLoading)
{
    const auto lift = entryIndex ("Gentle Lift");
    presets().loadPreset (entryIndex ("Loud Master"));
    open();
    ASSERT_NE (browser->getRows().front().text, "Favourites");

    clickRow (rowsShowing (lift)[0], true);
    EXPECT_TRUE (presets().isFavourite (lift));
    EXPECT_EQ (presets().getCurrentIndex(), entryIndex ("Loud Master"));
    EXPECT_EQ (presets().getCurrentPresetName(), "Loud Master");
    EXPECT_EQ (browser->getSelectedIndex(), lift);

    settle();
    EXPECT_EQ (browser->getRows().front().text, "Favourites");
    ASSERT_EQ (rowsShowing (lift).size(), 2u);

    // The star in the favourite's row under "Favourites" takes it away again.
    clickRow (rowsShowing (lift)[0], true);
    EXPECT_FALSE (presets().isFavourite (lift));
    settle();
    EXPECT_NE (browser->getRows().front().text, "Favourites");
    EXPECT_EQ (rowsShowing (lift).size(), 1u);
    EXPECT_EQ (presets().getCurrentIndex(), entryIndex ("Loud Master"));

    // Left of the star, a click loads.
    clickRow (rowsShowing (lift)[0], false);
    EXPECT_EQ (presets().getCurrentIndex(), lift);
    EXPECT_FALSE (presets().isFavourite (lift));
    EXPECT_EQ (closes, 0);
}

// With one favourite the rows run: "Favourites" header, "Gentle Lift", category header, "Gentle
// Lift" again, "Bright Bus". The checks below rely on this order.
TEST_F (PresetBrowserTest, HoverFollowsThePointerOverPresetRowsOnly)
{
    presets().setFavourite (entryIndex ("Gentle Lift"), true);
    open();
    auto& list = browser->getList();
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // A mouse move with no buttons held, so it hovers without clicking.
    const auto moveTo = [&] (juce::Component& target, juce::Point<int> position)
    {
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint (&target, position).toFloat(), {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clickTime++);
    };
    const auto rowCentre = [&] (int row)
    {
        return list.getRowPosition (row, true).getCentre();
    };

    // Both rows of the favourite count as one entry; a header is no preset.
    moveTo (list, rowCentre (1));
    EXPECT_EQ (browser->getHoveredIndex(), entryIndex ("Gentle Lift"));
    moveTo (list, rowCentre (3));
    EXPECT_EQ (browser->getHoveredIndex(), entryIndex ("Gentle Lift"));
    moveTo (list, rowCentre (4));
    EXPECT_EQ (browser->getHoveredIndex(), entryIndex ("Bright Bus"));
    moveTo (list, rowCentre (2));
    EXPECT_EQ (browser->getHoveredIndex(), -1);

    // Leaving the list for another component clears the hover.
    moveTo (list, rowCentre (4));
    moveTo (outside, { 10, 10 });
    EXPECT_EQ (browser->getHoveredIndex(), -1);

    moveTo (list, rowCentre (4));
    press (juce::KeyPress::downKey);
    EXPECT_EQ (browser->getHoveredIndex(), -1) << "moving the selection clears the hover";
}

// Neither a click on the anchor, nor one on a row (which loads the preset), nor one on the
// browser's own margin at (5, 5) closes the browser. Only the click on the outside component does.
TEST_F (PresetBrowserTest, OutsideClicksCloseButNotOnTheAnchorOrInside)
{
    open();

    click (anchor, { 10, 10 });
    clickRow (2, false);
    click (*browser, { 5, 5 });
    EXPECT_EQ (closes, 0);

    click (outside, { 10, 10 });
    EXPECT_EQ (closes, 1);
}

TEST_F (PresetBrowserTest, NoClickClosesWhileTheActionsMenuIsOpen)
{
    presets().loadPreset (entryIndex ("Bright Bus"));
    open();

    clickKey (Browser::moreKey);
    ASSERT_TRUE (browser->isMenuOpen());

    // The click dismisses the menu (its window is modal) but must not close the browser with it.
    click (outside, { 10, 10 });
    EXPECT_EQ (closes, 0);

    // The menu is dismissed asynchronously, so this settles up to 50 times, each at least 20 ms,
    // until it reports closed.
    for (int i = 0; i < 50 && browser->isMenuOpen(); ++i)
        settle();

    ASSERT_FALSE (browser->isMenuOpen());
    EXPECT_EQ (closes, 0);
    EXPECT_FALSE (presets().isFavourite (entryIndex ("Bright Bus"))) << "a dismissed menu does nothing";

    click (outside, { 10, 10 });
    EXPECT_EQ (closes, 1);
}

// The revert key follows the preset manager's edited mark, and only when a change message arrives.
// A small edit stays within the tolerance and a larger one counts only after refresh(). Reverting
// restores the loaded value, and the key goes disabled again after the next settle.
TEST_F (PresetBrowserTest, RevertFollowsTheEditedMarkAtTheNextRefresh)
{
    presets().loadPreset (entryIndex ("Bright Bus"));
    open();
    auto& revert = browser->getKey (Browser::revertKey);
    EXPECT_FALSE (revert.isKeyEnabled());

    auto* input = processor->valueTreeState.getParameter ("input");
    const auto loaded = input->getValue();
    const auto refresh = [this]
    {
        // Sends the change message that makes the browser refresh, as an edit would in use.
        presets().sendChangeMessage();
        settle();
    };

    input->setValueNotifyingHost (loaded + 4.0e-4f);
    refresh();
    EXPECT_FALSE (revert.isKeyEnabled()) << "within the tolerance";

    input->setValueNotifyingHost (loaded + 0.05f);
    EXPECT_FALSE (revert.isKeyEnabled()) << "not before the next refresh";
    refresh();
    EXPECT_TRUE (revert.isKeyEnabled());

    clickKey (Browser::revertKey);
    EXPECT_FLOAT_EQ (input->getValue(), loaded);
    settle();
    EXPECT_FALSE (revert.isKeyEnabled());

    // A disabled key does nothing.
    input->setValueNotifyingHost (loaded + 0.05f);
    clickKey (Browser::revertKey);
    EXPECT_FLOAT_EQ (input->getValue(), loaded + 0.05f);
}

// Init loads a preset with no entry index, so the current index becomes -1. The save key must call
// onClose before onSave, which the recorded order shows.
TEST_F (PresetBrowserTest, KeysLoadDefaultAndInitAndSaveClosesFirst)
{
    presets().loadPreset (entryIndex ("Bright Bus"));
    open();

    clickKey (Browser::initKey);
    EXPECT_EQ (presets().getCurrentPresetName(), "Init");
    EXPECT_EQ (presets().getCurrentIndex(), -1);

    clickKey (Browser::defaultKey);
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");

    std::vector<juce::String> order;
    browser->onClose = [&]
    {
        order.push_back ("close");
    };
    browser->onSave = [&]
    {
        order.push_back ("save");
    };
    clickKey (Browser::saveKey);
    EXPECT_EQ (order, (std::vector<juce::String>{ "close", "save" }));
}

//==============================================================================
std::vector<int> idsOf (const std::vector<Browser::MenuItem>& items)
{
    std::vector<int> ids;

    for (const auto& item : items)
        ids.push_back (item.id);

    return ids;
}

// For a factory preset the menu is: favourite toggle, separator, use as default, show folder.
// After use as default, the current preset is "Default" with no entry index, so the favourite item
// and its separator go, and id 5 (reset default) appears now that a default exists. The
// show-folder action goes through the temporary platform's opener, which records the path it was
// given.
TEST_F (PresetBrowserTest, AFactoryPresetsMenuHoldsTheFavouriteDefaultAndFolderItems)
{
    const auto brightBus = entryIndex ("Bright Bus");
    presets().loadPreset (brightBus);
    open();

    auto items = browser->getActionsMenuItems (presets().getCurrentIndex());
    EXPECT_EQ (idsOf (items), (std::vector<int>{ 1, 0, 4, 6 }));
    EXPECT_EQ (items[0].text, "Add \"Bright Bus\" to favourites");
    EXPECT_EQ (items[2].text, "Use current settings as Default");
    EXPECT_EQ (items[3].text, "Show presets folder");

    browser->performAction (Browser::toggleFavouriteAction, brightBus);
    EXPECT_TRUE (presets().isFavourite (brightBus));
    EXPECT_EQ (browser->getActionsMenuItems (brightBus)[0].text, "Remove \"Bright Bus\" from favourites");

    browser->performAction (Browser::useAsDefaultAction, brightBus);
    EXPECT_TRUE (presets().hasDefaultPreset());
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    EXPECT_EQ (idsOf (browser->getActionsMenuItems (presets().getCurrentIndex())), (std::vector<int>{ 4, 5, 6 }))
        << "no favourite item and no leading separator without a current preset";

    browser->performAction (Browser::resetDefaultAction, -1);
    EXPECT_FALSE (presets().hasDefaultPreset());

    browser->performAction (Browser::showFolderAction, -1);
    ASSERT_EQ (temporary.opener->opened.size(), 1u);
    EXPECT_EQ (temporary.opener->opened[0], temporary.presetsFolder());
    EXPECT_TRUE (temporary.presetsFolder().isDirectory());

    // PopupMenu::getNumItems doesn't count separators, so the four ids give 3.
    EXPECT_EQ (Browser::createActionsMenu (items).getNumItems(), 3) << "three items and a separator";
}

// A saved user preset becomes the current preset. Its menu adds rename (id 2) and delete (id 3)
// after the favourite toggle, before the separator.
TEST_F (PresetBrowserTest, AUserPresetsMenuRenamesAndDeletesToTheTrash)
{
    ASSERT_TRUE (presets().saveUserPreset ("My Sound", {}));
    const auto mine = entryIndex ("My Sound");
    presets().setFavourite (mine, true);
    open();
    ASSERT_EQ (presets().getCurrentIndex(), mine);

    const auto items = browser->getActionsMenuItems (mine);
    EXPECT_EQ (idsOf (items), (std::vector<int>{ 1, 2, 3, 0, 4, 6 }));
    EXPECT_EQ (items[0].text, "Remove \"My Sound\" from favourites");
    EXPECT_EQ (items[1].text, "Rename \"My Sound\"...");
#if JUCE_WINDOWS
    EXPECT_EQ (items[2].text, "Delete \"My Sound\" (to Recycle Bin)");
#else
    EXPECT_EQ (items[2].text, "Delete \"My Sound\" (to Trash)") << "the word of the system the presets go to";
#endif

    std::vector<juce::String> order;
    browser->onClose = [&]
    {
        order.push_back ("close");
    };
    browser->onRename = [&] (int index)
    {
        order.push_back ("rename " + juce::String (index));
    };
    // Rename closes first and then passes the entry's index to onRename.
    browser->performAction (Browser::renameAction, mine);
    EXPECT_EQ (order, (std::vector<juce::String>{ "close", "rename " + juce::String (mine) }));

    const auto file = temporary.presetsFolder().getChildFile ("My Sound.vornpreset");
    ASSERT_TRUE (file.existsAsFile());
    // Delete moves the file into the temporary trash folder's "files" subfolder, removes the "U:"
    // favourite key for the name, and after the settle no row shows the name.
    browser->performAction (Browser::deleteAction, mine);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (temporary.trashFolder.getChildFile ("files/My Sound.vornpreset").existsAsFile());
    EXPECT_FALSE (presets().getFavourites().contains ("U:My Sound"));

    settle();
    for (const auto& row : browser->getRows())
        EXPECT_NE (row.text, "My Sound");
}

} // namespace

//==============================================================================
/** The browser painted headless in the teska skin, at one pixel per design pixel. */
class PresetBrowserPaintTest : public ::testing::Test
{
protected:
    // skinState is a member, so it exists before the body switches the skin to teska.
    PresetBrowserPaintTest()
    {
        vorn::Accent accent;
        vorn::applySkin (vorn::Skin::teska, accent);
    }

    // No window and no message loop here: the preset manager's messages are dispatched directly so
    // the rows are filled before a snapshot.
    void open()
    {
        browser = std::make_unique<Browser> (*processor, anchor);
        browser->setBounds (0, 0, 320, 420);
        processor->presetManager.dispatchPendingMessages();
    }

    int entryIndex (const juce::String& name) const { return entryIndexOf (processor->presetManager, name); }
    // at(0) throws if the entry isn't shown in any row.
    int firstRowOf (int index) const { return rowsShowing (*browser, index).at (0); }

    /** A row's area in the browser's coordinates. */
    juce::Rectangle<int> rowArea (int row)
    {
        auto& list = browser->getList();
        return list.getRowPosition (row, true) + list.getPosition();
    }

    // Scale 1.0, so one image pixel is one component pixel.
    juce::Image snapshot() { return browser->createComponentSnapshot (browser->getLocalBounds(), true, 1.0f); }

    /** Pixels in the area that differ from the colour. */
    static int countOtherThan (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        auto count = 0;

        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                count += testsupport::closeRgb (image.getPixelAt (x, y), colour, 3) ? 0 : 1;

        return count;
    }

    testsupport::ScopedSkinState skinState;
    testsupport::TemporaryPresetPlatform temporary{ TestProduct::productWord };
    std::unique_ptr<TestProduct> processor = std::make_unique<TestProduct>();
    juce::Component anchor;
    std::unique_ptr<Browser> browser;
};

// The browser opens on the current favourite, which fills rows 1 and 4 once the "Favourites"
// section is shown.
TEST_F (PresetBrowserPaintTest, PanelRowsAndStarsTakeThePalettesColours)
{
    const auto brightBus = entryIndex ("Bright Bus");
    processor->presetManager.setFavourite (brightBus, true);
    processor->presetManager.loadPreset (brightBus);
    open();

    const auto& palette = vorn::currentPalette();
    const auto popup = palette[vorn::Palette::popup];
    const auto accent = palette.highlightAccent();
    const auto image = snapshot();

    // The panel inside its outline, and the shadow outside it.
    EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (6, 200), popup, 3));
    EXPECT_GT (image.getPixelAt (0, 200).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt (0, 200).getAlpha(), 0.35f * 255);

    // The current favourite is selected in both of its rows: accent bar, tinted box, filled star.
    for (auto row : { 1, 4 })
    {
        ASSERT_EQ (browser->getRows()[(size_t) row].presetIndex, brightBus);
        const auto area = rowArea (row);
        // The accent bar sits 5 px in, the tinted box (22 % of the way from panel to accent) shows
        // at 10 px, and the filled star shows 24 px from the right edge.
        EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (area.getX() + 5, area.getCentreY()), accent, 3)) << row;
        EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (area.getX() + 10, area.getCentreY()),
                                            popup.interpolatedWith (accent, 0.22f), 3))
            << row;
        EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (area.getRight() - 24, area.getCentreY()), accent, 3))
            << row;
    }

    // Any other row: the panel's colour behind it, and only the outline of its star.
    const auto other = rowArea (firstRowOf (entryIndex ("Loud Master")));
    EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (other.getX() + 10, other.getCentreY()), popup, 3));
    EXPECT_TRUE (testsupport::closeRgb (image.getPixelAt (other.getRight() - 24, other.getCentreY()), popup, 3));
    EXPECT_GT (countOtherThan (image, other.withTrimmedLeft (other.getWidth() - 34).withWidth (20), popup), 10);
}

TEST_F (PresetBrowserPaintTest, CategoriesShowOnlyWhileSearching)
{
    open();

    const auto radio = entryIndex ("Thin Radio");
    const auto row = firstRowOf (radio);
    const auto popup = vorn::currentPalette()[vorn::Palette::popup];
    // Right of a short name, left of the star strip.
    const auto categoryArea = [&] (int r)
    {
        const auto area = rowArea (r);
        return juce::Rectangle<int> (area.getRight() - 14 - 20 - 40, area.getY() + 4, 40, area.getHeight() - 8);
    };

    EXPECT_EQ (countOtherThan (snapshot(), categoryArea (row), popup), 0);

    // setText without notification, then a direct call to the change callback, refilters
    // synchronously without a message loop. "noisy" matches the radio preset, which is not
    // selected, so no selected row's tint covers the category text.
    browser->getSearchBox().setText ("noisy", false);
    browser->changeListenerCallback (nullptr);
    const auto hit = firstRowOf (radio);
    ASSERT_GT (hit, 0);
    ASSERT_NE (browser->getSelectedIndex(), radio);
    EXPECT_GT (countOtherThan (snapshot(), categoryArea (hit), popup), 10);
}

TEST_F (PresetBrowserPaintTest, KeysAndFieldsCarryTheirTitlesAndHelp)
{
    open();

    const struct
    {
        Browser::KeyId key;
        const char* label;
        const char* help;
    } cases[] = {
        { Browser::defaultKey, "Default", "Default: your starting point (Init until you set one)" },
        { Browser::initKey, "Init", "Init: every parameter at its factory value" },
        { Browser::revertKey, "Revert", "Revert: discard edits and reload the loaded preset" },
        { Browser::saveKey, "Save...", "Save: store the current settings as a user preset" },
        { Browser::moreKey, "More...", "More: favourite, rename, delete, default, presets folder" },
    };

    // The first key starts 10 px in from the browser's left edge.
    auto previousRight = 10;

    for (const auto& c : cases)
    {
        auto& key = browser->getKey (c.key);
        EXPECT_EQ (key.label, c.label);
        EXPECT_EQ (key.getTitle(), c.label);
        EXPECT_EQ (vorn::findHelpText (&key), c.help);
        EXPECT_EQ (key.getDescription(), c.help);

        // Left to right along the bottom, (inner width - 24) / 5 wide with gaps of 6.
        EXPECT_EQ (key.getBounds(), juce::Rectangle<int> (previousRight, 420 - 10 - 28, (300 - 24) / 5, 28));
        previousRight = key.getRight() + 6;
    }

    EXPECT_EQ (browser->getTitle(), "Preset browser");
    EXPECT_EQ (vorn::findHelpText (browser.get()),
               "Presets: type to filter, Up/Down + Enter, click loads, star = favourite");
    EXPECT_EQ (browser->getSearchBox().getTitle(), "Search presets");
    EXPECT_EQ (browser->getSearchBox().getTextToShowWhenEmpty(), "Search presets...");
    EXPECT_EQ (browser->getSearchBox().getBounds(), juce::Rectangle<int> (10, 10, 300, 32));
    // The list starts 8 px below the 32 px search box and ends at y = 374, 8 px above the keys,
    // which start at 382.
    EXPECT_EQ (browser->getList().getBounds(), juce::Rectangle<int> (10, 50, 300, 420 - 50 - 8 - 28 - 10));
}
