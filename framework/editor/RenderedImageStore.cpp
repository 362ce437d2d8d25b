/*
 * Defines the singleton and resets its instance pointer when the store is destroyed.
 */
#include "framework/editor/RenderedImageStore.h"

namespace vorn::teska
{

JUCE_IMPLEMENT_SINGLETON (RenderedImageStore)

RenderedImageStore::~RenderedImageStore()
{
    clearSingletonInstance();
}

} // namespace vorn::teska
