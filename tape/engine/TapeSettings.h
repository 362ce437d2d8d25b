#pragma once

#include <cstdint>

namespace tape
{

enum class TapeSpeed : int
{
    ips15 = 0,
    ips7_5 = 1,
    ips30 = 2
};
enum class TapeMode : int
{
    modern = 0,
    vintage = 1
};
enum class TapeType : int
{
    clean = 0,
    warm = 1,
    crushed = 2
};

/** Quality is the oversampling factor's exponent: index k runs the saturation at 2^k times the host rate. */
enum class Quality : int
{
    off = 0,
    x2 = 1,
    x4 = 2,
    x8 = 3,
    x16 = 4
};

/** A plain copy of the tape parameters the engine consumes (every one but Quality). Percent parameters are
    fractions 0..1, decibel parameters dB, choices their enumerations (whose values are the parameters'
    indices). The defaults are the parameter defaults. */
struct TapeSettings
{
    float inputDb = 4.0f;
    float outputDb = 0.0f;
    bool autoGain = true;
    float asymmetry = 0.15f;
    TapeSpeed speedIndex = TapeSpeed::ips15;
    float headBump = 0.3f;
    float hfLoss = 0.2f;
    float wow = 0.0f;
    float flutter = 0.0f;
    float drift = 0.0f;
    float rate = 0.5f;
    float spread = 0.3f;
    float hiss = 0.0f;
    float mix = 1.0f;
    float emphasis = 0.0f;
    TapeMode modeIndex = TapeMode::modern;
    TapeType tapeTypeIndex = TapeType::warm;
};

} // namespace tape
