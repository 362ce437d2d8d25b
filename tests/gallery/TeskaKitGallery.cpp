// The teska kit's pictures: plates in both finishes at render scales 1 and 2, the finish texture, the drawing
// primitives, and the JUCE elements the look-and-feel draws (popup menu, alert window, tooltip, buttons, fields).

#include "Gallery.h"

#include "framework/editor/teska/FinishTexture.h"
#include "framework/editor/look/Fonts.h"
#include "framework/editor/controls/LookAndFeel.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/teska/PlateRenderer.h"
#include "framework/editor/teska/TeskaPrimitives.h"
#include "framework/editor/look/TextDrawing.h"

namespace
{

using namespace vorn;

// Applies the teska skin with a default Accent, so later palette reads give teska colours.
void useTeska()
{
    Accent accent;
    applySkin (Skin::teska, accent);
}

// One look-and-feel shared by every picture here. The skin is applied before the static is first
// built, and the palette is copied onto it again on each call, so it follows whatever skin was
// just applied.
LookAndFeel& teskaLookAndFeel()
{
    useTeska();
    static LookAndFeel lookAndFeel;
    applyPaletteToLookAndFeel (lookAndFeel);
    return lookAndFeel;
}

// Draws a grey caption at a baseline rather than a box, in the teska body font at 12.5.
void caption (juce::Graphics& g, const juce::String& text, int x, int baseline)
{
    g.setColour (juce::Colour (0xff8a8796));
    g.setFont (teskaBodyFont (12.5f, 1));
    drawTextLine (g, text, x, baseline, juce::Justification::left);
}

// A plate of the tape editor's size as drawPlate shows it, on a canvas of `scale` physical pixels per logical one.
juce::Image renderPlate (teska::Finish finish, float scale)
{
    // The canvas leaves a 40-unit margin around the 696×150 plate: 40 + 696 + 40 = 776 wide and 40
    // + 150 + 40 = 230 high.
    const juce::Rectangle<int> plate (40, 40, 696, 150);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (776 * scale), juce::roundToInt (230 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (teska::ink);

    if (scale < 2.0f)
    {
        // drawPlate never renders below scale 2: render at scale 1 directly to see it there.
        const auto bitmap = teska::renderPlateImage (plate.getWidth(), plate.getHeight(), scale, (int) finish, 5,
                                                     { 0.3f * 696.0f, 6.4f }, 18.0f);
        // The bitmap's origin lies 32 units up and left of the plate corner, which places it at
        // (8, 8) on the canvas.
        g.drawImageAt (bitmap, plate.getX() - 32, plate.getY() - 32);
    }
    else
    {
        // From scale 2 upward the picture goes through drawPlate itself, with a fresh cache so
        // nothing rendered earlier is reused.
        juce::Component component;
        component.setBounds (0, 0, 776, 230);
        teska::PlateCache cache;
        teska::drawPlate (cache, g, component, plate, (int) finish, 5);
    }
    return image;
}

// Plates in both finishes at scales 1 and 2; scale 1 takes the renderPlateImage branch above.
const gallery::Registrar platePurple1 ("teska-plate-purple-x1",
                                       [] { return renderPlate (teska::Finish::purple, 1.0f); });
const gallery::Registrar platePurple2 ("teska-plate-purple-x2",
                                       [] { return renderPlate (teska::Finish::purple, 2.0f); });
const gallery::Registrar plateBlack1 ("teska-plate-black-x1", [] { return renderPlate (teska::Finish::black, 1.0f); });
const gallery::Registrar plateBlack2 ("teska-plate-black-x2", [] { return renderPlate (teska::Finish::black, 2.0f); });

// Small plates: below and at the chamfer threshold, and a narrow one.
const gallery::Registrar smallPlates ("teska-plate-sizes",
                                      []
                                      {
                                          // A 760×200 layout drawn at scale 2 into a 1520×400
                                          // image.
                                          juce::Image image (juce::Image::ARGB, 2 * 760, 2 * 200, true);
                                          juce::Graphics g (image);
                                          g.addTransform (juce::AffineTransform::scale (2.0f));
                                          g.fillAll (teska::ink);
                                          juce::Component component;
                                          component.setBounds (0, 0, 760, 200);
                                          int x = 40;
                                          // Plates step right by their width plus 60: x is 40,
                                          // 219, 399 and then 659 for the zero-wide plate.
                                          for (const int width : { 119, 120, 200, 0 })
                                          {
                                              // A new cache per plate, so each size is rendered on
                                              // its own and none is reused from the previous one.
                                              teska::PlateCache cache;
                                              teska::drawPlate (cache, g, component, { x, 40, width, 110 }, 1, 37);
                                              // The caption under each plate gives its width, with
                                              // the baseline at 185 just below the 110-high plate.
                                              caption (g, juce::String (width) + " wide", x, 185);
                                              x += width + 60;
                                          }
                                          return image;
                                      });

const gallery::Registrar texture ("teska-finish-texture",
                                  []
                                  {
                                      // Two 120-high faces with a 20-pixel gap, the second at y =
                                      // 140, for a total of 260.
                                      juce::Image image (juce::Image::ARGB, 420, 2 * 120 + 20, true);
                                      juce::Graphics g (image);
                                      g.fillAll (teska::ink);
                                      int y = 0;
                                      for (const auto finish : { teska::Finish::purple, teska::Finish::black })
                                      {
                                          juce::Image face (juce::Image::RGB, 420, 120, false);
                                          // The seed is reset for each finish, so both faces start
                                          // from the same state and every run gives the same
                                          // picture.
                                          uint32_t state = 1234567u;
                                          // The logical size times the scale of 1.6 equals the
                                          // face's 420×120 pixels: 262.5 × 1.6 = 420 and 75 × 1.6
                                          // = 120.
                                          paintFinishTexture (face, 420.0f / 1.6f, 120.0f / 1.6f, 1.6f, finish, state);
                                          g.drawImageAt (face, 0, y);
                                          y += 140;
                                      }
                                      return image;
                                  });

const gallery::Registrar primitives (
    "teska-primitives",
    []
    {
        // The teska skin is applied before any primitive draws.
        useTeska();
        const float scale = 2.0f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (560 * scale), juce::roundToInt (300 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (teska::ink);

        // A plate face colour behind the primitives, as on the editor.
        g.setColour (teska::finishColours (teska::Finish::purple).base1);
        // The left half gets the purple face colour and the right half the black one, each 280
        // units wide, matching the two passes of the loop below.
        g.fillRect (0, 0, 280, 300);
        g.setColour (teska::finishColours (teska::Finish::black).base1);
        g.fillRect (280, 0, 280, 300);

        // The same set of primitives is drawn twice, offset by 0 and 280, each time with the
        // finish of its half.
        for (const auto& [finish, left] :
             { std::pair (teska::Finish::purple, 0.0f), std::pair (teska::Finish::black, 280.0f) })
        {
            const juce::Rectangle<float> well (left + 20.0f, 24.0f, 110.0f, 30.0f);
            teska::drawWell (g, well, finish);
            teska::drawValueText (g, well,
                                  juce::String::fromUTF8 ("\xe2\x88\x92"
                                                          "12.5"),
                                  15.0f, "dB", 1.0f, juce::Justification::centred, teska::light);

            const juce::Rectangle<float> bare (left + 150.0f, 24.0f, 110.0f, 30.0f);
            teska::drawWell (g, bare, finish);
            // A value with an empty unit, for comparison with the first well.
            teska::drawValueText (g, bare, "7.50", 15.0f, {}, 1.0f, juce::Justification::centred, teska::light);

            // A narrow 44×22 well holding a six-character value with a unit at size 13.
            const juce::Rectangle<float> narrow (left + 20.0f, 74.0f, 44.0f, 22.0f);
            teska::drawWell (g, narrow, finish);
            teska::drawValueText (g, narrow, "1000.0", 13.0f, "ms", 1.0f, juce::Justification::centred, teska::light);

            // A flat 10-unit-high well with no text.
            const juce::Rectangle<float> meter (left + 80.0f, 80.0f, 180.0f, 10.0f);
            teska::drawWell (g, meter, finish);

            // The three labels differ only in their text, position and the last two numeric
            // arguments: 1 and 0, 1 and 60, then 0.45 and 0.
            teska::drawLabel (g, "Hf loss", left + 70.0f, 130.0f, 11.0f, 1.0f, 0.0f);
            teska::drawLabel (g, "Emphasis squeezed", left + 190.0f, 130.0f, 11.0f, 1.0f, 60.0f);
            teska::drawLabel (g, "Dim", left + 70.0f, 150.0f, 11.0f, 0.45f, 0.0f);

            // k sets the key column: x is left + 20, + 100 and + 180. Light keys use the presses
            // 0, 0.5 and 1; dark keys on the row below use 0 and 1.
            int k = 0;
            for (const float press : { 0.0f, 0.5f, 1.0f })
                drawRaisedKey (g, { left + 20.0f + 80.0f * (float) k++, 180.0f, 64.0f, 26.0f }, 4.0f,
                               juce::Colour (0xffecece7), press);
            k = 0;
            for (const float press : { 0.0f, 1.0f })
                drawRaisedKey (g, { left + 20.0f + 80.0f * (float) k++, 230.0f, 64.0f, 26.0f }, 4.0f,
                               juce::Colour (0xff17171c), press);
        }
        return image;
    });

// The popup menu as JUCE draws it: the background, then each item at its ideal height inside the border.
const gallery::Registrar
    popupMenu ("lookandfeel-popup-menu",
               []
               {
                   auto& lf = teskaLookAndFeel();
                   // Brace initialisers fill the fields in declaration order: text, shortcut,
                   // separator, active, highlighted, ticked, subMenu, header. "Save preset" is
                   // therefore highlighted, and "Black…" is inactive, highlighted and ticked.
                   struct Row
                   {
                       juce::String text, shortcut;
                       bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false,
                            header = false;
                   };
                   const Row rows[] = {
                       { "Presets", {}, false, true, false, false, false, true },
                       { "Load preset", "Ctrl+L" },
                       { "Save preset", "Ctrl+S", false, true, true },
                       { {}, {}, true },
                       { "Colour", "Ctrl+K", false, true, false, false, true },
                       { "Purple", {}, false, true, false, true },
                       { "Black (disabled, ticked, hovered)", {}, false, false, true, true },
                       { "Interface size", {}, false, true, true, false, true },
                   };

                   // The first pass sums the rows' heights, with a header fixed at 24, inside two
                   // borders. The second pass repeats the same sizes, so the items fill the drawn
                   // background exactly.
                   const int width = 300, border = lf.getPopupMenuBorderSize();
                   int height = 2 * border;
                   for (const auto& row : rows)
                   {
                       int w = 0, h = 0;
                       lf.getIdealPopupMenuItemSize (row.text, row.separator, 17, w, h);
                       height += row.header ? 24 : h;
                   }

                   const float scale = 2.0f;
                   juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) (width + 40) * scale),
                                      juce::roundToInt ((float) (height + 40) * scale), true);
                   juce::Graphics g (image);
                   g.addTransform (juce::AffineTransform::scale (scale));
                   g.fillAll (teska::ink);
                   // The canvas is 40 units larger than the menu; the origin shift centres the
                   // menu with 20 on each side.
                   g.setOrigin (20, 20);
                   lf.drawPopupMenuBackground (g, width, height);

                   int y = border;
                   for (const auto& row : rows)
                   {
                       int w = 0, h = 0;
                       lf.getIdealPopupMenuItemSize (row.text, row.separator, 17, w, h);
                       if (row.header)
                       {
                           // The header height must stay at 24, as in the first pass, or the items
                           // would no longer meet the border.
                           h = 24;
                           lf.drawPopupMenuSectionHeader (g, { border, y, width - 2 * border, h }, row.text);
                       }
                       else
                       {
                           // Each item spans the width inside the left and right borders, so 300 −
                           // 2 × border.
                           lf.drawPopupMenuItem (g, { border, y, width - 2 * border, h }, row.separator, row.active,
                                                 row.highlighted, row.ticked, row.subMenu, row.text, row.shortcut,
                                                 nullptr, nullptr);
                       }
                       y += h;
                   }
                   return image;
               });

const gallery::Registrar
    alert ("lookandfeel-alert-window",
           []
           {
               // The look-and-feel is fetched first so the teska skin is set even for the
               // placeholder.
               auto& lf = teskaLookAndFeel();

               // An alert window measures itself against the monitor it would open on: headless there is none.
               if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
               {
                   juce::Image placeholder (juce::Image::ARGB, 360, 40, true);
                   juce::Graphics g (placeholder);
                   g.fillAll (teska::ink);
                   caption (g, "The alert window needs a display", 12, 25);
                   return placeholder;
               }

               juce::AlertWindow window ("Save preset", "Name the preset. It is saved in the presets folder.",
                                         juce::MessageBoxIconType::NoIcon);
               window.setLookAndFeel (&lf);
               window.addTextEditor ("name", "Warm tape", {});
               window.addButton ("Save", 1);
               window.addButton ("Cancel", 0);
               // The window is at least 360 wide, and its own height is kept.
               window.setSize (juce::jmax (window.getWidth(), 360), window.getHeight());
               auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 2.0f);
               // The look-and-feel is detached from the window before the window goes out of
               // scope.
               window.setLookAndFeel (nullptr);
               // The snapshot is already at 2×, so the 40-pixel frame here is in physical pixels,
               // which is 20 design units.
               juce::Image framed (juce::Image::ARGB, image.getWidth() + 80, image.getHeight() + 80, true);
               juce::Graphics g (framed);
               g.fillAll (teska::ink);
               g.drawImageAt (image, 40, 40);
               return framed;
           });

const gallery::Registrar
    tooltip ("lookandfeel-tooltip",
             []
             {
                 auto& lf = teskaLookAndFeel();
                 // Three tips, short, medium and long, so wrapping can be compared.
                 const juce::String tips[] = {
                     "Mix", "Wow: slow pitch drift of the tape transport",
                     "The tape speed sets the head bump, the high-frequency loss and the emphasis corner, "
                     "and small drive and hiss offsets"
                 };
                 const float scale = 2.0f;
                 juce::Image image (juce::Image::ARGB, juce::roundToInt (420 * scale), juce::roundToInt (150 * scale),
                                    true);
                 juce::Graphics g (image);
                 g.addTransform (juce::AffineTransform::scale (scale));
                 g.fillAll (teska::ink);
                 int y = 20;
                 for (const auto& tip : tips)
                 {
                     // Only the width and height of these bounds are used; each tip is drawn at
                     // its own origin, so the screen position passed does not place it.
                     const auto bounds = lf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 1000, 800 });
                     // Restores the origin after each tip; y then moves down by the tip's height
                     // plus 14.
                     juce::Graphics::ScopedSaveState state (g);
                     g.setOrigin (20, y);
                     lf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
                     y += bounds.getHeight() + 14;
                 }
                 return image;
             });

const gallery::Registrar
    widgets ("lookandfeel-widgets",
             []
             {
                 auto& lf = teskaLookAndFeel();
                 juce::Component panel;
                 // The panel carries the look-and-feel, so the buttons and field added to it draw
                 // with it.
                 panel.setLookAndFeel (&lf);
                 panel.setSize (420, 120);

                 juce::TextButton rest ("Cancel"), pressed ("Save");
                 juce::TextEditor field;
                 field.setText ("Warm tape");
                 for (auto* c : std::initializer_list<juce::Component*>{ &rest, &pressed, &field })
                     panel.addAndMakeVisible (c);
                 rest.setBounds (20, 20, 100, 30);
                 pressed.setBounds (140, 20, 100, 30);
                 // Sets the pressed look directly, without any mouse event.
                 pressed.setState (juce::Button::buttonDown);
                 field.setBounds (20, 70, 220, 28);

                 // The 420×120 panel at scale 2 needs exactly 840×240.
                 juce::Image image (juce::Image::ARGB, 840, 240, true);
                 {
                     // The Graphics lives in this inner scope, so it is destroyed before the panel
                     // is detached and the image returned.
                     juce::Graphics g (image);
                     g.addTransform (juce::AffineTransform::scale (2.0f));
                     g.fillAll (teska::ink);
                     panel.paintEntireComponent (g, true);
                     // The same corner resizer drawn twice, at x 270 and 310, first without and
                     // then with the mouse over it.
                     for (const auto& [x, over] : { std::pair (270, false), std::pair (310, true) })
                     {
                         juce::Graphics::ScopedSaveState state (g);
                         g.setOrigin (x, 20);
                         lf.drawCornerResizer (g, 20, 20, over, false);
                     }

                     // A V-shaped path in a 24-unit box, drawn as an icon at 30 and at 12 units in
                     // two palette colours.
                     juce::Path chevron;
                     chevron.startNewSubPath (6.0f, 9.0f);
                     chevron.lineTo (12.0f, 15.0f);
                     chevron.lineTo (18.0f, 9.0f);
                     drawIcon (g, chevron, { 350.0f, 15.0f, 30.0f, 30.0f }, currentPalette()[Palette::textDim], 1.8f);
                     drawIcon (g, chevron, { 270.0f, 65.0f, 12.0f, 12.0f }, currentPalette()[Palette::text], 1.8f);
                 }
                 // The look-and-feel is detached before the panel goes out of scope.
                 panel.setLookAndFeel (nullptr);
                 return image;
             });

} // namespace
