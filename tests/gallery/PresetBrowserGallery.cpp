#include "Gallery.h"

#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/frame/PresetBrowser.h"
#include "support/MouseEvents.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/processor/TapeProcessor.h"

namespace
{
/** A tape processor whose presets live in a temporary folder, so the pictures show the factory presets
    and nothing of the user's own. */
struct BrowserScene
{
    BrowserScene()
    {
        processor = std::make_unique<tape::TapeProcessor>();

        vorn::Accent accent;
        vorn::applySkin (vorn::Skin::teska, accent);
        vorn::applyPaletteToLookAndFeel (*lookAndFeel);
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }

    ~BrowserScene()
    {
        browser.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        processor.reset();
    }

    int entryIndex (const juce::String& name) const
    {
        const auto& entries = processor->presetManager.getEntries();

        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return static_cast<int> (i);

        return -1;
    }

    vorn::PresetBrowser& open()
    {
        browser = std::make_unique<vorn::PresetBrowser> (*processor, anchor);
        browser->setBounds (0, 0, 320, 460);
        processor->presetManager.dispatchPendingMessages();
        return *browser;
    }

    /** The pointer over a row of the list, as a mouse move would report it. */
    void hoverRow (int row)
    {
        auto& list = browser->getList();
        const auto position = list.getRowPosition (row, true).getCentre().toFloat();
        browser->mouseMove (testsupport::mouseEventOn (list, position));
    }

    juce::Image render()
    {
        // The browser drops over the editor: show it on the teska background with a margin for its shadow.
        juce::Image image (juce::Image::ARGB, browser->getWidth() + 40, browser->getHeight() + 40, true);
        juce::Graphics g (image);
        g.fillAll (vorn::teska::ink);
        g.drawImageAt (browser->createComponentSnapshot (browser->getLocalBounds(), true, 2.0f)
                           .rescaled (browser->getWidth(), browser->getHeight(), juce::Graphics::highResamplingQuality),
                       20, 20);
        return image;
    }

    testsupport::TemporaryPresetPlatform presetPlatform;
    std::unique_ptr<tape::TapeProcessor> processor;
    std::shared_ptr<vorn::LookAndFeel> lookAndFeel = vorn::sharedLookAndFeel();
    juce::Component anchor;
    std::unique_ptr<vorn::PresetBrowser> browser;
};

// The grouped view: "Warm Bus" is a favourite and the current preset (listed twice, selected in both rows),
// and the pointer rests on another row.
const gallery::Registrar grouped ("preset-browser-favourite",
                                  []
                                  {
                                      BrowserScene scene;
                                      auto& presets = scene.processor->presetManager;
                                      presets.setFavourite (scene.entryIndex ("Warm Bus"), true);
                                      presets.loadPreset (scene.entryIndex ("Warm Bus"));
                                      scene.open();
                                      scene.hoverRow (6);
                                      return scene.render();
                                  });

// A search: the count header, the hits with their categories, the favourite first.
const gallery::Registrar search ("preset-browser-search",
                                 []
                                 {
                                     BrowserScene scene;
                                     auto& presets = scene.processor->presetManager;
                                     presets.setFavourite (scene.entryIndex ("Parallel Tape Crunch"), true);
                                     presets.loadPreset (scene.entryIndex ("70s Drums"));
                                     auto& browser = scene.open();
                                     browser.getSearchBox().setText ("tape", false);
                                     browser.changeListenerCallback (nullptr);
                                     return scene.render();
                                 });

} // namespace
