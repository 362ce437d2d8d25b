#include "TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport
{

namespace
{
/** Keeps the whole test program away from the real documents folder and trash: every processor made
    outside a TemporaryPresetPlatform of its own still lands in a temporary folder. */
class IsolatedDocumentsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { platform = std::make_unique<TemporaryPresetPlatform>(); }
    void TearDown() override { platform.reset(); }

private:
    std::unique_ptr<TemporaryPresetPlatform> platform;
};

[[maybe_unused]] auto* const isolatedDocuments = ::testing::AddGlobalTestEnvironment (new IsolatedDocumentsEnvironment);
} // namespace

} // namespace testsupport
