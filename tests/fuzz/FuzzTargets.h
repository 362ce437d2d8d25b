#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** The bodies of the libFuzzer targets, shared by the fuzzers (tests/fuzz/FuzzerMain.cpp) and by the
    ordinary suite, which replays the kept inputs. Each returns what went wrong, or nothing. Message
    thread; the preset platform in use is replaced by a temporary folder for the call. */
namespace fuzzing
{

/** The first byte picks the form: even, the rest is a state block as a host hands it over; odd, the rest is
    XML text put into JUCE's binary block. A fresh processor restores it; every parameter must be finite,
    and the state it then saves must be accepted by another fresh processor, give it the same parameter
    values and restore to itself. */
juce::String fuzzSavedState (const std::uint8_t* data, std::size_t size);

/** The input split at presetFileSeparator: the default preset, the favourites file, then up to eight files
    in the presets folder (each part there is, even an empty one, is written). A fresh processor starts on
    them, and every preset, the default and Init are loaded, the edited mark read, searched and stepped
    through; every parameter must stay finite. */
juce::String fuzzPresetFiles (const std::uint8_t* data, std::size_t size);

/** A fresh processor in a layout, rate (8 to 384 kHz) and block size (0 to 8192) read from the input, fed
    blocks of input with NaN, infinities and 1e30 in them, and parameter values among them NaN, infinities,
    denormals and huge numbers; every output sample and every parameter must be finite. */
juce::String fuzzProcessing (const std::uint8_t* data, std::size_t size);

/** What splits the preset files' input. */
constexpr const char* presetFileSeparator = "\n#--#\n";

} // namespace fuzzing
