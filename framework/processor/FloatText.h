#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** The shortest text that reads back as exactly `value` (through juce::String::getDoubleValue, then cast to
    float, as the preset reader does): "30" rather than "30.0", "30.000002" rather than
    "30.00000190734863". Very small and very large values come in exponent form ("1e-10"). */
juce::String floatText (float value);

} // namespace vorn
