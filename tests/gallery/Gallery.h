#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace gallery
{

/** A named picture of the gallery: the program writes it as <name>.png. */
struct Picture
{
    juce::String name;
    std::function<juce::Image()> render;
};

/** Every picture registered so far, in the order of registration. */
std::vector<Picture>& pictures();

/** Registers a picture from a static object, so that each widget family's gallery file adds its own
    pictures without a shared list:

        const gallery::Registrar knobs ("knob-states", [] { ... return image; });
*/
struct Registrar
{
    Registrar (const juce::String& name, std::function<juce::Image()> render);
};

} // namespace gallery
