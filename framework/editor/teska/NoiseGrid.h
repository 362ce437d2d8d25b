#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn
{

/** The finish texture's random source: one draw advances the 32-bit state in place (s = s * 1664525 + 1013904223)
    and yields its top 24 bits as a float in [0, 1). */
inline float nextTextureRandom (uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float> (state >> 8) / 16777216.0f;
}

/** A value-noise lattice over an image: one random value per lattice point, smoothly interpolated between them. */
struct NoiseGrid
{
    /** Fills (ceil (width / cellSize) + 2) x (ceil (height / cellSize) + 2) draws from the state, row after row. */
    NoiseGrid (uint32_t& state, int width, int height, float cellSize);

    /** Where a coordinate in image pixels falls on the lattice: the cell's index and the smoothstep weight of the
        next lattice point. */
    struct Position
    {
        int cell;
        float weight;
    };
    Position positionOf (float p) const noexcept;

    /** The smoothed (smoothstep) bilinear noise at a point in image pixels, in [0, 1). */
    float noiseAt (float x, float y) const noexcept { return noiseAt (positionOf (x), positionOf (y)); }

    /** The same noise from positions worked out beforehand (a whole row or column shares one). */
    float noiseAt (Position x, Position y) const noexcept;

    float valueAt (int column, int row) const noexcept { return values[(std::size_t) (column + row * columns)]; }

    float cellSize = 1.0f; // in image pixels
    int columns = 0;
    std::vector<float> values;
};

} // namespace vorn
