#include "framework/editor/FooterBar.h"

#include "framework/editor/Fonts.h"
#include "framework/editor/HelpText.h"
#include "framework/editor/Palette.h"
#include "framework/editor/TextDrawing.h"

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
    const auto& palette = currentPalette();
    const auto skin = (Skin) palette.skin;
    HelpLine line;

    // The line ends 12 px left of the leftmost visible chip, i.e. the last one added that is visible.
    auto left = 14;
    auto width = juce::jmax (getWidth() - 28, 0);

    for (auto it = chips.rbegin(); it != chips.rend(); ++it)
    {
        if (it->first->isVisible())
        {
            const auto right = it->first->getX() - 12;
            left = juce::jmin (left, right);
            width = right - left;
            break;
        }
    }

    if (width < 90)
        return line;

    line.area = { left, 2, width, juce::jmax (getHeight() - 2, 0) };

    const auto isDefault = helpText.isEmpty();
    line.text = isDefault ? defaultHint : helpText;
    line.colour = palette[isDefault ? Palette::textFaint : Palette::textDim];
    line.font = bodyFont (skin == Skin::instrument ? 11.5f : 12.0f, 0);

    const auto fitsOneLine = [&]
    {
        return (float) width >= std::ceil (line.font.getStringWidthFloat (line.text));
    };

    if (isDefault && ! fitsOneLine())
        line.text = shortDefaultHint;

    if (! fitsOneLine())
    {
        line.twoLines = true;
        line.maxLines = 2;
        line.font = skin == Skin::teska ? teskaBodyFont (11.0f, 0).withHeight (11.0f) : uiFont (12.32f, 0, false);

        // A long help text beside a full row of chips does not fit two lines and would end in an ellipsis:
        // it takes a third line instead, in a font whose lines just fill the area.
        if (! holdsWholeText (arrangeWrapped (line), line.text))
        {
            line.maxLines = 3;
            line.font = line.font.withHeight (juce::jmin (line.font.getHeight(), (float) line.area.getHeight() / 3.0f));
        }
    }

    return line;
}

juce::GlyphArrangement FooterBar::arrangeWrapped (const HelpLine& line)
{
    juce::GlyphArrangement glyphs;
    const auto area = line.area.toFloat();
    glyphs.addFittedText (line.font, line.text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::Justification::centredLeft, line.maxLines, 1.0f);
    return glyphs;
}

bool FooterBar::holdsWholeText (juce::GlyphArrangement glyphs, const juce::String& text)
{
    // Whole when every visible character of the text is laid out, in order, and nothing else is (a cut line
    // ends in dots of its own).
    juce::String laidOut;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (! glyphs.getGlyph (i).isWhitespace())
            laidOut << glyphs.getGlyph (i).getCharacter();

    return laidOut == text.removeCharacters (" \t");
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

    const auto line = getHelpLine();

    if (! line.isDrawn())
        return;

    g.setColour (line.colour);
    g.setFont (line.font);

    if (line.twoLines)
        drawFittedTextSnapped (g, line.text, line.area, juce::Justification::centredLeft, line.maxLines, 1.0f);
    else
        drawTextInArea (g, line.text, line.area.toFloat(), juce::Justification::centredLeft, true);
}

} // namespace vorn
