#include "framework/processor/ABCompare.h"

namespace vorn
{

ABCompare::ABCompare (juce::AudioProcessorValueTreeState& state) : valueTreeState (&state) {}

int ABCompare::getActive() const
{
    const juce::ScopedLock sl (lock);
    return active;
}

} // namespace vorn
