/*
 * Colours a LookAndFeel from the current palette and hands out one shared instance.
 * sharedLookAndFeel keeps only a weak reference, so every caller gets the same object while any
 * caller still holds it, and gets a fresh one, coloured from the palette as it then is, once all
 * have let go.
 */
#include "framework/editor/LookAndFeel.h"

#include "framework/editor/Palette.h"

namespace vorn
{

void applyPaletteToLookAndFeel (LookAndFeel& lookAndFeel)
{
    const auto& p = currentPalette();
    const bool instrument = p.skin == (int) Skin::instrument;
    const auto highlight = p.highlightAccent();

    using Scheme = juce::LookAndFeel_V4::ColourScheme;
    // The V4 colour scheme covers JUCE's generic widgets; the palette's popup colour fills two of
    // its slots and its text colour fills two more.
    lookAndFeel.setColourScheme (Scheme (p[Palette::window], p[Palette::widget], p[Palette::popup], p[Palette::line],
                                         p[Palette::text], p[Palette::popup], p[Palette::inset], p.accent.primary,
                                         p[Palette::text]));

    // These per-widget colours are set after the scheme, so they override what the scheme gives
    // the same IDs; under the instrument skin, tooltips swap the text and popup colours, and the
    // caret is drawn in the text colour rather than the accent.
    const std::pair<int, juce::Colour> colours[] = {
        { juce::PopupMenu::backgroundColourId, p[Palette::popup] },
        { juce::PopupMenu::textColourId, p[Palette::text] },
        { juce::PopupMenu::highlightedBackgroundColourId, menuHighlightColour (p) },
        { juce::PopupMenu::highlightedTextColourId, p[Palette::text] },
        { juce::TextEditor::backgroundColourId, p[Palette::inset] },
        { juce::TextEditor::textColourId, p[Palette::text] },
        { juce::TextEditor::highlightColourId, highlight.withAlpha (0.35f) },
        { juce::TextEditor::outlineColourId, p[Palette::border] },
        { juce::TextEditor::focusedOutlineColourId, highlight },
        { juce::CaretComponent::caretColourId, instrument ? p[Palette::text] : p.accent.primary },
        { juce::AlertWindow::backgroundColourId, p[Palette::popup] },
        { juce::AlertWindow::textColourId, p[Palette::text] },
        { juce::AlertWindow::outlineColourId, p[Palette::border] },
        { juce::TextButton::buttonColourId, p[Palette::button] },
        { juce::TextButton::textColourOffId, p[Palette::text] },
        { juce::TextButton::textColourOnId, p[Palette::text] },
        { juce::ScrollBar::thumbColourId, p[Palette::border] },
        // The light skin shows dark tooltips with light text.
        { juce::TooltipWindow::backgroundColourId, instrument ? p[Palette::text] : p[Palette::popup] },
        { juce::TooltipWindow::textColourId, instrument ? p[Palette::popup] : p[Palette::text] },
        { juce::TooltipWindow::outlineColourId, p[Palette::border] },
    };

    for (const auto& [id, colour] : colours)
        lookAndFeel.setColour (id, colour);
}

std::shared_ptr<LookAndFeel> sharedLookAndFeel()
{
    struct Holder
    {
        juce::SpinLock lock;
        std::weak_ptr<LookAndFeel> instance;
    };

    static Holder holder;
    // The spin lock makes the check and the creation one step, so two threads asking at once
    // cannot each build an instance.
    const juce::SpinLock::ScopedLockType sl (holder.lock);

    if (auto live = holder.instance.lock())
        return live;

    auto created = std::make_shared<LookAndFeel>();
    applyPaletteToLookAndFeel (*created);
    holder.instance = created;
    return created;
}

} // namespace vorn
