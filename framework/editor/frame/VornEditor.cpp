/*
 * Builds the family's editor frame. A Content child is drawn at the design size and scaled by a
 * transform; it holds the header, the product's area and a footer with the Bypass, Delta and Match
 * chips. finishSetup, called separately after construction, installs the aspect constrainer, the
 * frame's grip and the saved scale. Each resize goes through resized, which starts the settle
 * timer; settleResize then snaps the size to the design aspect, restores the rendering engine and
 * records scales the host would not give. The look-and-feel is shared, and openEditorCount decides
 * when the default one is cleared.
 */
#include "framework/editor/frame/VornEditor.h"

#include "framework/compat/MessageThread.h"
#include "framework/editor/teska/EditorImageStores.h"
#include "framework/editor/controls/HelpText.h"
#include "framework/editor/frame/UiSettings.h"
#include "framework/processor/VornProcessor.h"

#include <algorithm>
#include <cmath>

namespace vorn
{

namespace
{
// The interface scale range relative to the design size: it sets the constrainer's limits and
// clamps every requested or saved scale.
constexpr float minimumScale = 0.6f;
constexpr float maximumScale = 3.0f;
// How long a resize must be quiet before settleResize runs; each new resize restarts the wait.
constexpr int settleDelayMs = 180;
// Delay after a parent size change before nudgeHostSize runs; repeated changes restart it.
constexpr int nudgeDelayMs = 250;
// The period the constructor gives the visibility timer.
constexpr int windowCheckMs = 200;

// The frame's footer chips, rightmost first.
constexpr int bypassChipWidth = 96;
constexpr int deltaChipWidth = 84;
constexpr int matchChipWidth = 104;

const juce::String bypassHelp{ "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)" };
const juce::String deltaHelp{ "Delta: listen to what the effect adds or removes (wet minus dry)" };
const juce::String matchHelp{ "Match: level the effect to the input's loudness for a fair bypass A/B" };

juce::RangedAudioParameter* bypassParameterOf (VornProcessor& processor)
{
    // Null when the processor's bypass parameter is not a RangedAudioParameter; the chip is then
    // built with no parameter.
    return dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter());
}

/** The interface scale to open or resize at: clamped to the allowed range, the design size when not a number
    (clamping a NaN would keep it). */
float usableScale (float scale)
{
    // usableScale (5.0f) gives 3.0, usableScale (0.2f) gives 0.6, and NaN or an infinity gives
    // 1.0.
    return std::isfinite (scale) ? juce::jlimit (minimumScale, maximumScale, scale) : 1.0f;
}

/** Keeps the graphics libraries of the Direct2D renderer loaded for the life of the process, so that a host
    unloading the module while another instance still draws cannot pull them away. Tried once per process; a
    failure is not retried. */
void pinGraphicsLibraries()
{
#if JUCE_WINDOWS
    // Static, so the pinning is attempted once per process, whichever editor instance comes first.
    static bool attempted = false;
    if (attempted)
        return;
    attempted = true;

    // GetModuleHandleExW is looked up from kernel32 at run time.
    juce::DynamicLibrary kernel;
    if (! kernel.open ("kernel32.dll"))
        return;

    using GetModuleHandleExWFunction = int (__stdcall*) (unsigned long, const wchar_t*, void**);
    if (auto* getModuleHandleEx =
            reinterpret_cast<GetModuleHandleExWFunction> (kernel.getFunction ("GetModuleHandleExW")))
    {
        constexpr unsigned long pinFlag = 1; // GET_MODULE_HANDLE_EX_FLAG_PIN
        for (const auto* name : { L"d2d1.dll", L"d3d11.dll", L"dxgi.dll", L"dcomp.dll", L"dwrite.dll" })
        {
            void* module = nullptr;
            // A library that is not loaded yet cannot be pinned: the call fails, module stays
            // null, and the result is ignored.
            getModuleHandleEx (pinFlag, name, &module);
        }
    }
    // Closing this handle to kernel32 does not undo the pins.
    kernel.close();
#endif
}
} // namespace

// Counts live editors across every instance; the last one to close clears JUCE's default
// look-and-feel.
int VornEditor::openEditorCount = 0;

//==============================================================================
juce::Component* NoDefaultFocusTraverser::getDefaultComponent (juce::Component*)
{
    // With no default component, gaining focus moves it to no control by itself; a control is
    // focused only by Tab or a click.
    return nullptr;
}

//==============================================================================
void VornEditor::KeyboardEntry::attachTo (juce::Component* topLevel)
{
    // Attaching to the same top level again does nothing, which keeps the listener from being
    // added twice.
    if (attached.getComponent() == topLevel)
        return;

    if (attached != nullptr)
        attached->removeKeyListener (this);

    attached = topLevel;

    if (topLevel != nullptr)
        topLevel->addKeyListener (this);
}

bool VornEditor::KeyboardEntry::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();

    // Only plain Tab and Shift-Tab are handled; any other key, or a Tab with Ctrl, Alt or Command,
    // goes on to other listeners.
    if (key.getKeyCode() != juce::KeyPress::tabKey || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    // A focused control inside the editor, or anything focused outside it, moves on by JUCE's rule; so does a
    // prompt that holds the window.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // Focus on an ancestor of the editor, such as its top-level window, counts as nothing focused,
    // and only then does Tab enter the editor; a focused control inside it is not an ancestor and
    // moves on by JUCE's traversal.
    if ((focused != nullptr && ! focused->isParentOf (&owner)) || owner.isCurrentlyBlockedByAnotherModalComponent())
        return false;

    // Shift-Tab enters at the last showing control, plain Tab at the first.
    return owner.focusFirstControl (! mods.isShiftDown());
}

// A fixed seed, so every editor draws the same grain; each pixel gets an alpha from 0 to 6 out of
// 255.
juce::Image makeNoiseTexture (int size)
{
    // The last argument clears the image, so the pixels start transparent.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Random random (0x5eed);

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelAt (x, y, juce::Colours::white.withAlpha ((juce::uint8) random.nextInt (7)));

    return image;
}

juce::Path makePowerIcon()
{
    juce::Path icon;
    // In JUCE's angles 0 is twelve o'clock, so the arc from 40 to 320 degrees leaves a gap at the
    // top for the vertical stroke, making the power symbol in a 24-unit box.
    icon.addCentredArc (12.0f, 13.0f, 7.5f, 7.5f, 0.0f, juce::degreesToRadians (40.0f), juce::degreesToRadians (320.0f),
                        true);
    icon.startNewSubPath (12.0f, 3.5f);
    icon.lineTo (12.0f, 11.5f);
    return icon;
}

//==============================================================================
VornEditor::Content::Content() : noise (makeNoiseTexture (128))
{
    setOpaque (true);
}

void VornEditor::Content::resized()
{
    // layout is set in the editor's constructor; until then a resize lays out nothing.
    if (layout != nullptr)
        layout (getLocalBounds());
}

void VornEditor::Content::paint (juce::Graphics& g)
{
    // Under everything the editor draws: the pictures held now are what the window shows.
    teska::EditorImageStores::getInstance()->noteWhatIsHeld();

    // The palette's skin is an int compared against Skin values; any skin other than teska or
    // instrument gets the studio background.
    switch (currentPalette().skin)
    {
    case (int) Skin::teska:
        g.fillAll (teska::ink);
        break;
    case (int) Skin::instrument:
        paintInstrument (g);
        break;
    default:
        paintStudio (g);
        break;
    }
}

void VornEditor::Content::paintStudio (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth(), h = bounds.getHeight();

    // A vertical window-to-inset gradient, then a faint radial glow of the primary accent near the
    // top left, a fainter one of the secondary accent from the bottom right, and the tiled noise
    // over all.
    g.setGradientFill (juce::ColourGradient::vertical (palette[Palette::window], 0.0f, palette[Palette::inset], h));
    g.fillRect (bounds);

    const auto primary = palette.accent.primary;
    g.setGradientFill (juce::ColourGradient (primary.withAlpha (0.1f), 0.18f * w, 0.05f * h, primary.withAlpha (0.0f),
                                             0.18f * w, 0.75f * h, true));
    g.fillRect (bounds);

    const auto secondary = palette.accent.secondary;
    g.setGradientFill (juce::ColourGradient (secondary.withAlpha (0.06f), 0.9f * w, h, secondary.withAlpha (0.0f),
                                             0.9f * w, 0.35f * h, true));
    g.fillRect (bounds);

    g.setTiledImageFill (noise, 0, 0, 1.0f);
    g.fillRect (bounds);
}

void VornEditor::Content::paintInstrument (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    g.fillAll (palette[Palette::frame]);

    // An empty panel means layoutFrame has not placed one, so only the frame colour is drawn.
    if (panel.isEmpty())
        return;

    constexpr float radius = 14.0f;
    g.setColour (juce::Colours::black.withAlpha (0.1f));
    // A shadow 2 units wider on each side and 10 lower, then the inset edge 6 lower, then the
    // panel face on top, so the two lower layers show as bands under its bottom edge.
    g.fillRoundedRectangle (panel.getX() - 2.0f, panel.getY() + 10.0f, panel.getWidth() + 4.0f, panel.getHeight(),
                            radius);
    g.setColour (palette[Palette::inset]);
    g.fillRoundedRectangle (panel.translated (0.0f, 6.0f), radius);
    g.setColour (palette[Palette::widget]);
    g.fillRoundedRectangle (panel, radius);

    g.setColour (juce::Colours::white.withAlpha (0.5f));
    // A one-pixel highlight along the top edge, kept clear of the rounded corners by one radius at
    // each end.
    g.fillRect (panel.getX() + radius, panel.getY() + 1.0f, panel.getWidth() - 2.0f * radius, 1.0f);

    g.setColour (palette[Palette::textFaint]);
    constexpr float dot = 2.4f;
    const auto right = panel.getRight(), bottom = panel.getBottom();
    // Three dots in the bottom-right corner, one 9 units in from both edges and the others 5 units
    // further left and further up.
    for (const auto centre :
         { juce::Point<float> (right - 9.0f, bottom - 9.0f), juce::Point<float> (right - 14.0f, bottom - 9.0f),
           juce::Point<float> (right - 9.0f, bottom - 14.0f) })
        g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (centre));
}

//==============================================================================
void VornEditor::Constrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                           const juce::Rectangle<int>& limits, bool isStretchingTop,
                                           bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // Only a drag on the frame's own grip keeps the fixed aspect ratio and the base class's
    // stretching rules.
    if (isCornerDrag != nullptr && isCornerDrag())
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    // A host sizes its window as it likes: hold the limits only, and let the settle step restore the aspect.
    const auto aspect = getFixedAspectRatio();
    // The ratio is cleared for the check and put back afterwards, since the base class reads it
    // from the constrainer's own member.
    setFixedAspectRatio (0.0);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, false, false, false, false);
    setFixedAspectRatio (aspect);
}

//==============================================================================
VornEditor::ResizeGrip::ResizeGrip (VornEditor& editor, juce::ComponentBoundsConstrainer* constrainerToUse)
    : juce::ResizableCornerComponent (&editor, constrainerToUse)
    , owner (editor)
{
}

void VornEditor::ResizeGrip::paint (juce::Graphics& g)
{
    // Scaled with the content, the dots stay in the margins the footer's last chip leaves at every size.
    const auto lit = isMouseOverOrDragging() || isMouseButtonDown();
    // contentScale makes the grip draw at the same scale as the content around it.
    owner.lookAndFeel->drawResizeGrip (g, (float) getWidth(), (float) getHeight(), lit, owner.contentScale);
}

bool VornEditor::ResizeGrip::hitTest (int x, int y)
{
    if (! juce::ResizableCornerComponent::hitTest (x, y))
        return false;

    // A control reaching into the corner (the footer's last chip) takes its own clicks.
    auto& content = owner.content;
    auto* under = content.getComponentAt (content.getLocalPoint (this, juce::Point<int> (x, y)));
    // The grip takes the click only over empty space, the content itself or the footer's
    // background.
    return under == nullptr || under == &content || under == &owner.footer;
}

//==============================================================================
VornEditor::VornEditor (VornProcessor& processorToUse, const juce::String& productWord, Accent accentToUse,
                        int designWidth, int designHeight)
    : juce::AudioProcessorEditor (processorToUse)
    , vornProcessor (processorToUse)
    , defaultWidth (designWidth)
    , defaultHeight (designHeight)
    , lookAndFeel (sharedLookAndFeel())
    , header (processorToUse, productWord)
    , footer (content)
    , bypassChip ("Bypass", bypassParameterOf (processorToUse), &processorToUse.undoManager)
    , deltaChip ("Delta")
    , matchChip ("Match")
    , matchLabelTimer ([this] { updateMatchChip(); })
    , settleTimer ([this] { settleResize(); })
    , nudgeTimer ([this] { nudgeHostSize(); })
{
    // A host builds its editor on the thread that JUCE's message thread moves to once the editor attaches.
    noteMessageThread();
    pinGraphicsLibraries();

    accent = accentToUse;
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    applyLook();
    // Paired with the decrement in the destructor.
    ++openEditorCount;

    addAndMakeVisible (content);
    content.addAndMakeVisible (header);
    content.addAndMakeVisible (footer);

    setUpChips();
    // Four times a second updateMatchChip reads the match state and gain back from the processor.
    matchLabelTimer.startTimerHz (4);
    connectHeader();
    content.layout = [this] (juce::Rectangle<int> area)
    {
        layoutFrame (area);
    };

    // Tab goes through the header first; the product orders its own parts after it, and the footer, at the
    // bottom, comes last.
    header.setExplicitFocusOrder (1);
    // Attached to the editor itself for now; parentHierarchyChanged moves the listener to the
    // top-level window once there is one.
    keyboardEntry.attachTo (this);
    visibilityTimer.startTimer (windowCheckMs);
}

void VornEditor::applyLook()
{
    // A copy, so whatever applySkin does with its accent argument leaves the editor's own accent
    // as it was for the next skin change.
    auto skinAccent = accent;
    applySkin (skinToApply (uiSettings().getValue ("skin")), skinAccent);
    applyPaletteToLookAndFeel (*lookAndFeel);
    setLookAndFeel (lookAndFeel.get());
    // Made the default too, so components outside this editor's tree, such as popups, draw with
    // the same look.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    // Typefaces already looked up went through the previous look-and-feel's font choice.
    juce::Typeface::clearTypefaceCache();
}

void VornEditor::connectHeader()
{
    header.onInterfaceScale = [this] (float scale)
    {
        setInterfaceScale (scale);
    };
    header.isInterfaceSizeOffered = [this] (float scale)
    {
        return offersInterfaceScale (scale);
    };
    header.onSkinChosen = [this] (Skin skin)
    {
        chooseSkin (skin);
    };
}

VornEditor::~VornEditor()
{
    setLookAndFeel (nullptr);

    // Only the last editor clears the default, since any other open editor still uses it.
    if (--openEditorCount == 0)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();

    // The product's widgets are gone by now, and with them the pictures they held.
    teska::EditorImageStores::getInstance()->releaseUnused();
}

void VornEditor::setUpChips()
{
    bypassChip.setIcon (makePowerIcon());
    bypassChip.setDangerStyle (true);
    setControlHelp (bypassChip, bypassHelp);
    // Alt-click starts or ends the level-matched A/B and refreshes the Match chip at once rather
    // than at the next timer tick.
    bypassChip.onAltClick = [this]
    {
        vornProcessor.toggleMatchBypass();
        updateMatchChip();
    };
    footer.addChip (bypassChip, bypassChipWidth);

    setControlHelp (deltaChip, deltaHelp);
    deltaChip.setOn (vornProcessor.deltaEnabled.load());
    deltaChip.onToggle = [this] (bool on)
    {
        vornProcessor.deltaEnabled.exchange (on);
    };
    footer.addChip (deltaChip, deltaChipWidth);

    setControlHelp (matchChip, matchHelp);
    matchChip.setOn (vornProcessor.levelMatchEnabled.load());
    matchChip.onToggle = [this] (bool on)
    {
        // matchBypassActive is cleared before levelMatchEnabled changes, so a manual toggle of
        // Match leaves no Alt-click A/B running.
        vornProcessor.matchBypassActive = false;
        vornProcessor.levelMatchEnabled.exchange (on);
        updateMatchChip();
    };
    footer.addChip (matchChip, matchChipWidth);
}

void VornEditor::finishSetup()
{
    setOpaque (true);

    constrainer.setFixedAspectRatio ((double) defaultWidth / (double) defaultHeight);
    // For a 900 x 600 design the limits run from 540 x 360 to 2700 x 1800.
    constrainer.setSizeLimits (juce::roundToInt (minimumScale * (float) defaultWidth),
                               juce::roundToInt (minimumScale * (float) defaultHeight),
                               (int) maximumScale * defaultWidth, (int) maximumScale * defaultHeight);
    // Lets the constrainer tell a drag on the grip from a host resize; the false argument asks
    // about the grip alone, not its children.
    constrainer.isCornerDrag = [this]
    {
        return resizableCorner != nullptr && resizableCorner->isMouseButtonDown (false);
    };

    setConstrainer (&constrainer);
    setResizable (true, true);

    // The frame's own grip in place of JUCE's: the base places and shows it in the corner as it would its own.
    resizableCorner = std::make_unique<ResizeGrip> (*this, &constrainer);
    juce::Component::addChildComponent (resizableCorner.get());
    resizableCorner->setAlwaysOnTop (true);
    resizableCorner->setVisible (true);

    // Content stays at the design size; resized scales it with a transform.
    content.setSize (defaultWidth, defaultHeight);

    // A saved scale of 1.5 on a 900 x 600 design opens at 1350 x 900.
    const auto scale = usableScale (vornProcessor.getUiScale());
    setSize (juce::roundToInt ((float) defaultWidth * scale), juce::roundToInt ((float) defaultHeight * scale));

    // The size snapToDesignAspect compares later resizes against to see which side changed more.
    settledWidth = getWidth();
    settledHeight = getHeight();
}

//==============================================================================
std::unique_ptr<juce::ComponentTraverser> VornEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<NoDefaultFocusTraverser>();
}

void VornEditor::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    g.fillAll (palette.skin == (int) Skin::teska ? teska::ink : palette[Palette::frame]);
}

void VornEditor::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto designW = (float) defaultWidth, designH = (float) defaultHeight;
    // The smaller ratio fits the whole design, and the leftover on the other axis is split to
    // centre it, floored to whole pixels: 1000 x 600 on a 900 x 600 design gives s = 1 and an x
    // offset of 50.
    const auto s = juce::jmin (h / designH, w / designW);

    content.setTransform (juce::AffineTransform::scale (s).translated (std::floor ((w - s * designW) / 2.0f),
                                                                       std::floor ((h - s * designH) / 2.0f)));
    contentScale = s;
    // Stored on the processor, so the next editor opens at this scale.
    vornProcessor.setUiScale (s);

    // Until an image cache has asked for a render scale there is nothing to hold steady and nothing to settle.
    if (! (cachedRenderScale > 0.0f))
        return;

    // The engine is switched once per resize burst; later calls only restart the settle timer.
    if (! resizing)
    {
        resizing = true;
        switchToSoftwareRenderer();
    }

    settleTimer.startTimer (settleDelayMs);
}

void VornEditor::switchToSoftwareRenderer()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return;

    // A peer with a single engine (Linux, macOS) draws in software already: nothing to switch.
    const auto engines = peer->getAvailableRenderingEngines();
    const auto software = engines.indexOf ("Software Renderer");
    const auto current = peer->getCurrentRenderingEngine();

    // previousRenderingEngine is set only when a switch happens, so settleResize restores nothing
    // otherwise.
    if (engines.size() > 1 && software >= 0 && software != current)
    {
        previousRenderingEngine = current;
        peer->setCurrentRenderingEngine (software);
    }
}

void VornEditor::settleResize()
{
    settleTimer.stopTimer();

    // A drag still in progress: try again after another delay, until all buttons are up.
    if (mouseButtons->anyButtonDown())
    {
        settleTimer.startTimer (settleDelayMs);
        return;
    }

    // Set by the last snap: if the host kept its own size, the editor follows the parent instead
    // of snapping again.
    if (syncParentAfterSnap)
    {
        syncParentAfterSnap = false;

        // The host did not take the snapped size: go back to the host's.
        if (auto* parent = getParentComponent())
            if (parent->getLocalBounds() != getBounds())
                setBounds (parent->getLocalBounds());
    }

    // A snap changes the size, which runs resized and restarts the timer, so the settle finishes
    // on a later tick.
    if (snapToDesignAspect())
        return;

    settledWidth = getWidth();
    settledHeight = getHeight();
    resizing = false;
    noteRefusedScale();

    // Back to the engine used before the resize, once the size is final.
    if (auto* peer = getPeer(); peer != nullptr && previousRenderingEngine >= 0)
        peer->setCurrentRenderingEngine (previousRenderingEngine);
    previousRenderingEngine = -1;

    content.repaint();
}

bool VornEditor::snapToDesignAspect()
{
    const auto w = getWidth(), h = getHeight();

    // A size already snapped from is not snapped again, even if the host hands it back, which
    // stops a loop against a host that refuses the snap.
    if (h <= 0 || juce::Point<int> (w, h) == lastSnapped)
        return false;

    const auto aspect = (double) w / (double) h;
    const auto designAspect = (double) defaultWidth / (double) defaultHeight;

    // Within 0.4% of the design aspect counts as matching, which absorbs rounding.
    if (std::abs (aspect / designAspect - 1.0) < 0.004)
        return false;

    lastSnapped = { w, h };

    // Follow the dimension the resize changed more.
    const auto dW = settledWidth > 0 ? std::abs ((double) w / settledWidth - 1.0) : 1.0;
    const auto dH = settledHeight > 0 ? std::abs ((double) h / settledHeight - 1.0) : 0.0;
    const auto m = juce::jlimit ((double) minimumScale, (double) maximumScale,
                                 dW >= dH ? (double) w / defaultWidth : (double) h / defaultHeight);

    setSize (juce::roundToInt (defaultWidth * m), juce::roundToInt (defaultHeight * m));
    syncParentAfterSnap = true;
    return true;
}

void VornEditor::parentSizeChanged()
{
    nudgeTimer.startTimer (nudgeDelayMs);
}

void VornEditor::parentHierarchyChanged()
{
    keyboardEntry.attachTo (getTopLevelComponent());
}

bool VornEditor::focusFirstControl (bool first)
{
    // The traverser lists focusable components in focus order; reversed for Shift-Tab, so the last
    // showing one is tried first.
    auto controls = NoDefaultFocusTraverser().getAllComponents (this);

    if (! first)
        std::reverse (controls.begin(), controls.end());

    for (auto* control : controls)
    {
        if (control->isShowing())
        {
            control->grabKeyboardFocus();
            return true;
        }
    }

    return false;
}

void VornEditor::nudgeHostSize()
{
    nudgeTimer.stopTimer();

    auto* parent = getParentComponent();
    if (parent == nullptr || resizing)
        return;

    const juce::Point<int> parentSize (parent->getWidth(), parent->getHeight());
    const auto w = getWidth(), h = getHeight();

    // Nothing to do when the parent matches within 2 pixels, or when this parent size was already
    // nudged for, so each new host size causes one nudge.
    if ((std::abs (parentSize.x - w) <= 2 && std::abs (parentSize.y - h) <= 2) || parentSize == lastSeenParentSize)
        return;

    lastSeenParentSize = parentSize;
    // The one-pixel grow and shrink sends two size changes without changing the final size.
    setSize (w, h + 1);
    setSize (w, h);
}

void VornEditor::checkWindowOnScreen()
{
    // Back on screen, the window shows what was painted last, and the widgets catch up at their next frame.
    auto* peer = getPeer();
    // No peer counts as on screen.
    windowOnScreen = peer == nullptr || windowVisibility->isOnScreen (*peer);
}

void VornEditor::updateMatchChip()
{
    const auto matching = vornProcessor.levelMatchEnabled.load();

    if (matching != matchChip.isOn())
    {
        matchChip.setOn (matching);
        matchChip.repaint();
    }

    auto label = juce::String ("Match");
    if (matching)
    {
        // Half-decibel steps, halves away from zero.
        const auto g = std::round (2.0f * vornProcessor.levelMatchGainDb.load()) / 2.0f;
        label << " " << (g > 0.0f ? "+" : g < 0.0f ? "-" : "") << juce::String (std::abs (g), 1);
    }

    // Set and repainted only on a change, since this runs four times a second.
    if (label != matchChip.getLabel())
    {
        matchChip.setLabel (label);
        matchChip.repaint();
    }
}

void VornEditor::setInterfaceScale (float scale)
{
    const auto s = usableScale (scale);
    // Kept so that noteRefusedScale can compare the settled size against what was asked for.
    requestedScale = s;
    requestedSize = sizeAt (s);
    setSize (requestedSize.x, requestedSize.y);
}

juce::Point<int> VornEditor::sizeAt (float scale) const
{
    return { juce::roundToInt ((float) defaultWidth * scale), juce::roundToInt ((float) defaultHeight * scale) };
}

bool VornEditor::offersInterfaceScale (float scale) const
{
    const auto& refused = refusedInterfaceScales();

    // A scale within 0.01 of one a host already refused is not offered again; the list is static,
    // shared by every editor in the process.
    if (std::find_if (refused.begin(), refused.end(), [scale] (float r) { return std::abs (r - scale) < 0.01f; })
        != refused.end())
        return false;

    // Not yet in a window: there is no display to measure against.
    if (getPeer() == nullptr)
        return true;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());

    if (display == nullptr)
        return true;

    const auto size = sizeAt (usableScale (scale));
    // Offered only when the whole window fits the display's user area, the part not taken by the
    // system's bars.
    return size.x <= display->userArea.getWidth() && size.y <= display->userArea.getHeight();
}

std::vector<float>& VornEditor::refusedInterfaceScales()
{
    static std::vector<float> refused;
    return refused;
}

void VornEditor::noteRefusedScale()
{
    // No scale was requested since the last settle.
    if (! (requestedScale > 0.0f))
        return;

    // The host settled the window at a size of its own: the scale asked for is not one this host gives.
    if (std::abs (getWidth() - requestedSize.x) > 2 || std::abs (getHeight() - requestedSize.y) > 2)
        refusedInterfaceScales().push_back (requestedScale);

    requestedScale = 0.0f;
}

void VornEditor::chooseSkin (Skin skin)
{
    auto& settings = uiSettings();
    // Every skin but studio is stored as "instrument".
    settings.setValue ("skin", skin == Skin::studio ? "dark" : "instrument");
    // A failed save keeps the value in memory, so the choice still applies for this process.
    settings.saveIfNeeded();

    // A skin the product forces still wins over the choice.
    auto skinAccent = accent;
    applySkin (skinToApply (settings.getValue ("skin")), skinAccent);
    applyPaletteToLookAndFeel (*lookAndFeel);
    // The look-and-feel picks its faces by skin.
    juce::Typeface::clearTypefaceCache();

    // The instrument skin frames the content differently.
    content.resized();
    // Tells the children to take their colours and faces from the look-and-feel again.
    sendLookAndFeelChange();
    content.repaint();
}

//==============================================================================
void VornEditor::layoutFrame (juce::Rectangle<int> area)
{
    if (currentPalette().skin == (int) Skin::instrument)
    {
        // Instrument skin: the panel is inset 12 by 10 and gives up to 6 at its bottom for the
        // inset edge paintInstrument draws below it; the controls sit a further 14 by 4 inside.
        auto panelArea = area.reduced (12, 10);
        panelArea.removeFromBottom (juce::jmin (6, panelArea.getHeight()));
        content.panel = panelArea.toFloat();
        area = panelArea.reduced (14, 4);
    }
    else
    {
        content.panel = {};
    }

    // The header takes up to 52 and the footer up to 32, each no more than what is left, so a tiny
    // area cannot go negative; the rest goes to the product's layoutContent.
    header.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), 52)));
    footer.setBounds (area.removeFromBottom (juce::jmin (area.getHeight(), 32)));
    layoutContent (area);
}

} // namespace vorn
