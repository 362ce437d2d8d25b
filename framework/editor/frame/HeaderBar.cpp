#include "framework/editor/frame/HeaderBar.h"

#include "framework/editor/frame/HeaderIcons.h"
#include "framework/editor/controls/HelpText.h"
#include "framework/editor/frame/PresetMessages.h"
#include "framework/editor/controls/PressHandler.h"
#include "framework/editor/frame/ProductTables.h"
#include "framework/processor/Graphemes.h"

#include <BinaryData.h>

#include <cmath>

namespace vorn
{

namespace
{
const juce::String abHelp = "A/B: switch between two settings to compare them";

/** Menus and prompts measure themselves against a monitor; with no display there is none to open on. */
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** The clear space between the brand block and the preset group's frame. */
constexpr int brandToPresetGap = 8;

int brandWidthFor (int skin)
{
    switch (skin)
    {
    case (int) Skin::instrument:
        return 330;
    case (int) Skin::teska:
        return 300;
    default:
        return 200;
    }
}
} // namespace

//==============================================================================
HeaderBar::PresetField::PresetField()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Presets");
    // Reachable with the keyboard like every control, so the browser opens without a pointer too.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setControlHelp (*this, "Presets: click to browse and search; * = edited (Revert in the panel)");
}

HeaderBar::PresetField::~PresetField() = default;

void HeaderBar::PresetField::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void HeaderBar::PresetField::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void HeaderBar::PresetField::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

bool HeaderBar::PresetField::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    if (onClick != nullptr)
        onClick();

    return true;
}

void HeaderBar::PresetField::focusGained (FocusChangeType)
{
    repaint();
}

void HeaderBar::PresetField::focusLost (FocusChangeType)
{
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> HeaderBar::PresetField::createAccessibilityHandler()
{
    return pressHandler (*this, juce::AccessibilityRole::button,
                         [this]
                         {
                             if (onClick != nullptr)
                                 onClick();
                         });
}

//==============================================================================
HeaderBar::HeaderBar (VornProcessor& processorToUse, const juce::String& productWord)
    : processor (processorToUse)
    , productId (productWord)
    , presetField (std::make_unique<PresetField>())
    , previousButton (makePreviousIcon(), "Previous preset")
    , nextButton (makeNextIcon(), "Next preset")
    , saveButton (makeSaveIcon(), "Save: store the current settings as a user preset")
    , undoButton (makeUndoIcon(), "Undo")
    , redoButton (makeRedoIcon(), "Redo")
    , copyButton (makeCopyIcon(), "Copy A to B (or B to A)")
    , settingsButton (makeSettingsIcon(), "Settings: interface size, skin and default preset")
    , logoData (BinaryData::CorvaneLogo_png)
    , logoDataSize ((size_t) BinaryData::CorvaneLogo_pngSize)
{
    setControlHelp (chipA, abHelp);
    setControlHelp (chipB, abHelp);

    // Tab goes through the bar from left to right, whatever the heights of its parts.
    int focusOrder = 0;
    for (auto* child : std::initializer_list<juce::Component*>{ &previousButton, presetField.get(), &nextButton,
                                                                &saveButton, &undoButton, &redoButton, &chipA, &chipB,
                                                                &copyButton, &settingsButton })
        child->setExplicitFocusOrder (++focusOrder);

    for (auto* child : std::initializer_list<juce::Component*>{ presetField.get(), &previousButton, &nextButton,
                                                                &saveButton, &undoButton, &redoButton, &chipA, &chipB,
                                                                &copyButton, &settingsButton })
        addAndMakeVisible (child);

    connectControls();

    processor.presetManager.addChangeListener (this);
    processor.presetManager.addListener (this);
    startTimer (250);
    processor.undoManager.addChangeListener (this);
    processor.abCompare.addChangeListener (this);

    changeListenerCallback (nullptr);
}

HeaderBar::~HeaderBar()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    presetBrowser.reset();
    processor.abCompare.removeChangeListener (this);
    processor.undoManager.removeChangeListener (this);
    processor.presetManager.removeListener (this);
    processor.presetManager.removeChangeListener (this);
    logo = {};
    prompt.reset();
}

void HeaderBar::connectControls()
{
    presetField->onClick = [this]
    {
        showPresetBrowser ({});
    };
    previousButton.onClick = [this]
    {
        processor.presetManager.step (-1);
    };
    nextButton.onClick = [this]
    {
        processor.presetManager.step (1);
    };
    saveButton.onClick = [this]
    {
        showSaveDialog();
    };
    undoButton.onClick = [this]
    {
        processor.undoManager.undo();
    };
    redoButton.onClick = [this]
    {
        processor.undoManager.redo();
    };
    // A/B has no message of its own that arrives in time for the chip that was clicked: refresh at once.
    chipA.onToggle = [this] (bool)
    {
        processor.abCompare.setActive (0);
        changeListenerCallback (nullptr);
    };
    chipB.onToggle = [this] (bool)
    {
        processor.abCompare.setActive (1);
        changeListenerCallback (nullptr);
    };
    copyButton.onClick = [this]
    {
        processor.abCompare.copyToOther();
    };
    settingsButton.onClick = [this]
    {
        showSettingsMenu();
    };
}

void HeaderBar::setLogoData (const void* data, size_t size)
{
    logoData = data;
    logoDataSize = size;
}

//==============================================================================
void HeaderBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& presets = processor.presetManager;
    presetField->displayedName = presets.getCurrentPresetName();
    presetField->edited = presets.isEdited();
    presetField->repaint();

    undoButton.active = processor.undoManager.canUndo();
    undoButton.repaint();
    redoButton.active = processor.undoManager.canRedo();
    redoButton.repaint();

    const auto active = processor.abCompare.getActive();
    chipA.setOn (active == 0);
    chipB.setOn (active == 1);
}

void HeaderBar::timerCallback()
{
    const auto edited = processor.presetManager.isEdited();

    if (edited != presetField->edited)
    {
        presetField->edited = edited;
        presetField->repaint();
    }
}

//==============================================================================
void HeaderBar::lookAndFeelChanged()
{
    // The brand's width and the chips' size follow the skin.
    resized();
    repaint();
}

void HeaderBar::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto skin = currentPalette().skin;

    const juce::Rectangle<int> area (12, 8, juce::jmax (W - 24, 0), juce::jmax (juce::jmax (H - 16, 0) - 2, 0));
    auto rest = area;

    // The right-hand buttons leave the skin's whole brand width free, so they sit where they always did.
    const auto brandSlot = rest.removeFromLeft (juce::jmin (rest.getWidth(), brandWidthFor (skin)));

    placeRightHandButtons (rest, area, skin);

    // The preset group is centred on the whole header, but where that would put the save button over the undo
    // button (the instrument skin's narrower header) it moves left to end a gap short of it. Where the undo
    // button has no room at all the group stays centred and may overlap its neighbours.
    auto groupLeft = (W - 330) / 2;
    if (undoButton.getWidth() > 0)
        groupLeft = juce::jmin (groupLeft, undoButton.getX() - brandToPresetGap - 330);

    // In all but the widest headers the group starts inside the skin's brand width: the brand block ends a gap
    // short of the group instead of running under its frame.
    const auto brandRoom = juce::jmax (0, groupLeft - brandToPresetGap - area.getX());
    brandArea = brandSlot.withWidth (juce::jmin (brandSlot.getWidth(), brandRoom));

    placePresetGroup (groupLeft, area);
}

void HeaderBar::placeRightHandButtons (juce::Rectangle<int> rest, juce::Rectangle<int> area, int skin)
{
    // From the right end, each piece takes what is left of its width, so nothing gets a negative width.
    const auto takeRight = [&rest] (int width)
    {
        return rest.removeFromRight (juce::jmin (rest.getWidth(), width));
    };
    const auto chipWidth = skin == (int) Skin::instrument ? 40 : 30;
    const auto chipHeight = juce::jmin (area.getHeight(), 28);
    const auto chipY = area.getY() + (area.getHeight() - chipHeight) / 2;
    const auto placeChip = [&] (ToggleChip& chip)
    {
        const auto slot = takeRight (chipWidth);
        chip.setBounds (slot.getX(), chipY, slot.getWidth(), chipHeight);
    };

    settingsButton.setBounds (takeRight (30));
    takeRight (12);
    copyButton.setBounds (takeRight (28));
    takeRight (4);
    placeChip (chipB);
    takeRight (4);
    placeChip (chipA);
    takeRight (16);
    redoButton.setBounds (takeRight (28));
    takeRight (2);
    undoButton.setBounds (takeRight (28));
}

void HeaderBar::placePresetGroup (int groupLeft, juce::Rectangle<int> area)
{
    const auto o = groupLeft;
    const auto top = area.getY();
    const auto height = area.getHeight();
    previousButton.setBounds (o, top, 28, height);
    presetField->setBounds (o + 32, top, 238, height);
    nextButton.setBounds (o + 274, top, 28, height);
    saveButton.setBounds (o + 302, top, 28, height);
}

juce::Rectangle<int> HeaderBar::presetGroupBounds() const
{
    juce::Rectangle<int> group;

    for (auto* part : { (const juce::Component*) presetField.get(), (const juce::Component*) &previousButton,
                        (const juce::Component*) &saveButton })
    {
        const auto bounds = part->getBounds();

        if (! bounds.isEmpty())
            group = group.isEmpty() ? bounds : group.getUnion (bounds);
    }

    return group;
}

//==============================================================================
juce::PopupMenu HeaderBar::createSettingsMenu()
{
    const juce::Component::SafePointer<HeaderBar> safeThis (this);
    const auto sizes = createInterfaceSizeMenu();
    const auto skins = createSkinMenu();

    juce::PopupMenu menu;
    menu.addSectionHeader (productDisplayName (productId) + "  v" + processor.getProduct().version);
    menu.addSubMenu ("Interface size", sizes, true);

    if (! skinOverride().forced)
        menu.addSubMenu ("Skin", skins, true);

    if (extendSettingsMenu != nullptr)
        extendSettingsMenu (menu);

    menu.addItem ("Load Default preset",
                  [safeThis]
                  {
                      if (safeThis != nullptr)
                          safeThis->processor.presetManager.loadDefault();
                  });
    return menu;
}

juce::PopupMenu HeaderBar::createInterfaceSizeMenu()
{
    const juce::Component::SafePointer<HeaderBar> safeThis (this);
    const auto storedScale = processor.getUiScale();

    juce::PopupMenu sizes;

    for (const auto size : interfaceSizes)
    {
        juce::PopupMenu::Item item (juce::String (std::lround (100.0f * size)) + "%");
        item.setTicked (std::abs (storedScale - size) < 0.02f);
        item.setEnabled (isInterfaceSizeOffered == nullptr || isInterfaceSizeOffered (size));
        item.setAction (
            [safeThis, size]
            {
                if (safeThis != nullptr && safeThis->onInterfaceScale != nullptr)
                    safeThis->onInterfaceScale (size);
            });
        sizes.addItem (std::move (item));
    }

    return sizes;
}

juce::PopupMenu HeaderBar::createSkinMenu()
{
    const juce::Component::SafePointer<HeaderBar> safeThis (this);

    const auto chooseSkin = [safeThis] (Skin skin)
    {
        return [safeThis, skin]
        {
            if (safeThis != nullptr && safeThis->onSkinChosen != nullptr)
                safeThis->onSkinChosen (skin);
        };
    };

    const auto instrumentActive = currentPalette().skin == (int) Skin::instrument;
    juce::PopupMenu skins;
    skins.addItem (juce::PopupMenu::Item ("Instrument (light)")
                       .setTicked (instrumentActive)
                       .setAction (chooseSkin (Skin::instrument)));
    skins.addItem (
        juce::PopupMenu::Item ("Studio (dark)").setTicked (! instrumentActive).setAction (chooseSkin (Skin::studio)));

    return skins;
}

void HeaderBar::showSettingsMenu()
{
    if (! hasDisplay())
        return;

    createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton));
}

//==============================================================================
void HeaderBar::showPresetBrowser (const juce::String& initialSearch)
{
    if (presetBrowser != nullptr)
    {
        presetBrowser.reset();
        return;
    }

    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    presetBrowser = std::make_unique<PresetBrowser> (processor, *presetField);
    connectPresetBrowser();
    placePresetBrowser (*parent);

    auto& searchBox = presetBrowser->getSearchBox();

    if (initialSearch.isNotEmpty())
        searchBox.setText (initialSearch, true);

    searchBox.grabKeyboardFocus();
}

void HeaderBar::connectPresetBrowser()
{
    const juce::Component::SafePointer<HeaderBar> safeThis (this);
    presetBrowser->onClose = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->closePresetBrowser();
    };
    presetBrowser->onSave = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->showSaveDialog();
    };
    presetBrowser->onRename = [safeThis] (int index)
    {
        if (safeThis != nullptr)
            safeThis->promptRename (index);
    };
    presetBrowser->onProblem = [safeThis] (const juce::String& title, const juce::String& message)
    {
        if (safeThis != nullptr)
            safeThis->showNotice (title, message);
    };
}

void HeaderBar::closePresetBrowser()
{
    if (presetBrowser == nullptr)
        return;

    auto& browser = *presetBrowser;

    // Left from the keyboard (Escape, Return), the focus goes back to the preset field; closed by a click, it
    // stays where it is, and a prompt opened from the browser takes it.
    const auto byKeyboard =
        browser.hasKeyboardFocus (true) && juce::Desktop::getInstance().getNumDraggingMouseSources() == 0;

    // Hidden at once, so nothing in it can hold or win back the focus any longer: a window that gets the
    // keyboard back from the system gives it to the component that last had it, while that is still showing.
    browser.setVisible (false);

    if (byKeyboard && presetField->isShowing())
        presetField->grabKeyboardFocus();

    // The browser still runs code after asking to close: delete it one message later.
    const juce::Component::SafePointer<HeaderBar> safeThis (this);
    juce::MessageManager::callAsync (
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->presetBrowser.reset();
        });
}

void HeaderBar::placePresetBrowser (juce::Component& parent)
{
    // The browser drops from under the preset group, overlapping the header's lowest 4 px, and is kept
    // inside the parent with an 8 px margin.
    const auto top = getBottom() - 4;
    const auto group = previousButton.getBounds().getUnion (presetField->getBounds()).getUnion (saveButton.getBounds());
    const auto width = juce::jmin (parent.getWidth() - 16, 400);
    auto x = getX() + group.getX() + group.getWidth() / 2 - width / 2;
    x = x < 8 ? 8 : juce::jmin (x, juce::jmax (parent.getWidth() - width - 8, 8));
    const auto height = juce::jmax (juce::jmin (parent.getHeight() - top - 48, 430), 220);

    parent.addAndMakeVisible (*presetBrowser);
    presetBrowser->setBounds (x, top, width, height);
    presetBrowser->toFront (false);
}

HeaderBar::PromptAction HeaderBar::presetAction (std::function<bool (PresetManager&, const juce::String&)> action,
                                                 const juce::String& whatFailed)
{
    const juce::Component::SafePointer<HeaderBar> safeThis (this);

    return [safeThis, action = std::move (action), whatFailed] (const juce::String& name)
    {
        if (safeThis == nullptr)
            return juce::String();

        auto& presets = safeThis->processor.presetManager;
        return action (presets, name) ? juce::String() : presetFailureMessage (whatFailed, presets.getLastProblem());
    };
}

void HeaderBar::showSaveDialog()
{
    showTextPrompt ("Save preset", processor.presetManager.getCurrentPresetName(), "Save",
                    presetAction ([] (PresetManager& presets, const juce::String& name)
                                  { return presets.saveUserPreset (name, {}); },
                                  "The preset could not be saved"));
}

void HeaderBar::promptRename (int index)
{
    showTextPrompt ("Rename preset", processor.presetManager.getCurrentPresetName(), "Rename",
                    presetAction ([index] (PresetManager& presets, const juce::String& name)
                                  { return presets.renameUserPreset (index, name); },
                                  "The preset could not be renamed"));
}

juce::AlertWindow& HeaderBar::openPrompt (const juce::String& title, const juce::String& message)
{
    prompt.reset();
    prompt = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, nullptr);
    return *prompt;
}

void HeaderBar::showTextPrompt (const juce::String& title, const juce::String& initialText, const juce::String& okText,
                                PromptAction onConfirm)
{
    if (! hasDisplay())
        return;

    auto* host = getTopLevelComponent();
    auto* const thisPrompt = &openPrompt (title, {});

    thisPrompt->addTextEditor ("text", initialText, {}, false);
    thisPrompt->addButton (okText, 1, juce::KeyPress (13));
    thisPrompt->addButton ("Cancel", 0, juce::KeyPress (27));

    // Drawn inside the editor, not as a window of its own.
    host->addAndMakeVisible (*thisPrompt);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    thisPrompt->setCentrePosition (host->getWidth() / 2, host->getHeight() / 2);

    if (auto* text = thisPrompt->getTextEditor ("text"))
    {
        text->selectAll();
        text->grabKeyboardFocus();
    }

    awaitPromptAnswer (*thisPrompt, std::move (onConfirm));
}

void HeaderBar::showNotice (const juce::String& title, const juce::String& message)
{
    if (! hasDisplay())
        return;

    auto* host = getTopLevelComponent();
    auto& notice = openPrompt (title, message);
    notice.addButton ("OK", 0, juce::KeyPress (13), juce::KeyPress (27));
    host->addAndMakeVisible (notice);
    notice.setCentrePosition (host->getWidth() / 2, host->getHeight() / 2);

    const juce::Component::SafePointer<HeaderBar> safeThis (this);
    const juce::Component::SafePointer<juce::AlertWindow> ownNotice (&notice);

    notice.enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [safeThis, ownNotice] (int)
                                {
                                    juce::MessageManager::callAsync (
                                        [safeThis, ownNotice]
                                        {
                                            if (safeThis != nullptr && ownNotice != nullptr
                                                && safeThis->prompt.get() == ownNotice.getComponent())
                                                safeThis->prompt.reset();
                                        });
                                }),
                            false);
}

void HeaderBar::awaitPromptAnswer (juce::AlertWindow& thisPrompt, PromptAction onConfirm)
{
    const juce::Component::SafePointer<HeaderBar> safeThis (this);
    const juce::Component::SafePointer<juce::AlertWindow> ownPrompt (&thisPrompt);

    auto onResult = [safeThis, ownPrompt, onConfirm = std::move (onConfirm)] (int result)
    {
        // A prompt replaced by a newer one was deleted with its result still to come: only the prompt the
        // header still holds may act, never on the newer one's text.
        if (safeThis == nullptr || ownPrompt == nullptr || safeThis->prompt.get() != ownPrompt.getComponent())
            return;

        const auto name = ownPrompt->getTextEditorContents ("text").trim();

        // A name that would have to be cut to become a file name is refused where it was typed, with the
        // reason, and the prompt stays open with the text: the preset is never saved under another name. So is
        // one whose action failed (a full disk, a folder that cannot be written), so the user can try again.
        auto refusal = juce::String();

        if (result == 1 && PresetManager::isTooLongForAFileName (name))
        {
            // Counted as the user counts: a letter with its accent, or an emoji sequence, is one character.
            const auto fitting = countGraphemes (PresetManager::makeLegalPresetName (name));
            refusal = "This name is too long for a preset file. Shorten it to " + juce::String (fitting)
                      + " characters or fewer.";
        }
        else if (result == 1 && name.isNotEmpty())
        {
            refusal = onConfirm (name);
        }

        if (refusal.isNotEmpty())
        {
            // The action may have closed the header or replaced the prompt on its way.
            if (safeThis == nullptr || ownPrompt == nullptr || safeThis->prompt.get() != ownPrompt.getComponent())
                return;

            safeThis->showRefusal (*ownPrompt, refusal);
            safeThis->awaitPromptAnswer (*ownPrompt, onConfirm);

            if (auto* text = ownPrompt->getTextEditor ("text"))
                text->grabKeyboardFocus();

            return;
        }

        juce::MessageManager::callAsync (
            [safeThis, ownPrompt]
            {
                if (safeThis != nullptr && ownPrompt != nullptr && safeThis->prompt.get() == ownPrompt.getComponent())
                    safeThis->prompt.reset();
            });
    };

    thisPrompt.enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), false);
}

void HeaderBar::globalFocusChanged (juce::Component* focused)
{
    if (prompt == nullptr)
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        return;
    }

    if (focused == nullptr || ! prompt->isCurrentlyModal() || prompt->isParentOf (focused)
        || focused->getTopLevelComponent() != prompt->getTopLevelComponent())
        return;

    if (auto* text = prompt->getTextEditor ("text"))
        text->grabKeyboardFocus();
}

void HeaderBar::presetCouldNotBeRead (const PresetEntry& entry)
{
    showNotice ("Load preset", presetReadFailedMessage (entry.name));
}

void HeaderBar::showRefusal (juce::AlertWindow& thisPrompt, const juce::String& reason)
{
    thisPrompt.setMessage (reason);

    // The message makes the prompt taller: keep it centred where it opened.
    if (auto* host = thisPrompt.getParentComponent())
        thisPrompt.setCentrePosition (host->getWidth() / 2, host->getHeight() / 2);
}

} // namespace vorn
