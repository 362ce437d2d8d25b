// The editor frame's pictures: the product's window at its design size, a host window wider than the design
// aspect (the margins), and the frame in the studio and instrument skins, with the footer's chips.

#include "Gallery.h"

#include "framework/editor/frame/VornEditor.h"
#include "support/ScopedSkinState.h"
#include "tape/editor/TapeEditor.h"
#include "tape/processor/TapeProcessor.h"

namespace
{

/** The frame with an empty product area, for the skins this product does not force. */
class BareFrame : public vorn::VornEditor
{
public:
    explicit BareFrame (vorn::VornProcessor& p)
        : vorn::VornEditor (p, "Tape", tape::TapeEditor::productAccent(), 820, 620)
    {
        finishSetup();
    }

    void layoutContent (juce::Rectangle<int>) override {}

    /** Delta and Match on, the lamps eased all the way in. */
    void showChipsOn()
    {
        deltaChip.toggle();
        matchChip.toggle();
        vornProcessor.levelMatchGainDb = -0.5f;
        updateMatchChip();
        for (int frame = 1; frame <= 20; ++frame)
            for (auto* chip : { &bypassChip, &deltaChip, &matchChip })
                chip->advanceFrame (0.05 * frame);
    }
};

juce::Image snapshotAt (juce::Component& editor, float scale)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
}

const gallery::Registrar window ("editor-frame-teska",
                                 []
                                 {
                                     tape::TapeProcessor processor;
                                     std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                                     return snapshotAt (*editor, 1.0f);
                                 });

const gallery::Registrar windowScale2 ("editor-frame-teska-chips-on-scale2",
                                       []
                                       {
                                           tape::TapeProcessor processor;
                                           BareFrame editor (processor);
                                           editor.showChipsOn();
                                           return snapshotAt (editor, 2.0f);
                                       });

const gallery::Registrar wide ("editor-frame-host-1000x620",
                               []
                               {
                                   tape::TapeProcessor processor;
                                   std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                                   editor->setSize (1000, 620);
                                   return snapshotAt (*editor, 1.0f);
                               });

juce::Image frameInSkin (vorn::Skin skin)
{
    testsupport::ScopedSkinState keep;
    tape::TapeProcessor processor;
    vorn::skinOverride() = { (int) skin, true };
    BareFrame editor (processor);
    editor.showChipsOn();
    return snapshotAt (editor, 1.0f);
}

const gallery::Registrar studio ("editor-frame-studio", [] { return frameInSkin (vorn::Skin::studio); });
const gallery::Registrar instrument ("editor-frame-instrument", [] { return frameInSkin (vorn::Skin::instrument); });

} // namespace
