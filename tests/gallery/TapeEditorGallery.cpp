// The tape editor's pictures: the deck at rest and running, the plates in both finishes, the whole window,
// at scales 1 and 2, and the footer showing the product's longest help texts.

#include "Gallery.h"

#include "framework/editor/controls/HelpText.h"
#include "framework/editor/look/Palette.h"
#include "support/MouseEvents.h"
#include "support/InkMeasures.h"
#include "support/ParameterProbe.h"
#include "support/SineBuffers.h"
#include "support/TemporaryPresetPlatform.h"
#include "tape/editor/TapeDeck.h"
#include "tape/editor/TapeEditor.h"
#include "tape/editor/TapePlates.h"
#include "tape/processor/TapeProcessor.h"

namespace
{

/** A tape processor whose presets live in a temporary folder, so the gallery never touches the documents. */
struct GalleryProcessor
{
    GalleryProcessor() { processor.prepareToPlay (48000.0, 512); }

    void setReal (const juce::String& id, float value) { testing_support::setRealValue (processor, id, value); }

    /** Runs `frames` display frames of a playing transport, one block of audio before each. */
    void play (tape::TapeDeck& deck, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            juce::AudioBuffer<float> block (2, 512);
            testing_tone::fillWithSine (block, 0.3f, 0.05f);
            juce::MidiBuffer midi;
            processor.processBlock (block, midi);
            deck.advanceReels (1.0 + i / 60.0);
        }
    }

    testsupport::TemporaryPresetPlatform presetPlatform;
    tape::TapeProcessor processor;
};

juce::Image paintOnInk (juce::Component& component, float scale)
{
    return testsupport::componentImage (component, scale, vorn::teska::ink);
}

/** The deck at the editor's design size: at rest, or after `frames` frames of playing with wobble on. */
juce::Image renderDeck (float scale, int frames)
{
    GalleryProcessor host;
    host.setReal ("wow", 80.0f);
    host.setReal ("flutter", 60.0f);
    tape::TapeDeck deck (host.processor);
    deck.setSize (730, 208);
    deck.setDeckArea ({ 22, 10, 696, 188 });
    host.play (deck, frames);
    return paintOnInk (deck, scale);
}

const gallery::Registrar deckRest1 ("tape-deck-rest-x1", [] { return renderDeck (1.0f, 0); });
const gallery::Registrar deckRest2 ("tape-deck-rest-x2", [] { return renderDeck (2.0f, 0); });
const gallery::Registrar deckRunning2 ("tape-deck-running-x2", [] { return renderDeck (2.0f, 47); });

// Smaller and larger deck areas: the reels scale with the height, within their limits.
const gallery::Registrar deckSizes ("tape-deck-sizes",
                                    []
                                    {
                                        GalleryProcessor host;
                                        juce::Image image (juce::Image::ARGB, 2 * 730, 2 * 420, true);
                                        juce::Graphics g (image);
                                        g.addTransform (juce::AffineTransform::scale (2.0f));
                                        g.fillAll (vorn::teska::ink);
                                        const int heights[] = { 135, 50 };
                                        int y = 0;
                                        for (const auto h : heights)
                                        {
                                            tape::TapeDeck deck (host.processor);
                                            deck.setSize (730, h + 20);
                                            deck.setDeckArea ({ 22, 10, 696, h });
                                            juce::Graphics::ScopedSaveState saved (g);
                                            g.addTransform (juce::AffineTransform::translation (0.0f, (float) y));
                                            deck.paintEntireComponent (g, false);
                                            y += h + 40;
                                        }
                                        return image;
                                    });

/** The plates as the editor lays them out at its design size. */
juce::Image renderPlates (vorn::teska::Finish finish, float scale)
{
    GalleryProcessor host;
    auto accent = tape::TapeEditor::productAccent();
    vorn::applySkin (vorn::Skin::teska, accent); // as the editor does
    tape::TapePlates plates (host.processor);
    plates.finishProvider = [finish]
    {
        return finish;
    };
    plates.setBounds (0, 232, 732, 356);
    plates.plate1 = { 22, 32, 696, 150 };
    plates.plate2 = { 22, 196, 696, 150 };
    plates.layoutPlateControls();
    return paintOnInk (plates, scale);
}

const gallery::Registrar platesPurple1 ("tape-plates-purple-x1",
                                        [] { return renderPlates (vorn::teska::Finish::purple, 1.0f); });
const gallery::Registrar platesPurple2 ("tape-plates-purple-x2",
                                        [] { return renderPlates (vorn::teska::Finish::purple, 2.0f); });
const gallery::Registrar platesBlack2 ("tape-plates-black-x2",
                                       [] { return renderPlates (vorn::teska::Finish::black, 2.0f); });

/** The whole window at its design size, painted at `scale` physical pixels per design pixel. */
juce::Image renderWindow (vorn::teska::Finish finish, float scale)
{
    GalleryProcessor host;
    host.processor.setStateProperty ("teskaFinish", (int) finish);
    tape::TapeEditor editor (host.processor);
    host.play (editor.getDeck(), 30);
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
}

const gallery::Registrar window1 ("tape-editor-x1", [] { return renderWindow (vorn::teska::Finish::purple, 1.0f); });
const gallery::Registrar window2 ("tape-editor-x2", [] { return renderWindow (vorn::teska::Finish::purple, 2.0f); });
const gallery::Registrar windowBlack ("tape-editor-black-x1",
                                      [] { return renderWindow (vorn::teska::Finish::black, 1.0f); });

/** The bottom of the window, one row per control, with the mouse over that control: the longest help texts beside
    the full row of chips, rising above the footer where two lines do not hold them. */
juce::Image renderFooterHelp (float scale)
{
    GalleryProcessor host;
    tape::TapeEditor editor (host.processor);
    auto& content = editor.getContent();
    auto& footer = editor.getFooter();
    auto& plates = editor.getPlates();
    juce::Component* controls[] = { &editor.getModeBox(),   &plates.getSpeedSwitch(), &plates.getTypeSwitch(),
                                    &plates.getKnob (4),    &plates.getKnob (7),      &editor.getQualityBox(),
                                    &editor.getOutputKnob() };

    // The footer and the four lines of content above it that a long help text may rise over.
    const auto shown = footer.getBounds().withTop (footer.getY() - 48);
    const auto rowHeight = shown.getHeight() + 6;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) shown.getWidth() * scale),
                       juce::roundToInt ((float) (rowHeight * (int) std::size (controls)) * scale), true);
    juce::Graphics g (image);
    g.fillAll (vorn::teska::ink);

    for (size_t i = 0; i < std::size (controls); ++i)
    {
        footer.mouseEnter (testsupport::mouseEventOn (*controls[i], { 1.0f, 1.0f }));
        g.drawImageAt (content.createComponentSnapshot (shown, true, scale), 0,
                       juce::roundToInt ((float) (rowHeight * (int) i) * scale));
    }

    return image;
}

const gallery::Registrar footerHelp1 ("tape-footer-help-x1", [] { return renderFooterHelp (1.0f); });
const gallery::Registrar footerHelp2 ("tape-footer-help-x2", [] { return renderFooterHelp (2.0f); });

} // namespace
