/*
 * Tests replaceFileAtomically, which writes content through a writer object and must either
 * replace the target whole or leave it untouched, with no extra file left in its folder.
 * FaultyFileWriter lets a test make a write report one outcome while keeping only some of the
 * bytes. SystemFileWriter is also run under a real file size limit. Further tests cover writing
 * through symbolic links, a link that points to itself, and createFolder when a parent is a file.
 */
#include "framework/platform/AtomicFileWriter.h"

#include "support/FileSizeLimit.h"
#include "support/TemporaryPresetPlatform.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using vorn::WriteOutcome;

class AtomicFileWriterTest : public ::testing::Test
{
protected:
    testsupport::TemporaryPresetPlatform temporary;
    testsupport::FaultyFileWriter writer;

    juce::File folder() const { return temporary.root.getChildFile ("files"); }
    juce::File target() const { return folder().getChildFile ("target.txt"); }

    // Every test starts from a folder holding only target.txt with known content, which the fault
    // tests compare against afterwards.
    void SetUp() override
    {
        ASSERT_TRUE (folder().createDirectory().wasOk());
        ASSERT_TRUE (target().replaceWithText ("the good old content"));
    }

    // Only plain files are listed, not folders. A temporary file left beside the target would show
    // up here as a second name.
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& file : folder().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    // The string "new content " has 12 characters and is repeated 1000 times, giving 12000 bytes.
    // That is more than the 4096-byte cut-offs below, so those faults stop partway through.
    static juce::String newContent() { return juce::String::repeatedString ("new content ", 1000); }
};

TEST_F (AtomicFileWriterTest, ReplacesTheTargetWithEveryByte)
{
    EXPECT_EQ (vorn::replaceFileAtomically (target(), newContent(), writer), WriteOutcome::written);
    EXPECT_EQ (target().loadFileAsString(), newContent());
    EXPECT_EQ (filesInFolder(), juce::StringArray ("target.txt"));
}

// One fault scenario: what the writer reports, how many bytes it really kept, and the outcome the
// replace must return.
struct FaultCase
{
    const char* name;
    WriteOutcome reported; // what the writer says
    size_t bytesKept;      // what it really stored
    WriteOutcome expected; // what the replace says
};

class AtomicFileWriterFault : public AtomicFileWriterTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P (AtomicFileWriterFault, ReplacesNothingAndLeavesNoTemporaryFile)
{
    const auto& c = GetParam();
    // The writer is set to report c.reported after keeping c.bytesKept bytes. The replace must
    // return c.expected, and the old content and the single file must both remain.
    writer.breakDown (c.reported, c.bytesKept);

    EXPECT_EQ (vorn::replaceFileAtomically (target(), newContent(), writer), c.expected);
    EXPECT_EQ (target().loadFileAsString(), "the good old content");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("target.txt"));
}

// The last two cases require the replace to check the byte count itself. A writer that reports
// written but kept only 4096 or 0 of the 12000 bytes must still produce failed.
INSTANTIATE_TEST_SUITE_P (
    Faults, AtomicFileWriterFault,
    ::testing::Values (FaultCase{ "DiskFullAtOnce", WriteOutcome::diskFull, 0, WriteOutcome::diskFull },
                       FaultCase{ "DiskFullAfterAPage", WriteOutcome::diskFull, 4096, WriteOutcome::diskFull },
                       FaultCase{ "FolderNotWritable", WriteOutcome::notWritable, 0, WriteOutcome::notWritable },
                       FaultCase{ "InputOutputError", WriteOutcome::failed, 100, WriteOutcome::failed },
                       // A buffered stream that lost the error on its way up: the disk has room, so the reason
                       // is not a full disk, but the file is not whole either.
                       FaultCase{ "ShortWriteReportedAsDone", WriteOutcome::written, 4096, WriteOutcome::failed },
                       FaultCase{ "NothingWrittenReportedAsDone", WriteOutcome::written, 0, WriteOutcome::failed }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A real short write from the system: a file size limit lets a write take only part of what it was given.
TEST_F (AtomicFileWriterTest, ASystemWriteCutShortByTheDiskReplacesNothing)
{
    // The FileSizeLimit is scoped to the inner block, so the 4096-byte limit is lifted before the
    // checks read files. The test only requires that the outcome is not written.
    vorn::SystemFileWriter system;
    WriteOutcome outcome;

    {
        const testsupport::FileSizeLimit limit (4096);
        outcome = vorn::replaceFileAtomically (target(), newContent(), system);
    }

    EXPECT_NE (outcome, WriteOutcome::written);
    EXPECT_EQ (target().loadFileAsString(), "the good old content");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("target.txt"));
}

struct LinkCase
{
    const char* name;
    const char* linkText; // what the link says, from the link's folder
};

class AtomicFileWriterThroughALink : public AtomicFileWriterTest, public ::testing::WithParamInterface<LinkCase>
{
};

// The link stays a link and the file it leads to gets the content, through a chain of links too.
TEST_P (AtomicFileWriterThroughALink, WritesTheFileTheLinkLeadsTo)
{
    // real.txt lives outside the tested folder. absolute.txt is an absolute link to it and serves
    // as the middle step of the ThroughAnotherLink chain. Afterwards "elsewhere" must hold exactly
    // one file, so no temporary file may be left beside the real file.
    const auto elsewhere = temporary.root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    const auto real = elsewhere.getChildFile ("real.txt");
    ASSERT_TRUE (real.replaceWithText ("the linked old content"));
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(),
                          folder().getChildFile ("absolute.txt").getFullPathName().toRawUTF8()),
               0);

    const auto link = folder().getChildFile ("link.txt");
    ASSERT_EQ (::symlink (GetParam().linkText, link.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (vorn::replaceFileAtomically (link, newContent(), writer), WriteOutcome::written);

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), newContent());
    EXPECT_FALSE (real.isSymbolicLink());
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFiles), 1);
}

// Link text is resolved from the link's own folder. "../elsewhere/real.txt" reaches the real file
// directly, while "absolute.txt" reaches files/absolute.txt, which then points at it.
INSTANTIATE_TEST_SUITE_P (Links, AtomicFileWriterThroughALink,
                          ::testing::Values (LinkCase{ "Relative", "../elsewhere/real.txt" },
                                             LinkCase{ "ThroughAnotherLink", "absolute.txt" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A link that points at itself cannot lead to a file. The replace must fail, the link must stay a
// link, and no other file may appear in the folder.
TEST_F (AtomicFileWriterTest, ALinkLoopIsNotReplaced)
{
    const auto link = folder().getChildFile ("loop.txt");
    ASSERT_EQ (::symlink ("loop.txt", link.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (vorn::replaceFileAtomically (link, newContent(), writer), WriteOutcome::failed);
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (filesInFolder().joinIntoString (","), "loop.txt,target.txt");
}

// target.txt is a plain file, so a folder beneath it must report notWritable. The two-level path
// a/b must be created whole, including its missing parent a.
TEST_F (AtomicFileWriterTest, CreatingAFolderUnderAFileSaysTheFolderCannotBeWritten)
{
    EXPECT_EQ (vorn::createFolder (target().getChildFile ("sub")), WriteOutcome::notWritable);
    EXPECT_EQ (vorn::createFolder (folder().getChildFile ("a/b")), WriteOutcome::written);
    EXPECT_TRUE (folder().getChildFile ("a/b").isDirectory());
}

} // namespace
