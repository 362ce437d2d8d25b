#include "fuzz/FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

// The processor's listeners act only on the message thread: the fuzzing thread is made that thread.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::MessageManager::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (const auto failure = fuzzing::QUARN_FUZZ_TARGET (data, size); failure.isNotEmpty())
    {
        std::fprintf (stderr, "fuzz check failed: %s\n", failure.toRawUTF8());
        std::abort();
    }

    return 0;
}
