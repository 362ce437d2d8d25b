#pragma once

#include "framework/editor/look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace vorn
{

/** The strip along the bottom of every product editor: a help line on the left, a row of chips on the
    right.

    The help line shows the help text of whatever the mouse is over in the editor's content (the footer
    listens to the mouse events of the content and all its nested children), or a hint about the knobs.
    The chips belong to their creators; the footer only lays them out from the right edge, the first
    added rightmost. Message thread only.
*/
class FooterBar : public juce::Component
{
public:
    /** Listens to the mouse over `content` and all its nested children; the editor owns both and adds
        the footer to the content. */
    explicit FooterBar (juce::Component& content);
    ~FooterBar() override;

    /** Appends a chip of the given width (pixels) to the row, shows it, and lays the row out again. */
    void addChip (juce::Component& chip, int width);

    /** The help text of the control under the mouse, empty when none is shown. */
    const juce::String& getHelpText() const noexcept { return helpText; }

    /** The panel that shows a help text too long for two lines: the footer's help column grown upwards over
        the content, with the text in the footer's two-line font and its last line where a two-line text's last
        line stands. A child of the footer's parent, hidden while the help fits the footer; it takes no mouse
        input. */
    class HelpPanel : public juce::Component
    {
    public:
        explicit HelpPanel (FooterBar& footer);
        void paint (juce::Graphics& g) override;

    private:
        FooterBar& footer;
    };

    HelpPanel& getHelpPanel() noexcept { return helpPanel; }

    static const juce::String defaultHint;
    static const juce::String shortDefaultHint;

    /** What the help line draws, worked out from the footer's size, its chips, the skin and the help
        text. */
    struct HelpLine
    {
        juce::Rectangle<int> area; ///< empty (zero width) when the line is not drawn
        juce::String text;
        juce::Colour colour;
        juce::Font font;
        bool twoLines = false; ///< the text did not fit one line: the smaller font, wrapped
        int maxLines = 1;      ///< 2 when wrapped, or as many lines as a longer text needs
        bool isDrawn() const noexcept { return ! text.isEmpty(); }
        /** A text longer than two lines rises above the footer: the area reaches up by the extra lines, and the
            help panel shows it over the content. */
        bool risesAbove() const noexcept { return area.getY() < 0; }
    };

    HelpLine getHelpLine() const;

    /** The glyphs the help line draws: the text wrapped into the area as `paint` lays it out. */
    static juce::GlyphArrangement arrangeWrapped (const HelpLine& line);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** Where the help line may stand across the footer: from its left margin to just before the chips. */
    juce::Range<int> helpLineSpan() const;
    /** Sets the line in the two-line font, taking more lines (rising above the footer) for a long help text. */
    static void wrapHelpLine (HelpLine& line, Skin skin, bool isDefault);
    static bool holdsWholeText (juce::GlyphArrangement glyphs, const juce::String& text);
    /** The background of the footer (or of its help panel) over the bounds. */
    static void paintBackground (juce::Graphics& g, juce::Rectangle<int> bounds);
    static void paintHelpText (juce::Graphics& g, const HelpLine& line);
    /** Shows the help panel over the content while the help text rises above the footer, and hides it otherwise. */
    void updateHelpPanel();

    juce::Component& content;
    std::vector<std::pair<juce::Component*, int>> chips;
    juce::String helpText;
    HelpPanel helpPanel{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterBar)
};

} // namespace vorn
