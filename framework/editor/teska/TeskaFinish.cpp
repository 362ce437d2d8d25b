/*
 * Holds the two finish palettes, each built on first use and kept for the life of the process, and
 * the popup submenu that switches the finish stored in a ValueTree.
 */
#include "framework/editor/teska/TeskaFinish.h"

#include "framework/processor/StateIDs.h"

namespace vorn::teska
{

namespace
{
FinishPalette makeBlack()
{
    // The colours fill FinishPalette's fields in declaration order, from base0 first to wellBottom
    // last.
    return { juce::Colour (0xff18181b), juce::Colour (0xff0a0a0c), juce::Colour (0xff111114), juce::Colour (0xffe8eaf0),
             juce::Colour (0xffd6d8de), juce::Colour (0xffcbcbd0), juce::Colour (0xff4d4d52), juce::Colour (0xff1b1b1e),
             juce::Colour (0xff070709), juce::Colour (0xff8c8c92), juce::Colour (0xff36363c), juce::Colour (0xff0c0c0e),
             juce::Colour (0xff070709), juce::Colour (0xff141416) };
}

FinishPalette makePurple()
{
    return { juce::Colour (0xff201940), juce::Colour (0xff120e26), juce::Colour (0xff191334), juce::Colour (0xffded2ff),
             juce::Colour (0xffaac3ff), juce::Colour (0xffc4b8f2), juce::Colour (0xff4b3f86), juce::Colour (0xff1a1533),
             juce::Colour (0xff07060d), juce::Colour (0xff8d84b3), juce::Colour (0xff3a3360), juce::Colour (0xff0d0b18),
             juce::Colour (0xff07060f), juce::Colour (0xff141127) };
}
} // namespace

const FinishPalette& finishColours (Finish finish)
{
    static const FinishPalette black = makeBlack();
    static const FinishPalette purple = makePurple();
    return static_cast<int> (finish) == 1 ? purple : black;
}

void addFinishMenu (juce::PopupMenu& menu, juce::ValueTree state, std::function<void()> onChanged)
{
    // An absent property reads as 1, so a state that has no finish yet ticks "Purple".
    const bool purple = static_cast<int> (state.getProperty (StateIDs::teskaFinish, 1)) == 1;

    // The captured copy of state refers to the same tree data, so setting a property here changes
    // the caller's state. The lambda is mutable because setProperty is not const.
    auto choose = [state, onChanged] (int value) mutable
    {
        state.setProperty (StateIDs::teskaFinish, value, nullptr);
        if (onChanged)
            onChanged();
    };

    juce::PopupMenu colour;
    // Each item's lambda is mutable too, since calling the mutable choose needs a non-const copy
    // of it.
    colour.addItem ("Purple", true, purple, [choose]() mutable { choose (1); });
    colour.addItem ("Black", true, ! purple, [choose]() mutable { choose (0); });
    menu.addSubMenu ("Colour", colour);
}

} // namespace vorn::teska
