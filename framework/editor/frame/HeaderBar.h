#pragma once

#include "framework/editor/controls/IconButton.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/frame/PresetBrowser.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/processor/VornProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorn
{

/** The strip across the top of every editor of the family: the brand block on the left, the preset group
    (previous, preset field, next, save) centred on the whole header, and undo, redo, the A and B chips,
    copy A/B and settings packed against the right edge.

    It mirrors the processor: the current preset's name and edited mark, whether undo and redo can run,
    and the active A/B slot. It hears of changes from the preset manager, the undo manager and the A/B
    store, and polls the edited mark four times a second, since a parameter change need not send any
    message. It owns the preset browser it drops into its parent, the text prompt it puts into its
    top-level component, and shows the settings menu. Every deferred action (menu item, prompt result,
    browser callback) holds a safe pointer to the header and does nothing once it is gone. Message
    thread only.
*/
class HeaderBar : public juce::Component,
                  public juce::ChangeListener,
                  public juce::Timer,
                  private juce::FocusChangeListener,
                  private PresetManager::Listener
{
public:
    /** The preset name with its edited mark and a chevron; a press of any button, and the Return key, call
        onClick. It can be reached with the keyboard, but a click does not move the focus to it. */
    class PresetField : public juce::Component
    {
    public:
        PresetField();
        ~PresetField() override;

        std::function<void()> onClick;
        juce::String displayedName;
        bool edited = false;
        bool hovered = false;

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        /** The name as drawn into a text area `textWidth` wide: shortened with "..." when it does not fit,
            less the edited mark's reserve on both sides while the mark shows. */
        juce::String fittedName (float textWidth) const;
        /** The width of the text area the name is centred in. */
        float textAreaWidth() const;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetField)
    };

    HeaderBar (VornProcessor& processor, const juce::String& productId);
    ~HeaderBar() override;

    /** Called with the interface scale picked in the settings menu; set by the editor frame. */
    std::function<void (float)> onInterfaceScale;
    /** Whether the settings menu offers an interface size: the others show, greyed out. Set by the editor
        frame; every size is offered while it is empty. */
    std::function<bool (float)> isInterfaceSizeOffered;
    /** The product's hook into the settings menu: called with the main menu, before "Load Default preset". */
    std::function<void (juce::PopupMenu&)> extendSettingsMenu;
    /** Called with the skin picked in the settings menu; set by the editor frame. */
    std::function<void (Skin)> onSkinChosen;

    /** Opens the preset browser under the preset group with the search text, or closes it when it is open.
        A header without a parent opens nothing. */
    void showPresetBrowser (const juce::String& initialSearch);

    /** The settings menu as it would be shown now; every item runs its own action. */
    juce::PopupMenu createSettingsMenu();

    /** The data the first teska paint decodes the maker's logo from; the embedded logo unless replaced
        before that paint. */
    void setLogoData (const void* data, size_t size);

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

    //==============================================================================
    PresetField& getPresetField() noexcept { return *presetField; }
    IconButton& getPreviousButton() noexcept { return previousButton; }
    IconButton& getNextButton() noexcept { return nextButton; }
    IconButton& getSaveButton() noexcept { return saveButton; }
    IconButton& getUndoButton() noexcept { return undoButton; }
    IconButton& getRedoButton() noexcept { return redoButton; }
    ToggleChip& getChipA() noexcept { return chipA; }
    ToggleChip& getChipB() noexcept { return chipB; }
    IconButton& getCopyButton() noexcept { return copyButton; }
    IconButton& getSettingsButton() noexcept { return settingsButton; }
    PresetBrowser* getPresetBrowser() const noexcept { return presetBrowser.get(); }
    juce::AlertWindow* getPrompt() const noexcept { return prompt.get(); }
    juce::Rectangle<int> getBrandArea() const noexcept { return brandArea; }
    const juce::Image& getLogo() const noexcept { return logo; }
    bool isLogoLoaded() const noexcept { return logoLoaded; }

    /** The interface sizes the settings menu offers, in order. */
    static constexpr float interfaceSizes[] = { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

private:
    /** Gives each control of the bar its action. */
    void connectControls();
    void showSettingsMenu();
    /** The settings menu's interface sizes, the stored one ticked and those the host refuses greyed out. */
    juce::PopupMenu createInterfaceSizeMenu();
    /** The settings menu's skins, the active one ticked. */
    juce::PopupMenu createSkinMenu();
    /** Gives the open preset browser its callbacks into the bar. */
    void connectPresetBrowser();
    /** Hides the preset browser at once, hands the focus back when it was left from the keyboard, and
        deletes it one message later. */
    void closePresetBrowser();
    /** Puts the preset browser into the parent under the preset group. */
    void placePresetBrowser (juce::Component& parent);
    void showSaveDialog();
    void promptRename (int index);
    /** Called with the confirmed name; returns why it was not done, or nothing when it was. */
    using PromptAction = std::function<juce::String (const juce::String&)>;

    /** The prompt's action for a preset operation: its failure told as what failed and why. */
    PromptAction presetAction (std::function<bool (PresetManager&, const juce::String&)> action,
                               const juce::String& whatFailed);
    void showTextPrompt (const juce::String& title, const juce::String& initialText, const juce::String& okText,
                         PromptAction onConfirm);
    /** Holds the prompt modal until it is answered; a name that is refused, or an action that failed, keeps it
        open with the text. */
    void awaitPromptAnswer (juce::AlertWindow& thisPrompt, PromptAction onConfirm);
    /** Tells in the prompt why the name was not taken. */
    void showRefusal (juce::AlertWindow& thisPrompt, const juce::String& reason);
    /** Tells the user of something that did not happen, in a prompt with only an OK button. */
    void showNotice (const juce::String& title, const juce::String& message);
    /** Puts a new prompt into the top-level component, centred, in place of one still held. */
    juce::AlertWindow& openPrompt (const juce::String& title, const juce::String& message);

    /** While a prompt holds the window, the keyboard stays in it: a window that gets the keyboard back from the
        system hands it to the component that last had it, which may be a control under the prompt. */
    void globalFocusChanged (juce::Component* focused) override;

    /** A preset that could not be read changed nothing: say so, or the user would not know. */
    void presetCouldNotBeRead (const PresetEntry& entry) override;

    void paintBrandBlock (juce::Graphics& g);
    void paintBrandLogo (juce::Graphics& g, juce::Rectangle<float> brand, float slotWidth);
    /** Returns the width the wordmark takes. */
    float paintRisingWordmark (juce::Graphics& g, juce::Rectangle<float> brand, float x, float availableWidth);
    void paintBrandNames (juce::Graphics& g, juce::Rectangle<float> brand, float x, float width);
    void paintStudio (juce::Graphics& g);
    void paintStudioNames (juce::Graphics& g, juce::Rectangle<float> brand, float columnX, float columnWidth);
    void paintInstrument (juce::Graphics& g);
    /** The union of the preset field's, the previous and the save button's bounds, leaving out empty ones. */
    juce::Rectangle<int> presetGroupBounds() const;
    /** Lays out the buttons and chips from the right end of what is left of the header's area (`rest`),
        the chips centred on the whole area's height. */
    void placeRightHandButtons (juce::Rectangle<int> rest, juce::Rectangle<int> area, int skin);
    /** The preset group's buttons and field from its left edge, the area's full height. */
    void placePresetGroup (int groupLeft, juce::Rectangle<int> area);
    void loadLogo();

    VornProcessor& processor;
    juce::String productId;
    std::unique_ptr<PresetField> presetField;
    IconButton previousButton, nextButton, saveButton, undoButton, redoButton;
    ToggleChip chipA{ "A" }, chipB{ "B" };
    IconButton copyButton, settingsButton;
    std::unique_ptr<PresetBrowser> presetBrowser;
    std::unique_ptr<juce::AlertWindow> prompt;
    juce::Rectangle<int> brandArea;
    juce::Image logo;
    bool logoLoaded = false;
    const void* logoData = nullptr;
    size_t logoDataSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};

/** The brushed-silver fill of the family wordmark: a linear gradient across the area from its top-left to its
    bottom-right corner, every colour's alpha multiplied by `alpha`. */
juce::ColourGradient wordmarkGradient (juce::Rectangle<float> area, float alpha);

} // namespace vorn
