/*
 * Renders one 720 by 420 reference image of the text and outline helpers and registers it with the
 * gallery under "fonts-text-helpers". A single Graphics context draws four bands in turn:
 * drawTextInArea in shrinking outlined boxes, drawTextLine justified about a red mark, a rounded
 * pill with inset rim and focus ring, and label-cased strings. Each band sets its own colour and
 * font, because the caption lambda changes both on the shared context.
 */
#include "Gallery.h"

#include "framework/editor/look/Fonts.h"
#include "framework/editor/look/LabelCase.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/TextDrawing.h"
#include "framework/editor/look/WidgetOutlines.h"

namespace
{

// drawTextInArea in ever narrower areas (outlined), the justifications of drawTextLine about a marked
// point, the focus ring and the inset rim in the current skin, and label-cased texts.
juce::Image renderTextHelpers()
{
    // The image starts cleared to transparent, and fillAll then makes it opaque white so outlines
    // and grey captions show.
    juce::Image image (juce::Image::ARGB, 720, 420, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    // Captures g by reference, so it leaves grey and the 11 px font set; every drawing step after
    // a caption sets its own colour and font again.
    const auto caption = [&] (const juce::String& text, int x, int y)
    {
        g.setColour (juce::Colours::grey);
        g.setFont (vorn::uiFont (11.0f, 1, false));
        vorn::drawTextLine (g, text, x, y, juce::Justification::left);
    };

    caption ("drawTextInArea: 200, 150, 120 and 90 px, without and with ellipsis", 10, 18);
    const juce::String text ("Head bump frequency");
    auto y = 30.0f;
    for (const auto width : { 200.0f, 150.0f, 120.0f, 90.0f })
    {
        for (const auto ellipsis : { false, true })
        {
            // The left column at x 10 draws without ellipsis and the right at x 330 with it. Rows
            // are 34 px apart from y 30, so the fourth box ends at 160, above the next caption at
            // 182.
            const auto area = juce::Rectangle<float> (ellipsis ? 330.0f : 10.0f, y, width, 28.0f);
            g.setColour (juce::Colours::lightblue);
            g.drawRect (area, 1.0f);
            g.setColour (juce::Colours::black);
            g.setFont (vorn::teskaBodyFont (18.0f, 2));
            vorn::drawTextInArea (g, text, area, juce::Justification::centredLeft, ellipsis);
        }
        y += 34.0f;
    }

    caption ("drawTextLine: left, centred and right of the red mark", 10, 182);
    auto markY = 210;
    for (const auto justification :
         { juce::Justification::left, juce::Justification::horizontallyCentred, juce::Justification::right })
    {
        g.setColour (juce::Colours::red);
        // A 1 px vertical mark at x 200, from 16 px above to 4 px below the y passed to
        // drawTextLine, so each justification can be judged against it.
        g.fillRect (200, markY - 16, 1, 20);
        g.setColour (juce::Colours::black);
        g.setFont (vorn::condensedFont (14.0f, 1, true));
        vorn::drawTextLine (g,
                            juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                  "12.5 dB")),
                            200, markY, justification);
        // The three lines land at y 210, 236 and 262.
        markY += 26;
    }

    caption ("drawFocusRing and drawInsetRim (amount 1)", 330, 182);
    const auto pill = juce::Rectangle<float> (340.0f, 200.0f, 120.0f, 30.0f);
    g.setColour (juce::Colour (0xffe8e8ec));
    // A radius of 15 is half the 30 px height, so both ends are fully round. The rim and ring use
    // the same radius to follow that outline.
    g.fillRoundedRectangle (pill, 15.0f);
    vorn::drawInsetRim (g, pill, 15.0f, 1.0f);
    vorn::drawFocusRing (g, pill, 15.0f);

    caption ("toLabelCase", 10, 300);
    auto row = 0;
    for (const auto* label : { "Tape Speed", "OUTPUT dB", "A/B", "Hiss LEVEL", "16x", "Wow  Depth" })
    {
        g.setColour (juce::Colours::black);
        g.setFont (vorn::uiFont (14.0f, 1, false));
        // row % 3 picks the line and row / 3 the column, giving two columns of three. Row 4, for
        // example, lands at top 340 and left 350.
        const auto top = 310 + (row % 3) * 30;
        const auto left = 10 + (row / 3) * 340;
        vorn::drawTextInArea (g, juce::String (label) + "  ->  " + vorn::toLabelCase (label),
                              { (float) left, (float) top, 320.0f, 26.0f }, juce::Justification::centredLeft, true);
        ++row;
    }

    return image;
}

// A namespace-scope object, so the renderer is registered during static initialisation without any
// call from a test.
const gallery::Registrar textHelpers ("fonts-text-helpers", renderTextHelpers);

} // namespace
