/*
 * Replays every file kept under the regressions folder through the fuzz target named for its
 * subfolder, as one parameterised test per target; each target must return an empty message for
 * each file.
 */
#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

namespace
{
struct FuzzTarget
{
    const char* folder;
    juce::String (*run) (const std::uint8_t*, std::size_t);
};

class FuzzRegression : public ::testing::TestWithParam<FuzzTarget>
{
};

// Every input a fuzzer ever found a fault with, and the hand-made hostile inputs beside them, stays fixed.
TEST_P (FuzzRegression, EveryKeptInputPassesItsTarget)
{
    const auto folder = juce::File (QUARN_FUZZ_REGRESSIONS).getChildFile (GetParam().folder);
    const auto inputs = folder.findChildFiles (juce::File::findFiles, false, "*");
    // An empty or missing folder fails the test outright, so a misplaced corpus does not pass with
    // nothing checked.
    ASSERT_FALSE (inputs.isEmpty()) << folder.getFullPathName();

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (input.loadFileAsData (bytes)) << input.getFileName();
        // A non-empty return is the target's own description of the fault, printed beside the file
        // name.
        EXPECT_EQ (GetParam().run (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "")
            << input.getFileName();
    }
}

INSTANTIATE_TEST_SUITE_P (Targets, FuzzRegression,
                          ::testing::Values (FuzzTarget{ "state", fuzzing::fuzzSavedState },
                                             FuzzTarget{ "presets", fuzzing::fuzzPresetFiles },
                                             FuzzTarget{ "processing", fuzzing::fuzzProcessing }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.folder); });

} // namespace
