#pragma once

namespace tape
{

/** The most samples the engine processes at once; every chunk buffer holds this many per channel. */
constexpr int maxChunk = 64;

/** What the engine's set-up decides once for a whole chunk, read by every stage after it. */
struct TapeChunk
{
    int numSamples = 0, numChannels = 0;
    bool bumpMoving = false, hfMoving = false, emphasisOn = false;
    // The crossfade waits while a starting path replays a share of its history.
    bool crossfadeHeld = false;
    bool correctionOn = false, writePlain = false;
    float asymmetryFactor = 1.0f, saturatorBlend = 0.0f, vintageBias = 0.0f;
    float lastVintageWeight = 0.0f, correctionLimit = 2.0f, correctionTarget = 1.0f;
    float baseDelay = 0.0f;
};

} // namespace tape
