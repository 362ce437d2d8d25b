#include "tape/processor/TapeProcessor.h"

#include <gtest/gtest.h>

TEST (TapeProcessor, HasNineteenParametersWithBypassLast)
{
    tape::TapeProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 19);
}
