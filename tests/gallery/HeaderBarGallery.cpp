// Pictures of the header bar at 820 x 52: a factory preset, the edited mark, slot B active, the settings
// menu and the save prompt open, and the studio and instrument paints.

#include "Gallery.h"

#include "framework/editor/frame/HeaderBar.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/teska/TeskaFinish.h"
#include "support/MouseEvents.h"
#include "support/TemporaryPresetPlatform.h"
#include "support/WindowManagerAtoms.h"
#include "tape/processor/TapeProcessor.h"

namespace
{
using namespace vorn;

// The prompt's window needs the window-manager atoms before JUCE opens its display connection in main.
const testsupport::WindowManagerAtoms atoms;

// Every header picture is snapshotted at twice its logical size, for example 820 x 52 as 1640 x
// 104.
constexpr float pictureScale = 2.0f;

/** A tape processor over a temporary presets folder and its header, in the given skin. */
struct HeaderScene
{
    // presetPlatform, a member, is already built when the body runs. The skin and default
    // look-and-feel are set before the header is created, so the header is built under them.
    explicit HeaderScene (Skin skin)
    {
        processor = std::make_unique<tape::TapeProcessor>();

        Accent accent{ juce::Colour (0xff6c8cff), juce::Colour (0xffb06cff), {}, {} };
        applySkin (skin, accent);
        applyPaletteToLookAndFeel (*lookAndFeel);
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

        header = std::make_unique<HeaderBar> (*processor, "Tape");
        // Adds the finish choices to the settings menu, bound to the processor's state tree,
        // whenever the header builds that menu.
        header->extendSettingsMenu = [this] (juce::PopupMenu& menu)
        {
            teska::addFinishMenu (menu, processor->valueTreeState.state, nullptr);
        };
        header->setBounds (0, 0, 820, 52);
    }

    // The teardown order matters. The header goes first, since it refers to the processor and the
    // default look-and-feel. The default look-and-feel is then cleared before the processor is
    // destroyed. Finally the teska skin is applied again with an empty accent, so later pictures
    // do not inherit this scene's palette.
    ~HeaderScene()
    {
        header.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        processor.reset();
        Accent accent;
        applySkin (Skin::teska, accent);
    }

    void loadFactoryPreset (int index)
    {
        // Loads the preset, then refreshes so the header shows it.
        processor->presetManager.loadPreset (index);
        refresh();
    }

    /** Delivers the change messages and lets the chips' lamps settle, as display frames would. */
    void refresh()
    {
        // With no message loop running here, pending change messages are delivered and the
        // header's timer is called directly.
        processor->presetManager.dispatchPendingMessages();
        processor->undoManager.dispatchPendingMessages();
        processor->abCompare.dispatchPendingMessages();
        header->timerCallback();

        // 200 frames at 1/60 s each is about 3.3 s of lamp easing, starting at t = 1.
        auto t = 1.0;
        for (int i = 0; i < 200; ++i, t += 1.0 / 60.0)
        {
            header->getChipA().advanceFrame (t);
            header->getChipB().advanceFrame (t);
        }
    }

    juce::Image snapshot (juce::Component& component) const
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, pictureScale);
    }

    // Declared first, so the temporary presets folder is set up before the constructor creates the
    // processor.
    testsupport::TemporaryPresetPlatform presetPlatform;
    std::unique_ptr<tape::TapeProcessor> processor;
    std::shared_ptr<LookAndFeel> lookAndFeel = sharedLookAndFeel();
    std::unique_ptr<HeaderBar> header;
};

juce::Image headerWith (Skin skin, const std::function<void (HeaderScene&)>& setUp)
{
    // The factory preset is loaded before setUp, so each picture starts from the same named
    // preset. refresh runs again afterwards so setUp's changes reach the header.
    HeaderScene scene (skin);
    scene.loadFactoryPreset (1);
    setUp (scene);
    scene.refresh();

    if (skin != Skin::instrument)
        return scene.snapshot (*scene.header);

    // The instrument header has no background of its own: show it on the panel it sits on.
    auto image = scene.snapshot (*scene.header);
    // A backdrop the size of the snapshot, filled with the palette's widget colour, with the
    // header drawn over it.
    juce::Image framed (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (framed);
    g.fillAll (currentPalette()[Palette::widget]);
    g.drawImageAt (image, 0, 0);
    return framed;
}

/** The settings menu's rows, drawn by the look-and-feel under the settings button. */
void drawMenu (juce::Graphics& g, LookAndFeel& lf, const juce::PopupMenu& menu, juce::Point<int> topRight)
{
    // Draws the menu in two passes. The first collects each row's item and height; section headers
    // are forced to 24 pixels. The second draws the rows at those heights.
    struct Row
    {
        juce::PopupMenu::Item item;
        int height;
    };

    std::vector<Row> rows;
    int width = 0, height = 2 * lf.getPopupMenuBorderSize();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize (it.getItem().text, it.getItem().isSeparator, 17, w, h);
        h = it.getItem().isSectionHeader ? 24 : h;
        width = juce::jmax (width, w);
        height += h;
        rows.push_back ({ it.getItem(), h });
    }

    // The menu's width is the widest item plus a border on each side. The origin puts its right
    // edge at topRight.x, and the saved state restores the origin afterwards.
    width += 2 * lf.getPopupMenuBorderSize();
    const juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (topRight.x - width, topRight.y);
    lf.drawPopupMenuBackground (g, width, height);

    const auto border = lf.getPopupMenuBorderSize();
    auto y = border;
    auto index = 0;
    for (const auto& row : rows)
    {
        const juce::Rectangle<int> area (border, y, width - 2 * border, row.height);
        if (row.item.isSectionHeader)
            lf.drawPopupMenuSectionHeader (g, area, row.item.text);
        else
            lf.drawPopupMenuItem (g, area, row.item.isSeparator, row.item.isEnabled, index == 1, row.item.isTicked,
                                  row.item.subMenu != nullptr, row.item.text, {}, nullptr, nullptr);
        y += row.height;
        ++index;
    }
}

const gallery::Registrar factoryPreset ("header-teska-factory-preset",
                                        [] { return headerWith (Skin::teska, [] (HeaderScene&) {}); });

const gallery::Registrar edited ("header-teska-edited",
                                 []
                                 {
                                     return headerWith (Skin::teska,
                                                        [] (HeaderScene& scene)
                                                        {
                                                            auto* hiss =
                                                                scene.processor->valueTreeState.getParameter ("hiss");
                                                            // A normalised value of 0.8 moves hiss away from the
                                                            // loaded preset, which gives the edited mark.
                                                            hiss->setValueNotifyingHost (0.8f);
                                                        });
                                 });

const gallery::Registrar slotB ("header-teska-slot-b",
                                []
                                {
                                    return headerWith (Skin::teska,
                                                       [] (HeaderScene& scene)
                                                       {
                                                           scene.processor->abCompare.setActive (1);
                                                           // The header's change callback is called directly,
                                                           // so it picks up the new active slot without a
                                                           // message loop.
                                                           scene.header->changeListenerCallback (nullptr);
                                                       });
                                });

const gallery::Registrar longName (
    "header-teska-long-name",
    []
    {
        return headerWith (Skin::teska,
                           [] (HeaderScene& scene)
                           {
                               scene.processor->valueTreeState.getParameter ("hiss")->setValueNotifyingHost (0.8f);
                               auto& field = scene.header->getPresetField();
                               // The name and hover flag are written straight to the field, with
                               // hiss also changed so the long name shows together with the edited
                               // mark.
                               field.displayedName = "A preset with a very long name that cannot fit";
                               field.hovered = true;
                           });
    });

const gallery::Registrar
    settingsMenu ("header-teska-settings-menu",
                  []
                  {
                      HeaderScene scene (Skin::teska);
                      scene.loadFactoryPreset (1);
                      // Set before the settings menu is built, so the menu reflects this UI scale.
                      scene.processor->setUiScale (1.25f);
                      const auto menu = scene.header->createSettingsMenu();
                      auto headerImage = scene.snapshot (*scene.header);

                      juce::Image image (juce::Image::ARGB, headerImage.getWidth(),
                                         juce::roundToInt (240 * pictureScale), true);
                      juce::Graphics g (image);
                      g.fillAll (teska::ink);
                      g.drawImageAt (headerImage, 0, 0);
                      // The header snapshot is drawn at device pixels before the transform is
                      // added. The menu is drawn after it, in the header's logical coordinates,
                      // under its settings button.
                      g.addTransform (juce::AffineTransform::scale (pictureScale));
                      const auto button = scene.header->getSettingsButton().getBounds();
                      drawMenu (g, *scene.lookAndFeel, menu, { button.getRight(), button.getBottom() + 2 });
                      return image;
                  });

const gallery::Registrar prompt ("header-teska-save-prompt",
                                 []
                                 {
                                     HeaderScene scene (Skin::teska);
                                     scene.loadFactoryPreset (1);

                                     // A prompt measures itself against the monitor it would open on: headless there is
                                     // none.
                                     if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                                     {
                                         juce::Image placeholder (juce::Image::ARGB, 820, 52, true);
                                         juce::Graphics (placeholder).fillAll (teska::ink);
                                         return placeholder;
                                     }

                                     juce::Component window;
                                     window.setOpaque (true);
                                     window.setBounds (0, 0, 820, 300);
                                     window.addAndMakeVisible (*scene.header);
                                     // Putting the window on the desktop gives it a peer the
                                     // prompt can open against. The short dispatch loop then lets
                                     // the prompt's messages run before the snapshot.
                                     window.addToDesktop (0);
                                     window.setVisible (true);

                                     auto& save = scene.header->getSaveButton();
                                     save.mouseUp (
                                         testsupport::mouseEventOn (save, save.getLocalBounds().getCentre().toFloat()));
                                     juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

                                     juce::Image image (juce::Image::ARGB, juce::roundToInt (820 * pictureScale),
                                                        juce::roundToInt (300 * pictureScale), true);
                                     {
                                         juce::Graphics g (image);
                                         g.fillAll (teska::ink);
                                         g.drawImageAt (scene.snapshot (window), 0, 0);
                                     }

                                     // The header is released and the window is taken off the
                                     // desktop, then the loop runs again so the messages this
                                     // teardown queues are delivered before the function returns.
                                     scene.header.reset();
                                     window.removeFromDesktop();
                                     juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                                     return image;
                                 });

// Studio and instrument use the same factory-preset scene. Only the instrument picture gets the
// widget-coloured backdrop from headerWith.
const gallery::Registrar studio ("header-studio", [] { return headerWith (Skin::studio, [] (HeaderScene&) {}); });

const gallery::Registrar instrument ("header-instrument",
                                     [] { return headerWith (Skin::instrument, [] (HeaderScene&) {}); });

} // namespace
