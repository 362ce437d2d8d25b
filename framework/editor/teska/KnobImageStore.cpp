#include "framework/editor/teska/KnobImageStore.h"

#include <cmath>

namespace vorn::teska
{

bool KnobImageKey::operator== (const KnobImageKey& other) const noexcept
{
    // A value that is not a number draws like any other such value.
    const auto sameValue = value == other.value || (std::isnan (value) && std::isnan (other.value));
    return area == other.area && centre == other.centre && radius == other.radius && sameValue && hover == other.hover
           && scale == other.scale && showTicks == other.showTicks;
}

} // namespace vorn::teska
