#include "framework/platform/RegularFileReader.h"

#include "support/TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F (RegularFileReaderTest, AFileThatIsOnlyAByteOrderMarkIsEmptyText)
{
    const auto file = child ("mark.txt");
    const unsigned char bytes[] = { 0xef, 0xbb, 0xbf };
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes)));

    EXPECT_EQ (vorn::readRegularFileAsText (file, 100).value_or ("none"), "");
}

TEST_F (RegularFileReaderTest, NeverWaitsOnOrReadsAPipeSwappedInForARegularFile)
{
    // A second thread keeps replacing the file at one path by a pipe and back. After each round it writes
    // to the pipe if anyone has it open, so a reader caught waiting on the pipe is let go with its text.
    const auto path = child ("swapped").getFullPathName().toStdString();
    const auto regular = child ("regular").getFullPathName().toStdString();
    const auto pipe = child ("pipe").getFullPathName().toStdString();
    const auto spare = child ("spare").getFullPathName().toStdString();
    ASSERT_TRUE (child ("regular").replaceWithText ("regular"));
    ASSERT_EQ (::mkfifo (pipe.c_str(), 0600), 0);

    // The reader may close the pipe between the writer's open and its write.
    const auto previousHandler = std::signal (SIGPIPE, SIG_IGN);
    std::atomic<bool> done{ false };

    std::thread swapper (
        [&]
        {
            while (! done.load())
            {
                for (const auto* source : { &pipe, &regular })
                {
                    if (::link (source->c_str(), spare.c_str()) == 0)
                        ::rename (spare.c_str(), path.c_str());

                    if (const int writer = ::open (pipe.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
                    {
                        [[maybe_unused]] const auto written = ::write (writer, "pipe", 4);
                        ::close (writer);
                    }
                }
            }
        });

    while (! juce::File (path).exists())
        std::this_thread::yield();

    int regularReads = 0, pipeReads = 0;

    // Until the reader has caught the regular file often enough (the swapper may get little of the CPU).
    for (int i = 0; i < 200000 && (i < 20000 || regularReads < 100); ++i)
    {
        const auto text = vorn::readRegularFileAsText (juce::File (path), 100);
        regularReads += text.has_value() && *text == "regular" ? 1 : 0;
        pipeReads += text.has_value() && *text != "regular" ? 1 : 0;
    }

    done.store (true);
    swapper.join();
    std::signal (SIGPIPE, previousHandler);

    EXPECT_GE (regularReads, 100);
    EXPECT_EQ (pipeReads, 0);
}
} // namespace
