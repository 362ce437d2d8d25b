#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vorn
{

/** The family's look-and-feel: one instance shared by all open editors, made the process default, so
    that everything JUCE draws for them follows the current palette. Every override reads the current
    palette when it runs; the class keeps no state of its own. Message thread only. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel() = default;
    ~LookAndFeel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

/** Pushes the current palette into the look-and-feel's colour scheme and colour settings. */
void applyPaletteToLookAndFeel (LookAndFeel& lookAndFeel);

/** The look-and-feel all open editors share. Each editor holds the returned pointer for its whole life;
    once the last one lets go the instance is deleted, and the next call creates and colours a new one. */
std::shared_ptr<LookAndFeel> sharedLookAndFeel();

} // namespace vorn
