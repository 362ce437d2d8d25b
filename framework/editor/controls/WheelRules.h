#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace vorn::wheel
{

/** A mouse-wheel step rule: given a value in the parameter's real units, a direction (+1 up, anything
    not above 0 down) and the fine flag (Shift), returns the next value a person would type. Rules do
    not clamp; the knob clamps to the parameter's range. An empty function means no rule. Pure
    arithmetic, safe on any thread. */
using Rule = std::function<float (float value, int direction, bool fine)>;

/** Moves to the next multiple of step (a fifth of it when fine). */
Rule linear (float step);

/** Moves to the next entry of an ascending, non-empty list; stays on the first or last entry at the ends. */
Rule list (std::vector<float> values);

/** Moves to the next multiple of a step that grows with the value, for values in milliseconds. */
Rule time();

/** The ratio list 1, 2, 3, 4, 6, 8 ... 24 up to max, ending on max itself; never empty. */
std::vector<float> ratioSteps (float max);

/** The rule that suits a parameter, picked from its own value text; empty when none fits. */
Rule defaultFor (const juce::RangedAudioParameter& parameter);

} // namespace vorn::wheel
