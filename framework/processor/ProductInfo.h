#pragma once

#include "framework/processor/ParameterRules.h"

#include <juce_core/juce_core.h>

namespace vorn
{

/** Who the product is, as the framework shows, stores and files it: handed to the processor by the
    product, which fills it from its build settings. */
struct ProductInfo
{
    /** The plug-in's name, as hosts list it. */
    juce::String name;
    /** "major.minor.patch": shown in the settings menu and written into saved states and preset files. */
    juce::String version;
    /** The maker's name: the folder the user's presets live under. */
    juce::String maker;
    /** How the product's parameters behave when many of them move at once. */
    ParameterRules rules;
};

} // namespace vorn
