#include "framework/processor/FloatText.h"

#include <charconv>
#include <iterator>

namespace vorn
{

juce::String floatText (float value)
{
    char text[64];
    auto write = [&text, value] (auto... format)
    {
        const auto end = std::to_chars (std::begin (text), std::end (text), value, format...).ptr;
        return juce::String (text, (size_t) (end - text));
    };

    auto result = write();

    // The reader rounds the text to a double first, then to a float. For two of all the floats (plus and
    // minus 7.038531e-26) that double rounding of the shortest text lands on a neighbour: they take the
    // fewest digits that read back exactly, which 17 always do.
    for (int digits = 1; static_cast<float> (result.getDoubleValue()) != value && digits <= 17; ++digits)
        result = write (std::chars_format::general, digits);

    return result;
}

} // namespace vorn
