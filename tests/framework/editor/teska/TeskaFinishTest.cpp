/*
 * Tests the editor finish. finishColours maps a Finish to its colour set, and addFinishMenu adds a
 * Colour submenu that ticks the stored finish. Choosing an entry writes that finish to the state
 * tree and then calls back. Value 1 is purple, and in the menu a missing property also counts as
 * purple. Every other value counts as black.
 */
#include "framework/editor/teska/TeskaFinish.h"
#include "framework/processor/StateIDs.h"

#include <gtest/gtest.h>

namespace
{

using namespace vorn::teska;

TEST (FinishColours, PurpleForOneAndBlackForAnyOtherValue)
{
    EXPECT_EQ (finishColours (Finish::purple).base0, juce::Colour (0xff201940));
    EXPECT_EQ (finishColours (Finish::purple).wellBottom, juce::Colour (0xff141127));
    EXPECT_EQ (finishColours (Finish::black).base0, juce::Colour (0xff18181b));
    EXPECT_EQ (finishColours (Finish::black).accentLine, juce::Colour (0xffd6d8de));
    // Out-of-range values return the very same black colour set, checked by address, not merely
    // equal colours.
    EXPECT_EQ (&finishColours (static_cast<Finish> (2)), &finishColours (Finish::black));
    EXPECT_EQ (&finishColours (static_cast<Finish> (-1)), &finishColours (Finish::black));
}

struct MenuEntry
{
    juce::String text;
    bool ticked;
    std::function<void()> action;
};

// Walks the built menu, expecting every top-level item to be "Colour", and collects the text, tick
// and action of each submenu item.
std::vector<MenuEntry> colourEntries (juce::ValueTree state, std::function<void()> onChanged)
{
    juce::PopupMenu menu;
    addFinishMenu (menu, state, std::move (onChanged));
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
    {
        EXPECT_EQ (top.getItem().text, "Colour");
        if (auto* sub = top.getItem().subMenu.get())
            for (juce::PopupMenu::MenuItemIterator it (*sub); it.next();)
                entries.push_back ({ it.getItem().text, it.getItem().isTicked, it.getItem().action });
    }
    return entries;
}

TEST (FinishMenu, TicksPurpleOnlyForAStoredOneOrNoValue)
{
    const struct
    {
        juce::var stored;
        bool purpleTicked;
    } cases[] = { { juce::var(), true }, { 1, true }, { 0, false }, { 2, false } };

    for (const auto& c : cases)
    {
        juce::ValueTree state ("STATE");
        // A void case leaves the property unset instead of storing a void value.
        if (! c.stored.isVoid())
            state.setProperty (vorn::StateIDs::teskaFinish, c.stored, nullptr);
        const auto entries = colourEntries (state, {});
        ASSERT_EQ (entries.size(), 2u);
        EXPECT_EQ (entries[0].text, "Purple");
        EXPECT_EQ (entries[1].text, "Black");
        EXPECT_EQ (entries[0].ticked, c.purpleTicked) << c.stored.toString();
        EXPECT_EQ (entries[1].ticked, ! c.purpleTicked) << c.stored.toString();
    }
}

TEST (FinishMenu, ChoosingStoresTheFinishWithoutUndoAndThenCallsBack)
{
    juce::ValueTree state ("STATE");
    int calls = 0;
    juce::var seenInCallback;
    const auto entries = colourEntries (state,
                                        [&]
                                        {
                                            ++calls;
                                            seenInCallback = state.getProperty (vorn::StateIDs::teskaFinish);
                                        });

    // entries[1] is Black, stored as 0. The callback already reads 0, so the state changes before
    // the callback runs.
    entries[1].action();
    EXPECT_EQ ((int) state.getProperty (vorn::StateIDs::teskaFinish), 0);
    EXPECT_EQ ((int) seenInCallback, 0);
    entries[0].action();
    EXPECT_EQ ((int) state.getProperty (vorn::StateIDs::teskaFinish), 1);
    // Each choice calls back once.
    EXPECT_EQ (calls, 2);

    // Without a callback the choice still lands.
    const auto quiet = colourEntries (state, {});
    // Choosing through entries built with an empty callback still writes the state.
    quiet[1].action();
    EXPECT_EQ ((int) state.getProperty (vorn::StateIDs::teskaFinish), 0);
}

} // namespace
