#include "framework/editor/frame/FooterBar.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/HelpText.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/TextDrawing.h"

#include <cmath>

namespace vorn
{

namespace
{
/** The footer's layout in design pixels. */
namespace footerLayout
{
constexpr int topRule = 2;     // the strip along the top that the row and the help line leave free
constexpr int chipMargin = 8;  // the row's inset from the left and right edges, and the gap between chips
constexpr int chipPadding = 8; // the most a chip is lower than the row, top and bottom together
constexpr int maxChipHeight = 22;
constexpr int helpLeft = 14;        // the help line's inset from the left edge, and from the right without chips
constexpr int helpBeforeChips = 12; // between the help line's end and the leftmost chip
constexpr int minHelpWidth = 90;    // narrower than this, no help line is drawn
// The help line's font sizes: on one line, and in the smaller font of a wrapped line.
constexpr float helpFontSize = 12.0f, instrumentHelpFontSize = 11.5f;
constexpr float smallHelpFontSize = 12.32f, teskaSmallHelpFontSize = 11.0f;
constexpr float backgroundAlpha = 0.7f;
constexpr int maxHelpLines = 6; // a help text longer than two lines rises above the footer, to at most this
// The instrument skin's rule along the top, in place of the background.
constexpr float instrumentRuleTop = 1.0f, instrumentRuleThickness = 1.5f;
} // namespace footerLayout
} // namespace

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
        updateHelpPanel();
    }
}

void FooterBar::mouseExit (const juce::MouseEvent&)
{
    if (helpText.isNotEmpty())
    {
        helpText.clear();
        repaint();
        updateHelpPanel();
    }
}

void FooterBar::resized()
{
    using namespace footerLayout;

    const auto h2 = juce::jmax (getHeight() - topRule, 0);
    const auto chipHeight = juce::jmin (h2 - chipPadding, maxChipHeight);
    const auto chipTop = topRule + (h2 - chipHeight) / 2;
    auto remaining = juce::jmax (getWidth() - 2 * chipMargin, 0);

    // The first chip added sits rightmost; each later one goes to the left of the previous, 8 px apart.
    for (auto& [chip, width] : chips)
    {
        const auto wc = juce::jmin (width, remaining);
        chip->setBounds (chipMargin + remaining - wc, chipTop, wc, juce::jmax (chipHeight, 0));
        remaining -= wc + juce::jmin (remaining - wc, chipMargin);
    }

    repaint();
    updateHelpPanel();
}

juce::Range<int> FooterBar::helpLineSpan() const
{
    using namespace footerLayout;

    // The line ends 12 px left of the leftmost visible chip, i.e. the last one added that is visible.
    auto left = helpLeft;
    auto width = juce::jmax (getWidth() - 2 * helpLeft, 0);

    for (auto it = chips.rbegin(); it != chips.rend(); ++it)
    {
        if (it->first->isVisible())
        {
            const auto right = it->first->getX() - helpBeforeChips;
            left = juce::jmin (left, right);
            width = right - left;
            break;
        }
    }

    return juce::Range<int>::withStartAndLength (left, width);
}

FooterBar::HelpLine FooterBar::getHelpLine() const
{
    using namespace footerLayout;

    const auto& palette = currentPalette();
    const auto skin = (Skin) palette.skin;
    HelpLine line;

    const auto span = helpLineSpan();
    const auto width = span.getLength();

    if (width < minHelpWidth)
        return line;

    line.area = { span.getStart(), topRule, width, juce::jmax (getHeight() - topRule, 0) };

    const auto isDefault = helpText.isEmpty();
    line.text = isDefault ? defaultHint : helpText;
    line.colour = palette[isDefault ? Palette::textFaint : Palette::textDim];
    line.font = bodyFont (skin == Skin::instrument ? instrumentHelpFontSize : helpFontSize, 0);

    const auto fitsOneLine = [&]
    {
        return (float) width >= std::ceil (line.font.getStringWidthFloat (line.text));
    };

    if (isDefault && ! fitsOneLine())
        line.text = shortDefaultHint;

    if (! fitsOneLine())
        wrapHelpLine (line, skin, isDefault);

    return line;
}

void FooterBar::wrapHelpLine (HelpLine& line, Skin skin, bool isDefault)
{
    using namespace footerLayout;

    line.twoLines = true;
    line.maxLines = 2;
    line.font = skin == Skin::teska ? teskaBodyFont (teskaSmallHelpFontSize, 0).withHeight (teskaSmallHelpFontSize)
                                    : uiFont (smallHelpFontSize, 0, false);

    // A control's long help text beside a full row of chips does not fit two lines and would end in an
    // ellipsis. It keeps the two-line font and takes the lines it needs, the area rising above the footer by a
    // line's height for each: centred as ever, its last line stays where a two-line text's last line stands.
    // The hint, which nothing asked for, keeps to the footer.
    const auto lineHeight = (int) std::ceil (line.font.getHeight());

    while (! isDefault && line.maxLines < maxHelpLines && ! holdsWholeText (arrangeWrapped (line), line.text))
    {
        ++line.maxLines;
        line.area.setTop (line.area.getY() - lineHeight);
    }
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

void FooterBar::paintBackground (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto& palette = currentPalette();
    const auto w = (float) bounds.getWidth();

    if (palette.skin == (int) Skin::instrument)
    {
        g.setColour (palette[Palette::text]);
        g.fillRect (juce::Rectangle<float> ((float) bounds.getX(),
                                            (float) bounds.getY() + footerLayout::instrumentRuleTop, w,
                                            footerLayout::instrumentRuleThickness));
    }
    else
    {
        g.setColour (palette[Palette::inset].withAlpha (footerLayout::backgroundAlpha));
        g.fillRect (bounds);
        g.setColour (palette[Palette::line]);
        g.drawHorizontalLine (bounds.getY(), (float) bounds.getX(), (float) bounds.getRight());
    }
}

void FooterBar::paintHelpText (juce::Graphics& g, const HelpLine& line)
{
    g.setColour (line.colour);
    g.setFont (line.font);

    if (line.twoLines)
        drawFittedTextSnapped (g, line.text, line.area, juce::Justification::centredLeft, line.maxLines, 1.0f);
    else
        drawTextInArea (g, line.text, line.area.toFloat(), juce::Justification::centredLeft, true);
}

void FooterBar::paint (juce::Graphics& g)
{
    paintBackground (g, getLocalBounds());

    // A text that rises above the footer is the help panel's to draw, whole.
    if (const auto line = getHelpLine(); line.isDrawn() && ! line.risesAbove())
        paintHelpText (g, line);
}

void FooterBar::updateHelpPanel()
{
    const auto line = getHelpLine();
    auto* parent = getParentComponent();

    if (parent == nullptr || ! line.isDrawn() || ! line.risesAbove())
    {
        helpPanel.setVisible (false);
        return;
    }

    if (helpPanel.getParentComponent() != parent)
        parent->addChildComponent (helpPanel);

    // The footer's help column grown upwards: the same top rule above the text, and halfway to the chips.
    const auto rise = footerLayout::topRule - line.area.getY();
    helpPanel.setBounds (getX(), getY() - rise, line.area.getRight() + footerLayout::helpBeforeChips / 2,
                         getHeight() + rise);
    helpPanel.toFront (false);
    helpPanel.setVisible (true);
    helpPanel.repaint();
}

//==============================================================================
FooterBar::HelpPanel::HelpPanel (FooterBar& owner) : footer (owner)
{
    setInterceptsMouseClicks (false, false);
}

void FooterBar::HelpPanel::paint (juce::Graphics& g)
{
    const auto line = footer.getHelpLine();

    if (! line.isDrawn())
        return;

    // Over the content it covers, the panel stands on the content's own ground, so it reads as the footer does.
    const auto& palette = currentPalette();
    g.fillAll (palette.skin == (int) Skin::teska        ? teska::ink
               : palette.skin == (int) Skin::instrument ? palette[Palette::widget]
                                                        : palette[Palette::window]);
    paintBackground (g, getLocalBounds());

    // Its right edge carries the top line down to the footer's, which goes on from there.
    const auto footerTop = getHeight() - footer.getHeight();
    if (palette.skin != (int) Skin::instrument)
    {
        g.setColour (palette[Palette::line]);
        g.drawVerticalLine (getWidth() - 1, 0.0f, (float) footerTop + 1.0f);
    }

    // The help area in the panel's coordinates: the footer's area moved down by the panel's rise.
    auto shown = line;
    shown.area = line.area.translated (0, footerTop);
    paintHelpText (g, shown);
}

} // namespace vorn
