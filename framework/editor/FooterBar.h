#pragma once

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
        int maxLines = 1;      ///< 2 when wrapped; 3, in a font a third of the area high, for texts two lines cut
        bool isDrawn() const noexcept { return ! text.isEmpty(); }
    };

    HelpLine getHelpLine() const;

    /** The glyphs the help line draws: the text wrapped into the area as `paint` lays it out. */
    static juce::GlyphArrangement arrangeWrapped (const HelpLine& line);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    static bool holdsWholeText (juce::GlyphArrangement glyphs, const juce::String& text);

    juce::Component& content;
    std::vector<std::pair<juce::Component*, int>> chips;
    juce::String helpText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterBar)
};

} // namespace vorn
