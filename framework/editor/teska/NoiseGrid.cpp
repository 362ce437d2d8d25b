/*
 * Builds a value-noise lattice from consecutive random draws and samples it by smoothstep-weighted
 * bilinear interpolation between the four lattice values around a point.
 */
#include "framework/editor/teska/NoiseGrid.h"

#include <cmath>

namespace vorn
{

NoiseGrid::NoiseGrid (uint32_t& state, int width, int height, float size) : cellSize (size)
{
    // The two extra columns and rows keep cell + 1 inside the lattice for coordinates up to the
    // image edge.
    columns = static_cast<int> (std::ceil (static_cast<float> (width) / cellSize)) + 2;
    const int rows = static_cast<int> (std::ceil (static_cast<float> (height) / cellSize)) + 2;
    values.resize ((std::size_t) (columns * rows));
    for (auto& v : values)
        v = nextTextureRandom (state);
}

NoiseGrid::Position NoiseGrid::positionOf (float p) const noexcept
{
    const float f = p / cellSize;
    const int cell = static_cast<int> (f);
    const float u = f - static_cast<float> (cell);
    // The smoothstep weight is 3u² - 2u³: u = 0.5 gives 0.5, and u = 0.25 gives 0.15625.
    return { cell, u * u * (3.0f - 2.0f * u) };
}

float NoiseGrid::noiseAt (Position x, Position y) const noexcept
{
    const int ix = x.cell, iy = y.cell;
    const float su = x.weight, sv = y.weight;
    const float top = valueAt (ix, iy) + (valueAt (ix + 1, iy) - valueAt (ix, iy)) * su;
    const float bottom = valueAt (ix, iy + 1) + (valueAt (ix + 1, iy + 1) - valueAt (ix, iy + 1)) * su;
    return top + (bottom - top) * sv;
}

} // namespace vorn
