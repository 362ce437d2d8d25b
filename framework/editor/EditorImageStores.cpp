/*
 * Passes each operation on to the three singleton stores in turn, so callers can treat the knob,
 * plate and rendered-picture stores as one.
 */
#include "framework/editor/EditorImageStores.h"

#include "framework/editor/KnobImageStore.h"
#include "framework/editor/PlateImageCache.h"
#include "framework/editor/RenderedImageStore.h"

namespace vorn::teska::editorImageStores
{

void noteWhatIsHeld()
{
    KnobImageStore::getInstance()->noteWhatIsHeld();
    PlateImageCache::getInstance()->noteWhatIsHeld();
    RenderedImageStore::getInstance()->noteWhatIsHeld();
}

void releaseUnused()
{
    KnobImageStore::getInstance()->releaseUnused();
    PlateImageCache::getInstance()->releaseUnused();
    RenderedImageStore::getInstance()->releaseUnused();
}

// Sums the pixels over the three stores and multiplies by four bytes per ARGB pixel, so 1,000
// stored pixels report 4,000 bytes.
juce::int64 bytes()
{
    // Every stored picture is ARGB.
    return 4
           * (KnobImageStore::getInstance()->pixels() + PlateImageCache::getInstance()->pixels()
              + RenderedImageStore::getInstance()->pixels());
}

// getInstance creates any store that does not exist yet before clearing it.
void clear()
{
    KnobImageStore::getInstance()->clear();
    PlateImageCache::getInstance()->clear();
    RenderedImageStore::getInstance()->clear();
}

} // namespace vorn::teska::editorImageStores
