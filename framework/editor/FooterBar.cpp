#include "framework/editor/FooterBar.h"

#include "framework/editor/HelpText.h"
#include "framework/editor/Palette.h"

#include <cmath>

namespace vorn
{

const juce::String FooterBar::defaultHint{ "Knobs: drag, Shift = fine, double-click = type value, Ctrl-click = reset" };
const juce::String FooterBar::shortDefaultHint{ "Shift = fine, double-click = type, Ctrl-click = reset" };

FooterBar::FooterBar (juce::Component& contentToWatch) : content (contentToWatch)
{
    content.addMouseListener (this, true);
}

FooterBar::~FooterBar()
{
    content.removeMouseListener (this);
}

void FooterBar::addChip (juce::Component& chip, int width)
{
    chips.emplace_back (&chip, width);
    addAndMakeVisible (chip);
    resized();
}

void FooterBar::mouseEnter (const juce::MouseEvent& e)
{
    const auto text = findHelpText (e.eventComponent);

    if (text != helpText)
    {
        helpText = text;
        repaint();
    }
}

void FooterBar::mouseExit (const juce::MouseEvent&)
{
    if (helpText.isNotEmpty())
    {
        helpText.clear();
        repaint();
    }
}

void FooterBar::resized()
{
    const auto h2 = juce::jmax (getHeight() - 2, 0);
    const auto chipHeight = juce::jmin (h2 - 8, 22);
    const auto chipTop = 2 + (h2 - chipHeight) / 2;
    auto remaining = juce::jmax (getWidth() - 16, 0);

    // The first chip added sits rightmost; each later one goes to the left of the previous, 8 px apart.
    for (auto& [chip, width] : chips)
    {
        const auto wc = juce::jmin (width, remaining);
        chip->setBounds (8 + remaining - wc, chipTop, wc, juce::jmax (chipHeight, 0));
        remaining -= wc + juce::jmin (remaining - wc, 8);
    }

    repaint();
}

FooterBar::HelpLine FooterBar::getHelpLine() const
{
    HelpLine line;
    return line;
}

void FooterBar::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto w = (float) getWidth();

    if (palette.skin == (int) Skin::instrument)
    {
        g.setColour (palette[Palette::text]);
        g.fillRect (juce::Rectangle<float> (0.0f, 1.0f, w, 1.5f));
    }
    else
    {
        g.setColour (palette[Palette::inset].withAlpha (0.7f));
        g.fillRect (getLocalBounds());
        g.setColour (palette[Palette::line]);
        g.drawHorizontalLine (0, 0.0f, w);
    }
}

} // namespace vorn
