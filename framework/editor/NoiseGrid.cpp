/*
 * Builds a grid of random values and reads smooth value noise from it: the constructor fills one
 * value per lattice point from the caller's generator state, and noiseAt blends the four lattice
 * values around a point with a smoothstep weight in each axis.
 */
#include "framework/editor/NoiseGrid.h"

#include <cmath>

namespace vorn
{

NoiseGrid::NoiseGrid (uint32_t& state, int width, int height, float size) : cellSize (size)
{
    // Two extra columns and rows let noiseAt read index + 1 at the far edge; width 100 with cell
    // 16 gives ceil(6.25) + 2 = 9 columns.
    columns = static_cast<int> (std::ceil (static_cast<float> (width) / cellSize)) + 2;
    const int rows = static_cast<int> (std::ceil (static_cast<float> (height) / cellSize)) + 2;
    values.resize ((std::size_t) (columns * rows));
    for (auto& v : values)
        v = nextTextureRandom (state);
}

float NoiseGrid::noiseAt (float x, float y) const noexcept
{
    const float fx = x / cellSize;
    const int ix = static_cast<int> (fx);
    const float u = fx - static_cast<float> (ix);
    // Smoothstep 3u² − 2u³ has zero slope at cell edges, so neighbouring cells join without
    // creases.
    const float su = u * u * (3.0f - 2.0f * u);

    const float fy = y / cellSize;
    const int iy = static_cast<int> (fy);
    const float v = fy - static_cast<float> (iy);
    const float sv = v * v * (3.0f - 2.0f * v);

    const float top = valueAt (ix, iy) + (valueAt (ix + 1, iy) - valueAt (ix, iy)) * su;
    const float bottom = valueAt (ix, iy + 1) + (valueAt (ix + 1, iy + 1) - valueAt (ix, iy + 1)) * su;
    return top + (bottom - top) * sv;
}

} // namespace vorn
