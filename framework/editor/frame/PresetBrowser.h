#pragma once

#include "framework/processor/VornProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vorn
{

/** The panel that drops down under the preset name: a search box, the presets grouped by favourites and
    categories (or the search hits), and the keys "Default", "Init", "Revert", "Save..." and "More...".

    Everything it does goes through the processor's preset manager, and it listens to nothing else: each
    change message of the manager refreshes it. Selection and hover are entry indices, so they survive a
    change of rows; a favourite listed twice is selected in both of its rows. Keyboard navigation also
    remembers the row the selection was last moved to or clicked, so that Down walks past a favourite's
    second row instead of jumping back to its first.

    The browser never deletes itself: it asks its owner through onClose, and the owner must delete it
    later (asynchronously), since the browser still runs code after that call. Message thread only. */
class PresetBrowser : public juce::Component, public juce::ChangeListener, public juce::ListBoxModel
{
public:
    /** The search field. Return, Escape, Up, Down, Page Up and Page Down are its own keys, whatever the
        modifiers; everything else edits the text. */
    class SearchBox : public juce::TextEditor
    {
    public:
        SearchBox();

        bool keyPressed (const juce::KeyPress& key) override;

        std::function<void (int)> onMove;
        std::function<void()> onReturn;
        std::function<void()> onEscape;
    };

    /** One of the five keys under the list. It fires on a mouse-up inside its bounds while it is enabled
        (its own flag: a disabled key still shows its help in the footer). */
    class Key : public juce::Component
    {
    public:
        Key (const juce::String& label, const juce::String& help);

        std::function<void()> onClick;
        const juce::String label;
        bool hovered = false;

        bool isKeyEnabled() const noexcept { return enabled; }
        /** Sets the flag, the cursor that goes with it, and repaints when it changed. */
        void setKeyEnabled (bool shouldBeEnabled);

        void paint (juce::Graphics&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        bool enabled = true;
    };

    enum KeyId
    {
        defaultKey,
        initKey,
        revertKey,
        saveKey,
        moreKey,
        numKeys
    };

    /** The items of the actions menu, by their menu ids. */
    enum ActionId
    {
        toggleFavouriteAction = 1,
        renameAction,
        deleteAction,
        useAsDefaultAction,
        resetDefaultAction,
        showFolderAction
    };

    /** One line of the actions menu; an id of 0 is the separator. */
    struct MenuItem
    {
        int id = 0;
        juce::String text;
    };

    /** Rescans the presets and selects the current one. */
    PresetBrowser (VornProcessor& processor, juce::Component& anchor);
    ~PresetBrowser() override;

    /** Set by the owner before use. onClose must not delete the browser synchronously. */
    std::function<void()> onClose;
    std::function<void()> onSave;
    std::function<void (int)> onRename;
    /** Tells the user of an action that did not happen: a title and one sentence. */
    std::function<void (const juce::String&, const juce::String&)> onProblem;

    //==============================================================================
    /** The refresh: rows for the search text, selection, and the Revert key's state. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursorForRow (int row) override;

    /** Moves the selection by a number of preset rows (headers are skipped), stopping at either end. */
    void moveSelection (int step);

    /** Opens the actions menu for the current preset, under the "More..." key. */
    void showActionsMenu();

    /** The actions menu's items for entry index (the current preset when the menu opens), in order. */
    std::vector<MenuItem> getActionsMenuItems (int index) const;
    static juce::PopupMenu createActionsMenu (const std::vector<MenuItem>& items);
    /** Runs the action of a menu id for entry index; 0 (the menu dismissed) does nothing. */
    void performAction (int id, int index);

    //==============================================================================
    const std::vector<PresetManager::BrowserRow>& getRows() const noexcept { return rows; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    /** The row the selection was last moved to or clicked, when it still shows the selection; else the
        first row that shows it, or -1. */
    int getSelectedRow() const;
    bool isMenuOpen() const noexcept { return menuOpen; }
    SearchBox& getSearchBox() noexcept { return *searchBox; }
    juce::ListBox& getList() noexcept { return list; }
    Key& getKey (KeyId key) noexcept { return *keys[(size_t) key]; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** Also the global mouse listener's: closes the browser on a click elsewhere in its window. */
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr int rowHeight = 28;
    /** The part of a preset row, from its right end, that toggles the favourite instead of loading. */
    static constexpr int starClickWidth = 30;

private:
    void setUpSearchBox();
    void setUpList();
    void setUpKeys();
    PresetManager& presets() const noexcept { return processor.presetManager; }
    bool isPresetRow (int row) const;
    int firstRowShowing (int index) const;
    void updateHover (const juce::MouseEvent&);
    void scrollSelectionIntoView();
    void loadSelectedAndClose();
    void save();

    void paintHeaderRow (juce::Graphics&, const PresetManager::BrowserRow&, int width, int height);
    void paintPresetRow (juce::Graphics&, const PresetManager::BrowserRow&, int width, int height);
    /** The row's selection or hover box, with the selection's bar at its left end. */
    void paintPresetRowBackground (juce::Graphics&, int index, int width, int height);
    /** The favourite star, filled for a favourite, centred in the strip. */
    void paintFavouriteStar (juce::Graphics&, int index, juce::Rectangle<int> strip);

    VornProcessor& processor;
    juce::Component& anchor;
    std::vector<PresetManager::BrowserRow> rows;
    int selectedIndex = -1;
    int hoveredIndex = -1;
    bool menuOpen = false;
    std::unique_ptr<SearchBox> searchBox;
    juce::ListBox list;
    std::array<std::unique_ptr<Key>, numKeys> keys;

    /** The row the selection was last moved to or clicked, -1 for none. */
    int selectedRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

} // namespace vorn
