/*
 * Fans each call of the shared singleton out to its knob, plate and rendered-set stores, in that
 * order, and sums their pixel counts for the byte total.
 */
#include "framework/editor/teska/EditorImageStores.h"

namespace vorn::teska
{

JUCE_IMPLEMENT_SINGLETON (EditorImageStores)

EditorImageStores::~EditorImageStores()
{
    // Clears the singleton's instance pointer, so a later getInstance builds a new owner instead
    // of returning this one.
    clearSingletonInstance();
}

void EditorImageStores::noteWhatIsHeld()
{
    knobStore.noteWhatIsHeld();
    plateStore.noteWhatIsHeld();
    renderedStore.noteWhatIsHeld();
}

void EditorImageStores::releaseUnused()
{
    knobStore.releaseUnused();
    plateStore.releaseUnused();
    renderedStore.releaseUnused();
}

juce::int64 EditorImageStores::bytes() const noexcept
{
    // Every stored picture is ARGB.
    return 4 * (knobStore.pixels() + plateStore.pixels() + renderedStore.pixels());
}

void EditorImageStores::clear()
{
    knobStore.clear();
    plateStore.clear();
    renderedStore.clear();
}

} // namespace vorn::teska
