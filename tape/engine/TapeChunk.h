#pragma once

namespace tape
{

/** The most samples the engine processes at once; every chunk buffer holds this many per channel. */
constexpr int maxChunk = 64;

/** What is decided once for a whole chunk and read by more than one stage after the one that decides it. */
struct TapeChunk
{
    int numSamples = 0, numChannels = 0;

    // The Mode crossfade's: the saturation controls both paths run at (the end-of-chunk values), the
    // weight the chunk ends at, and whether the crossfade waits while a starting path catches up (the
    // makeup gain waits with it).
    float asymmetryFactor = 1.0f, saturatorBlend = 0.0f, vintageBias = 0.0f;
    float lastVintageWeight = 0.0f;
    bool crossfadeHeld = false;

    // The automatic gain's: whether the wet filters apply the running correction, and where it glides.
    bool correctionOn = false;
    float correctionTarget = 1.0f;
};

} // namespace tape
