/*
 * Runs a popup preset browser: a search box, a list of header and preset rows from the preset
 * manager filtered by the search text, and a row of keys along the bottom. changeListenerCallback
 * rebuilds the rows whenever the manager broadcasts or the text changes, and repairs the
 * selection. Keyboard focus stays in the search box, whose keys drive moveSelection and
 * loadSelectedAndClose. The selection is held as a preset index, with selectedRow a cached row
 * that getSelectedRow checks before trusting. A global mouse listener tracks hover and closes the
 * browser on clicks elsewhere in the same window; the More key opens an asynchronous menu whose
 * choice goes to performAction.
 */
#include "framework/editor/frame/PresetBrowser.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/HelpText.h"
#include "framework/editor/look/LabelCase.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/frame/PresetMessages.h"
#include "framework/editor/look/TextDrawing.h"

namespace vorn
{

namespace
{
const juce::String browserHelp{ "Presets: type to filter, Up/Down + Enter, click loads, star = favourite" };

struct KeySpec
{
    const char* label;
    const char* help;
};

// setUpKeys gives keys[i] the entry keySpecs[i], so this order decides which label each key index
// gets.
constexpr std::array<KeySpec, PresetBrowser::numKeys> keySpecs{ {
    { "Default", "Default: your starting point (Init until you set one)" },
    { "Init", "Init: every parameter at its factory value" },
    { "Revert", "Revert: discard edits and reload the loaded preset" },
    { "Save...", "Save: store the current settings as a user preset" },
    { "More...", "More: favourite, rename, delete, default, presets folder" },
} };

/** Where deleted presets go, in the system's own word for it. */
#if JUCE_WINDOWS
const juce::String trashName{ "Recycle Bin" };
#else
const juce::String trashName{ "Trash" };
#endif

// Wraps the name in double quotes for menu text.
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

bool isInstrumentSkin()
{
    return currentPalette().skin == (int) Skin::instrument;
}

enum Weight
{
    regular = 0,
    medium = 1,
    semibold = 2
};

/** The favourite star: five points, the first one up, centred on the point. */
juce::Path makeStar (juce::Point<float> centre)
{
    // Scales so the outer radius is exactly 7 (7.2 x 7 / 7.2) and the inner about 3.3.
    constexpr auto scale = 7.0f / 7.2f;
    juce::Path star;
    star.addStar (centre, 5, 3.4f * scale, 7.2f * scale);
    return star;
}
} // namespace

//==============================================================================
PresetBrowser::SearchBox::SearchBox()
{
    setMultiLine (false);
    setReturnKeyStartsNewLine (false);
    setJustification (juce::Justification::centredLeft);
    setIndents (10, 0);
}

bool PresetBrowser::SearchBox::keyPressed (const juce::KeyPress& key)
{
    // Returns true whether or not a handler is set, so these keys are always consumed and never
    // reach the text editor.
    auto call = [] (const auto& callback, auto... arguments)
    {
        if (callback)
            callback (arguments...);

        return true;
    };

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
        return call (onReturn);

    if (code == juce::KeyPress::escapeKey)
        return call (onEscape);

    if (code == juce::KeyPress::upKey)
        return call (onMove, -1);

    if (code == juce::KeyPress::downKey)
        return call (onMove, 1);

    // Page keys step eight preset rows at a time.
    if (code == juce::KeyPress::pageUpKey)
        return call (onMove, -8);

    if (code == juce::KeyPress::pageDownKey)
        return call (onMove, 8);

    // Every other key edits the search text as usual.
    return juce::TextEditor::keyPressed (key);
}

//==============================================================================
PresetBrowser::Key::Key (const juce::String& labelText, const juce::String& help) : label (labelText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label);
    setControlHelp (*this, help);
}

void PresetBrowser::Key::setKeyEnabled (bool shouldBeEnabled)
{
    // Skips the repaint when nothing changes.
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;
    setMouseCursor (enabled ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void PresetBrowser::Key::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto box = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (palette[hovered && enabled ? Palette::hover : Palette::button]);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (palette[Palette::line]);
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    g.setFont (bodyFont (12.5f, medium));
    g.setColour (palette[enabled ? Palette::text : Palette::textMuted]);
    // The label is fitted on one line.
    drawFittedTextSnapped (g, label, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

void PresetBrowser::Key::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetBrowser::Key::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetBrowser::Key::mouseUp (const juce::MouseEvent& e)
{
    // Acts only on a release inside the key, so dragging off before letting go cancels the click.
    if (enabled && getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

//==============================================================================
PresetBrowser::PresetBrowser (VornProcessor& processorToUse, juce::Component& anchorComponent)
    : processor (processorToUse)
    , anchor (anchorComponent)
    , searchBox (std::make_unique<SearchBox>())
{
    // The search box must exist before the first changeListenerCallback, which reads its text.
    setUpSearchBox();
    setUpList();
    setTitle ("Preset browser");
    setControlHelp (*this, browserHelp);
    setUpKeys();

    // Rescans before listening, then changeListenerCallback (nullptr) builds the first rows around
    // the current preset.
    presets().rescan();
    presets().addChangeListener (this);
    // A global listener lets mouseDown see clicks outside the browser.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    selectedIndex = presets().getCurrentIndex();
    changeListenerCallback (nullptr);
}

PresetBrowser::~PresetBrowser()
{
    // Undoes every listener registration made in the constructor and setUpList.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    presets().removeChangeListener (this);
    list.removeMouseListener (this);
    // Clearing the model stops the list calling back into this browser.
    list.setModel (nullptr);
}

void PresetBrowser::setUpSearchBox()
{
    searchBox->setFont (bodyFont (14.0f, regular));
    searchBox->setTextToShowWhenEmpty ("Search presets...", currentPalette()[Palette::textFaint]);
    searchBox->setTitle ("Search presets");
    searchBox->onTextChange = [this]
    {
        changeListenerCallback (nullptr);
    };
    searchBox->onMove = [this] (int step)
    {
        moveSelection (step);
    };
    searchBox->onReturn = [this]
    {
        loadSelectedAndClose();
    };
    searchBox->onEscape = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*searchBox);
}

void PresetBrowser::setUpList()
{
    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.getViewport()->setScrollBarThickness (8);
    // Keyboard focus stays in the search box, which owns the navigation keys.
    list.setWantsKeyboardFocus (false);
    // Listening to the list's nested children lets hover tracking follow the pointer over the row
    // components.
    list.addMouseListener (this, true);
    addAndMakeVisible (list);
}

void PresetBrowser::setUpKeys()
{
    for (size_t i = 0; i < keys.size(); ++i)
    {
        keys[i] = std::make_unique<Key> (keySpecs[i].label, keySpecs[i].help);
        addAndMakeVisible (*keys[i]);
    }

    keys[defaultKey]->onClick = [this]
    {
        presets().loadDefault();
    };
    keys[initKey]->onClick = [this]
    {
        presets().loadInit();
    };
    keys[revertKey]->onClick = [this]
    {
        presets().reloadCurrent();
    };
    keys[saveKey]->onClick = [this]
    {
        save();
    };
    keys[moreKey]->onClick = [this]
    {
        showActionsMenu();
    };
}

//==============================================================================
void PresetBrowser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Rebuilt from the manager with the current search text, so rows and their order can change on
    // every call.
    rows = presets().getBrowserRows (searchBox->getText());

    // Fallback order when the selection is not shown: keep it, else the current preset if shown,
    // else the first preset row, else -1.
    if (firstRowShowing (selectedIndex) < 0)
    {
        const auto current = presets().getCurrentIndex();

        if (firstRowShowing (current) >= 0)
            selectedIndex = current;
        else
        {
            const auto first = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return ! r.isHeader; });
            selectedIndex = first != rows.end() ? first->presetIndex : -1;
        }
    }

    // Row positions may have moved, so hover is cleared until the next mouse event.
    hoveredIndex = -1;
    list.updateContent();
    list.repaint();
    scrollSelectionIntoView();

    // Revert is only enabled while the loaded preset has edits.
    keys[revertKey]->setKeyEnabled (presets().isEdited());
}

int PresetBrowser::getNumRows()
{
    return static_cast<int> (rows.size());
}

void PresetBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (! isPresetRow (row))
        return;

    const auto index = rows[(size_t) row].presetIndex;
    selectedIndex = index;
    selectedRow = row;

    // The rightmost starClickWidth pixels toggle the favourite; anywhere else loads the preset,
    // and the browser stays open either way.
    if (e.x >= list.getVisibleRowWidth() - starClickWidth)
        presets().setFavourite (index, ! presets().isFavourite (index));
    else
        presets().loadPreset (index);

    list.repaint();
}

juce::MouseCursor PresetBrowser::getMouseCursorForRow (int row)
{
    return isPresetRow (row) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

//==============================================================================
void PresetBrowser::moveSelection (int step)
{
    // Row numbers of preset rows only, so headers are stepped over.
    std::vector<int> presetRows;

    for (size_t row = 0; row < rows.size(); ++row)
        if (! rows[row].isHeader)
            presetRows.push_back (static_cast<int> (row));

    if (presetRows.empty())
        return;

    const auto numPresetRows = static_cast<int> (presetRows.size());
    const auto from = std::find (presetRows.begin(), presetRows.end(), getSelectedRow());
    // When the selection is not shown, start just outside the ends: down from -1 reaches the first
    // preset row and up from the count reaches the last.
    const auto start =
        from != presetRows.end() ? static_cast<int> (from - presetRows.begin()) : (step > 0 ? -1 : numPresetRows);
    // Clamped, not wrapped: with 5 preset rows, paging up 8 from position 2 stops at 0.
    const auto position = juce::jlimit (0, numPresetRows - 1, start + step);

    // selectedRow records which row was chosen, and selectedIndex follows it.
    selectedRow = presetRows[(size_t) position];
    selectedIndex = rows[(size_t) selectedRow].presetIndex;
    hoveredIndex = -1;
    list.scrollToEnsureRowIsOnscreen (selectedRow);
    list.repaint();
}

int PresetBrowser::getSelectedRow() const
{
    // The cached row counts only while it is still a preset row showing the selected preset; after
    // a rebuild it can be stale.
    if (isPresetRow (selectedRow) && rows[(size_t) selectedRow].presetIndex == selectedIndex)
        return selectedRow;

    return firstRowShowing (selectedIndex);
}

bool PresetBrowser::isPresetRow (int row) const
{
    return juce::isPositiveAndBelow (row, static_cast<int> (rows.size())) && ! rows[(size_t) row].isHeader;
}

int PresetBrowser::firstRowShowing (int index) const
{
    // A negative index means nothing selected.
    if (index < 0)
        return -1;

    for (size_t row = 0; row < rows.size(); ++row)
        if (! rows[row].isHeader && rows[row].presetIndex == index)
            return static_cast<int> (row);

    return -1;
}

void PresetBrowser::scrollSelectionIntoView()
{
    // Before the owner gives the browser its size there is nothing to scroll against; resized() does it.
    if (list.getHeight() <= 0)
        return;

    if (const auto row = getSelectedRow(); row >= 0)
        list.scrollToEnsureRowIsOnscreen (row);
}

void PresetBrowser::loadSelectedAndClose()
{
    // With nothing selected, Return only closes.
    if (selectedIndex >= 0)
        presets().loadPreset (selectedIndex);

    if (onClose)
        onClose();
}

void PresetBrowser::save()
{
    // The owner deletes the browser once it is closed: keep the callback past that.
    auto saveCallback = onSave;

    // Closing comes before the save callback runs.
    if (onClose)
        onClose();

    if (saveCallback)
        saveCallback();
}

//==============================================================================
std::vector<PresetBrowser::MenuItem> PresetBrowser::getActionsMenuItems (int index) const
{
    std::vector<MenuItem> items;
    const auto& entries = presets().getEntries();
    // Menu texts name the current preset, and showActionsMenu passes that preset's index.
    const auto name = quoted (presets().getCurrentPresetName());

    // Favourite toggling needs a valid index; rename and delete also need an in-range entry that
    // is not a factory preset.
    if (index >= 0)
        items.push_back ({ toggleFavouriteAction, presets().isFavourite (index) ? "Remove " + name + " from favourites"
                                                                                : "Add " + name + " to favourites" });

    if (juce::isPositiveAndBelow (index, static_cast<int> (entries.size())) && ! entries[(size_t) index].isFactory)
    {
        items.push_back ({ renameAction, "Rename " + name + "..." });
        items.push_back ({ deleteAction, "Delete " + name + " (to " + trashName + ")" });
    }

    if (! items.empty())
        items.push_back ({ 0, {} });

    items.push_back ({ useAsDefaultAction, "Use current settings as Default" });

    if (presets().hasDefaultPreset())
        items.push_back ({ resetDefaultAction, "Reset Default to Init" });

    items.push_back ({ showFolderAction, "Show presets folder" });
    return items;
}

juce::PopupMenu PresetBrowser::createActionsMenu (const std::vector<MenuItem>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        // Id 0 is kept for separators, and performAction treats it as no action.
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text);
    }

    return menu;
}

void PresetBrowser::showActionsMenu()
{
    const auto index = presets().getCurrentIndex();
    // menuOpen keeps mouseDown from closing the browser on clicks the global listener sees inside
    // the menu.
    menuOpen = true;

    // The index is captured when the menu opens, so the action applies to that preset even if
    // another loads meanwhile.
    createActionsMenu (getActionsMenuItems (index))
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (keys[moreKey].get()),
                        [safeThis = juce::Component::SafePointer<PresetBrowser> (this), index] (int result)
                        {
                            // The SafePointer is null if the browser was deleted while the menu
                            // was up.
                            if (safeThis == nullptr)
                                return;

                            safeThis->menuOpen = false;
                            // A dismissed menu returns 0 and falls to the default case.
                            safeThis->performAction (result, index);
                        });
}

void PresetBrowser::performAction (int id, int index)
{
    switch (id)
    {
    case toggleFavouriteAction:
        presets().setFavourite (index, ! presets().isFavourite (index));
        break;

    case renameAction:
    {
        // Copied before onClose, which can delete the browser.
        auto renameCallback = onRename;

        if (onClose)
            onClose();

        if (renameCallback)
            renameCallback (index);

        break;
    }

    case deleteAction:
        // A refused move leaves the file where it was; the list is scanned again either way.
        presets().deleteUserPreset (index);
        break;

    case useAsDefaultAction:
        // The new Default is loaded only when saving succeeds; a failure is reported through
        // onProblem if one is set.
        if (presets().saveDefaultPreset())
            presets().loadDefault();
        else if (onProblem)
            onProblem ("Use current settings as Default",
                       presetFailureMessage ("The Default preset could not be saved", presets().getLastProblem()));
        break;

    case resetDefaultAction:
        presets().deleteDefaultPreset();
        break;

    case showFolderAction:
        presets().showPresetsFolder();
        break;

    default:
        break;
    }
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto instrument = isInstrumentSkin();
    // Tighter corners and a heavier outline in the instrument skin.
    const auto cornerRadius = instrument ? 4.0f : 12.0f;
    const auto panel = getLocalBounds().reduced (2);

    // The panel is inset 2 px on each side, leaving a margin inside the component's bounds.
    juce::DropShadow (juce::Colours::black.withAlpha (0.35f), 10, { 0, 3 }).drawForRectangle (g, panel);

    g.setColour (palette[instrument ? Palette::widget : Palette::popup]);
    g.fillRoundedRectangle (panel.toFloat(), cornerRadius);

    g.setColour (palette[instrument ? Palette::text : Palette::border]);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (2.5f), cornerRadius, instrument ? 1.5f : 1.0f);
}

void PresetBrowser::resized()
{
    auto inner = getLocalBounds().reduced (10);
    // reduced (10) can go negative in a very small browser; this clamps both sides at zero.
    inner.setSize (juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()));

    // Each slice is capped at what is left: a 200 px tall browser gives 180 inside, then search
    // 32, gap 8, keys 28, gap 8, and the list 104.
    searchBox->setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 32)));
    inner.removeFromTop (juce::jmin (inner.getHeight(), 8));
    auto keysRow = inner.removeFromBottom (juce::jmin (inner.getHeight(), 28));
    inner.removeFromBottom (juce::jmin (inner.getHeight(), 8));
    list.setBounds (inner);

    // The 24 px set aside is for the 6 px gaps between keys; a row too narrow gives a negative
    // width that the jlimit below clamps.
    const auto keyWidth = (keysRow.getWidth() - 24) / numKeys;

    for (auto& key : keys)
    {
        // Never wider than what remains of the row.
        key->setBounds (keysRow.removeFromLeft (juce::jlimit (0, keysRow.getWidth(), keyWidth)));
        keysRow.removeFromLeft (juce::jmin (keysRow.getWidth(), 6));
    }

    scrollSelectionIntoView();
}

void PresetBrowser::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (rowNumber, static_cast<int> (rows.size())))
        return;

    const auto& row = rows[(size_t) rowNumber];

    if (row.isHeader)
        paintHeaderRow (g, row, width, height);
    else
        paintPresetRow (g, row, width, height);
}

void PresetBrowser::paintHeaderRow (juce::Graphics& g, const PresetManager::BrowserRow& row, int width, int height)
{
    const auto& palette = currentPalette();
    const auto text = toLabelCase (row.text);
    const auto font = bodyFont (11.5f, semibold);
    // Inset 12 px on each side and 5 px off the bottom.
    const auto area = juce::Rectangle<float> (12.0f, 0.0f, (float) (width - 24), (float) (height - 5));

    g.setFont (font);
    g.setColour (palette[Palette::textDim]);
    drawTextInArea (g, text, area, juce::Justification::bottomLeft, true);

    // A rule from the end of the text to the end of the area, at the middle of the small letters.
    const auto textWidth = std::ceil (font.getStringWidthFloat (text));
    // The rule starts 8 px after the text and is skipped when no length remains.
    const auto ruleWidth = area.getWidth() - textWidth - 8.0f;

    if (ruleWidth > 0.0f)
    {
        g.setColour (palette[Palette::textMuted].withMultipliedAlpha (0.6f));
        // Sits 0.4 of the ascent above the area's bottom, where the text's baseline is.
        g.fillRect (juce::Rectangle<float> (12.0f + textWidth + 8.0f, area.getBottom() - 0.4f * font.getAscent(),
                                            ruleWidth, 1.0f));
    }
}

void PresetBrowser::paintPresetRow (juce::Graphics& g, const PresetManager::BrowserRow& row, int width, int height)
{
    const auto& palette = currentPalette();
    const auto accent = palette.highlightAccent();
    const auto index = row.presetIndex;

    paintPresetRowBackground (g, index, width, height);

    // 14 px margins on each side; the star takes up to 20 px at the right.
    auto textArea = juce::Rectangle<int> (14, 1, juce::jmax (width - 28, 0), height - 2);
    paintFavouriteStar (g, index, textArea.removeFromRight (juce::jmin (textArea.getWidth(), 20)));

    const auto& entries = presets().getEntries();

    // The category appears only while searching, right-aligned between the name and the star.
    if (searchBox->getText().trim().isNotEmpty() && juce::isPositiveAndBelow (index, static_cast<int> (entries.size())))
    {
        const auto category = PresetManager::categoryOf (entries[(size_t) index]);
        const auto font = bodyFont (11.5f, regular);
        const auto boxWidth =
            juce::jmin (textArea.getWidth(), (int) std::ceil (font.getStringWidthFloat (category)) + 6);

        g.setFont (font);
        g.setColour (palette[Palette::textFaint]);
        drawTextInArea (g, category, textArea.removeFromRight (boxWidth).toFloat(), juce::Justification::centredRight,
                        true);
    }

    // The loaded preset is drawn semibold in the accent colour.
    const auto isCurrent = index == presets().getCurrentIndex();
    g.setFont (bodyFont (13.5f, isCurrent ? semibold : regular));
    g.setColour (isCurrent ? accent : palette[Palette::text]);
    drawFittedTextSnapped (g, row.text, textArea, juce::Justification::centredLeft, 1, 0.0f);
}

void PresetBrowser::paintPresetRowBackground (juce::Graphics& g, int index, int width, int height)
{
    const auto& palette = currentPalette();
    const auto accent = palette.highlightAccent();
    const auto box =
        juce::Rectangle<float> (4.0f, 1.0f, (float) juce::jmax (0, width - 8), (float) juce::jmax (0, height - 2));

    // The selected row gets a tinted fill plus an accent bar; hover shows only on other rows.
    if (index == selectedIndex)
    {
        g.setColour (accent.withMultipliedAlpha (isInstrumentSkin() ? 0.16f : 0.22f));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (accent);
        // The bar runs from y = 5 and is 10 px shorter than the row.
        g.fillRoundedRectangle (juce::Rectangle<float> (4.0f, 5.0f, 3.0f, (float) (height - 2 - 8)), 1.5f);
    }
    else if (index == hoveredIndex)
    {
        g.setColour (palette[Palette::hover]);
        g.fillRoundedRectangle (box, 5.0f);
    }
}

void PresetBrowser::paintFavouriteStar (juce::Graphics& g, int index, juce::Rectangle<int> strip)
{
    const auto& palette = currentPalette();
    const auto star = makeStar (strip.toFloat().getCentre());

    // Favourites are filled; others are outlined, brighter under the pointer.
    if (presets().isFavourite (index))
    {
        g.setColour (palette.highlightAccent());
        g.fillPath (star);
    }
    else
    {
        g.setColour (palette[index == hoveredIndex ? Palette::textDim : Palette::textMuted]);
        g.strokePath (star, juce::PathStrokeType (1.2f));
    }
}

//==============================================================================
void PresetBrowser::updateHover (const juce::MouseEvent& e)
{
    // Events come from the global listener and from the list's children, so the position is
    // converted to list coordinates first.
    const auto position = e.getEventRelativeTo (&list).getPosition();
    auto hovered = -1;

    if (list.getLocalBounds().contains (position))
        if (const auto row = list.getRowContainingPosition (position.x, position.y); isPresetRow (row))
            hovered = rows[(size_t) row].presetIndex;

    // Repaints only when the hovered preset changes.
    if (hovered != hoveredIndex)
    {
        hoveredIndex = hovered;
        list.repaint();
    }
}

void PresetBrowser::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e);
}

void PresetBrowser::mouseExit (const juce::MouseEvent& e)
{
    // Leaving one row for the next is an exit too: only the pointer's place decides.
    updateHover (e);
}

void PresetBrowser::mouseDown (const juce::MouseEvent& e)
{
    auto* clicked = e.eventComponent;

    // Ignored while the actions menu is open.
    if (menuOpen || clicked == nullptr)
        return;

    // Clicks inside the browser or on its anchor leave it open.
    if (clicked == this || isParentOf (clicked) || clicked == &anchor || anchor.isParentOf (clicked))
        return;

    // Clicks in other windows (another plug-in, a menu) leave the browser open.
    if (clicked->getTopLevelComponent() == getTopLevelComponent() && onClose)
        onClose();
}

} // namespace vorn
