#include "framework/platform/RegularFileReader.h"

#include "support/TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class RegularFileReaderTest : public ::testing::Test
{
protected:
    testsupport::TemporaryPresetPlatform temporary;

    juce::File child (const char* name) const { return temporary.root.getChildFile (name); }
};

TEST_F (RegularFileReaderTest, ReadsRegularFilesUpToTheCap)
{
    const auto file = child ("small.txt");
    ASSERT_TRUE (file.replaceWithText ("12345"));

    const auto whole = vorn::readRegularFile (file, 5);
    ASSERT_TRUE (whole.has_value());
    EXPECT_EQ (whole->getSize(), 5u);

    EXPECT_FALSE (vorn::readRegularFile (file, 4).has_value());
}

TEST_F (RegularFileReaderTest, FollowsALinkToARegularFile)
{
    const auto file = child ("target.txt");
    ASSERT_TRUE (file.replaceWithText ("linked"));
    ASSERT_TRUE (file.createSymbolicLink (child ("link.txt"), false));

    EXPECT_EQ (vorn::readRegularFileAsText (child ("link.txt"), 100).value_or ("none"), "linked");
}

TEST_F (RegularFileReaderTest, RefusesWhatIsNotARegularFile)
{
    ASSERT_TRUE (child ("folder").createDirectory().wasOk());
    ASSERT_EQ (::mkfifo (child ("pipe").getFullPathName().toRawUTF8(), 0600), 0);

    // A pipe nobody writes to would block a plain read for ever.
    for (const auto* name : { "folder", "pipe", "missing" })
        EXPECT_FALSE (vorn::readRegularFile (child (name), 1024).has_value()) << name;

    EXPECT_FALSE (vorn::readRegularFile (juce::File(), 1024).has_value());
}

TEST_F (RegularFileReaderTest, DecodesUtf8AndDropsItsByteOrderMark)
{
    const auto file = child ("bom.txt");
    const unsigned char bytes[] = { 0xef, 0xbb, 0xbf, 'M', 0xc3, 0xbc, 'l', 'l' };
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));

    EXPECT_EQ (vorn::readRegularFileAsText (file, 100).value_or (juce::String()),
               juce::String (juce::CharPointer_UTF8 ("M\xc3\xbcll")));
}
} // namespace
