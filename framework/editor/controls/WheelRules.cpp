/*
 * Builds mouse-wheel step rules as closures over plain arithmetic. linear moves to multiples of a
 * fixed step, list walks a sorted list of values, and time uses a step that grows with the value's
 * size. defaultFor picks one of these from the parameter's type and the text it shows at its range
 * midpoint, and returns an empty rule when nothing matches.
 */
#include "framework/editor/controls/WheelRules.h"

#include <cmath>

namespace vorn::wheel
{

namespace
{

float stepTo (float value, float step, bool up)
{
    // The 0.001 slack counts a value within a thousandth of a step of a multiple as on it, so it
    // still moves a whole step: up from 2.9999 with step 1, the floor of 3.0009 is 3, giving 4.
    return up ? (std::floor (value / step + 0.001f) + 1.0f) * step : (std::ceil (value / step - 0.001f) - 1.0f) * step;
}

float timeStepFor (float c)
{
    // Each step applies while c is below the bound in the same position: c 30 is below 50, giving
    // a step of 2. From 5000 up the step is 500.
    static constexpr float below[] = {
        0.1f, 1.0f, 5.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f
    };
    static constexpr float steps[] = { 0.01f, 0.1f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f };

    for (size_t i = 0; i < std::size (below); ++i)
        if (c < below[i])
            return steps[i];

    return 500.0f;
}

float nextTime (float value, int direction, bool fine)
{
    const bool up = direction > 0;
    // Nudged into the side being entered, so that at a boundary that side's step applies.
    const auto c = value * (up ? 1.0001f : 0.9999f);
    auto d = timeStepFor (c);

    if (fine)
        d *= 0.2f;

    // From 20 up, c is 20.002 and the step is 2, so the result is 22. From 20 down, c is 19.998
    // and the step is 1, so the result is 19.
    return up ? d * (std::floor (value / d + 0.001f) + 1.0f) : d * (std::ceil (value / d - 0.001f) - 1.0f);
}

} // namespace

Rule linear (float step)
{
    return [step] (float value, int direction, bool fine)
    {
        return stepTo (value, fine ? step * 0.2f : step, direction > 0);
    };
}

Rule list (std::vector<float> values)
{
    return [values = std::move (values)] (float value, int direction, bool) -> float
    {
        // Entries within a thousandth of the value (at least 0.001) count as the current one and
        // are skipped.
        const auto tolerance = std::max (std::abs (value), 1.0f) * 0.001f;

        if (direction > 0)
        {
            for (auto entry : values)
                if (entry > value + tolerance)
                    return entry;

            return values.back();
        }

        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (*it < value - tolerance)
                return *it;

        return values.front();
    };
}

Rule time()
{
    return nextTime;
}

std::vector<float> ratioSteps (float max)
{
    std::vector<float> steps;

    // A max of 10 gives 1, 2, 3, 4, 6, 8, 10; a max of 5 gives 1, 2, 3, 4 and then appends 5.
    for (auto entry : { 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f, 22.0f, 24.0f })
        if (entry <= max + 0.001f)
            steps.push_back (entry);

    if (steps.empty() || steps.back() < max - 0.001f)
        steps.push_back (max);

    return steps;
}

Rule defaultFor (const juce::RangedAudioParameter& parameter)
{
    // Choice, int and bool parameters move one whole unit per notch.
    if (dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr
        || dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr
        || dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return linear (1.0f);

    // The text shown at the middle of the normalised range tells the unit.
    const auto text = parameter.getText (0.5f, 32).trim();
    const auto& range = parameter.getNormalisableRange();
    const auto span = range.end - range.start;

    if (text.endsWith (" dB"))
        return linear (span < 12.0f ? 0.5f : 1.0f);

    if (text.endsWith (" ms") || text.endsWith (" s"))
    {
        // A text showing milliseconds (or seconds) of a value stored in seconds reads a thousand times the
        // stored value.
        const auto middle = range.convertFrom0to1 (0.5f);
        const auto unitScale = text.endsWith (" ms") ? 1.0f : 1000.0f;
        const auto shown = text.retainCharacters ("0123456789.").getFloatValue();

        // A range stored in seconds with midpoint 0.25 that shows "250 ms" gives 1 × 250 / 0.25 =
        // 1000, so the rule works in milliseconds and scales the result back to seconds. A range
        // already in milliseconds gives a ratio of 1 and gets time() as it is.
        if (middle > 0.0f && std::abs (unitScale * shown / middle - 1000.0f) < 50.0f)
            return [] (float value, int direction, bool fine)
            {
                return nextTime (value * 1000.0f, direction, fine) / 1000.0f;
            };

        return time();
    }

    // Ratio texts get the ratio list, ending on the range's top.
    if (text.endsWith (": 1"))
        return list (ratioSteps (range.end));

    if (text.endsWith ("%"))
        return linear (span < 50.0f ? 1.0f : 5.0f);

    return {};
}

} // namespace vorn::wheel
