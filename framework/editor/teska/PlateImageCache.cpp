/*
 * Compares plate keys field by field, floats exactly, so a stored bitmap is reused only when every
 * rendering input matches.
 */
#include "framework/editor/teska/PlateImageCache.h"

namespace vorn::teska
{

bool PlateKey::operator== (const PlateKey& other) const noexcept
{
    return width == other.width && height == other.height && scale == other.scale && finish == other.finish
           && style == other.style && light == other.light && chamfer == other.chamfer;
}

} // namespace vorn::teska
