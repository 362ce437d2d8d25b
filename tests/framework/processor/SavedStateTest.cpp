/*
 * Exercises how a product's state is written to and read back from a host's memory block, using a
 * TestProduct with parameters, an A/B compare, a preset name and a UI scale. A written block is
 * JUCE's binary XML: a VORN_STATE root with stateVersion and savedBy, ten PARAM children holding
 * values in real units, and an AB_COMPARE child last. Most tests save, edit the XML, wrap it again
 * with blockOf and restore it, then check the live tree, parameters, A/B slots, name, scale and
 * undo history. A refused block must leave the next save byte-identical to the one before it.
 */
#include "framework/processor/SavedState.h"
#include "framework/processor/Snapshot.h"

#include "support/ParameterProbe.h"
#include "support/StateBlocks.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

using testing_support::realValue;
using testing_support::saveState;
using testing_support::setRealValue;
using testing_support::TestProduct;
using testing_support::xmlOf;

namespace
{

// Wraps XML in JUCE's binary form with copyXmlToBinary, so an edited state can be handed back as a
// host would.
juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Goes through setStateInformation, the host's path, which reports nothing; tests that need to
// know whether a block was taken call readSavedState instead.
void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Matches on the id attribute alone, whatever the tag, and gives nullptr when no child has it.
juce::XmlElement* paramElement (juce::XmlElement& root, const juce::String& id)
{
    return root.getChildByAttribute ("id", id);
}

// The version, the writer and the A/B part belong only in a written block; finding them in the
// live tree would mean a save or a restore left them there.
void expectNoSavedOnlyKeys (const juce::ValueTree& live)
{
    EXPECT_FALSE (live.hasProperty ("stateVersion"));
    EXPECT_FALSE (live.hasProperty ("savedBy"));
    EXPECT_FALSE (live.getChildWithName ("AB_COMPARE").isValid());
}

/** A product with a setting in every field the state carries, B active and A stored. */
void giveEveryField (TestProduct& p)
{
    // Values set before the switch to slot 1 are stored as A's; those set after it are B's and are
    // live when the state is saved, along with the name, the scale and teskaFinish.
    auto& state = p.valueTreeState;
    setRealValue (state, "input", -7.25f);
    setRealValue (state, "noise", 12.0f);
    setRealValue (state, "mode", 2.0f);
    p.abCompare.setActive (1);
    setRealValue (state, "input", 15.5f);
    setRealValue (state, "quality", 1.0f);
    setRealValue (state, "autoGain", 0.0f);
    setRealValue (state, "bypass", 1.0f);
    state.state.setProperty ("presetName", "Gentle Lift", nullptr);
    p.setUiScale (1.5f);
    state.state.setProperty ("teskaFinish", 0, nullptr);
}
} // namespace

TEST (SavedState, AFreshInstanceWritesVersionParametersAndAnEmptyABPart)
{
    TestProduct processor;
    const auto block = saveState (processor);

    // A JUCE binary block has an 8-byte header (tag and length) before its text, so anything
    // shorter holds no XML.
    ASSERT_GT (block.getSize(), 8u);
    EXPECT_EQ (juce::String (static_cast<const char*> (block.getData()), 4), "VC2!");

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VORN_STATE");
    // Exactly these two attributes, in this order: a fresh instance writes no name and no scale on
    // the root.
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "stateVersion");
    EXPECT_EQ (xml->getAttributeValue (0), "1");
    EXPECT_EQ (xml->getAttributeName (1), "savedBy");
    EXPECT_EQ (xml->getAttributeValue (1), "0.9.1");

    // Ten PARAM children come first, and AB_COMPARE is the eleventh and last.
    ASSERT_EQ (xml->getNumChildElements(), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), "PARAM");

    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        auto* child = paramElement (*xml, parameter->getParameterID());
        ASSERT_NE (child, nullptr) << parameter->getParameterID();
        // Values are stored in the parameter's own units, so the normalised default is converted
        // before comparing.
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"),
                         parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }

    auto* ab = xml->getChildElement (10);
    EXPECT_EQ (ab->getTagName(), "AB_COMPARE");
    // Slot A is active, and with nothing stored for the other slot the part has no snapshot child.
    EXPECT_EQ (ab->getIntAttribute ("active", -1), 0);
    EXPECT_EQ (ab->getNumChildElements(), 0);
    expectNoSavedOnlyKeys (processor.valueTreeState.state);
}

TEST (SavedState, ARoundTripKeepsEveryFieldAndTheInactiveSlot)
{
    TestProduct original;
    giveEveryField (original);
    const auto block = saveState (original);
    // Saving must not add its written-only keys to the tree it reads from.
    expectNoSavedOnlyKeys (original.valueTreeState.state);

    TestProduct restored;
    restore (restored, block);
    auto& state = restored.valueTreeState;
    expectNoSavedOnlyKeys (state.state);

    // Each parameter, compared in real units, must match the instance that wrote the block.
    for (auto* each : original.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        EXPECT_FLOAT_EQ (realValue (state, parameter->getParameterID()),
                         realValue (original.valueTreeState, parameter->getParameterID()))
            << parameter->getParameterID();
    }

    EXPECT_EQ (state.state["presetName"].toString(), "Gentle Lift");
    EXPECT_FLOAT_EQ (restored.getUiScale(), 1.5f);
    EXPECT_EQ ((int) state.state["teskaFinish"], 0);
    EXPECT_TRUE (state.state.hasType ("VORN_STATE"));
    // Slot B is still active after the restore.
    EXPECT_EQ (restored.abCompare.getActive(), 1);

    // Saving again writes the same block.
    EXPECT_TRUE (xmlOf (saveState (restored))->isEquivalentTo (xmlOf (block).get(), false));

    // The inactive slot came along: A's setting returns on a switch.
    restored.abCompare.setActive (0);
    // These are the values A held when the switch to B stored it.
    EXPECT_FLOAT_EQ (realValue (state, "input"), -7.25f);
    EXPECT_FLOAT_EQ (realValue (state, "noise"), 12.0f);
    EXPECT_FLOAT_EQ (realValue (state, "quality"), 2.0f);
    EXPECT_FLOAT_EQ (realValue (state, "autoGain"), 1.0f);
    EXPECT_FLOAT_EQ (realValue (state, "bypass"), 1.0f);
}

TEST (SavedState, ARestoreClearsTheUndoHistory)
{
    TestProduct processor;
    auto* input = processor.valueTreeState.getParameter ("input");
    // A full gesture on a fresh instance leaves an undoable step for the restore to drop.
    input->beginChangeGesture();
    input->setValueNotifyingHost (0.9f);
    input->endChangeGesture();
    ASSERT_TRUE (processor.undoManager.canUndo());

    // Even restoring the instance's own state clears the history.
    restore (processor, saveState (processor));
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (SavedState, AMissingParamTakesItsDefaultNotTheCurrentValue)
{
    TestProduct source;
    auto xml = xmlOf (saveState (source));
    // With these two children gone, the block says nothing about input or bypass.
    xml->removeChildElement (paramElement (*xml, "input"), true);
    xml->removeChildElement (paramElement (*xml, "bypass"), true);

    TestProduct processor;
    // Values away from the defaults, so keeping them would fail the test.
    setRealValue (processor.valueTreeState, "input", -10.0f);
    setRealValue (processor.valueTreeState, "bypass", 1.0f);
    restore (processor, blockOf (*xml));

    // 2 and 0 are the defaults, not the -10 and 1 set just before the restore.
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "input"), 2.0f);
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "bypass"), 0.0f);
    // The restore still leaves a child for input in the live tree.
    EXPECT_TRUE (processor.valueTreeState.state.getChildWithProperty ("id", "input").isValid());
}

TEST (SavedState, AValueThatIsNoFiniteNumberTakesTheDefault)
{
    // "1e999" is a number as text but overflows to infinity once read, so it is treated like NaN
    // and infinity.
    const struct
    {
        const char* id;
        const char* stored;
        float expected;
    } cases[] = { { "noise", "nan", 0.0f },
                  { "mix", "inf", 100.0f },
                  { "input", "-inf", 2.0f },
                  { "mode", "NaN", 1.0f },
                  { "output", "1e999", 0.0f } };

    for (auto& c : cases)
    {
        TestProduct source;
        auto xml = xmlOf (saveState (source));
        paramElement (*xml, c.id)->setAttribute ("value", c.stored);

        TestProduct processor;
        // Moves the value halfway towards 1, away from its default: noise goes from 0 to 0.5 and
        // mix from 100 to 50.5, so a value the restore left alone is caught.
        setRealValue (processor.valueTreeState, c.id, 0.5f * (realValue (processor.valueTreeState, c.id) + 1.0f));
        restore (processor, blockOf (*xml));
        EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, c.id), c.expected) << c.id << " " << c.stored;
    }
}

TEST (SavedState, AnOutOfRangeValueLandsOnTheNearestEnd)
{
    TestProduct source;
    auto xml = xmlOf (saveState (source));
    // Far above input's range and below quality's; the restore clamps them to 24 and 0.
    paramElement (*xml, "input")->setAttribute ("value", 1000.0);
    paramElement (*xml, "quality")->setAttribute ("value", -4.0);

    TestProduct processor;
    // Quality starts at 4, so only the clamp applied to the block can give 0.
    setRealValue (processor.valueTreeState, "quality", 4.0f);
    restore (processor, blockOf (*xml));
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "input"), 24.0f);
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "quality"), 0.0f);
}

TEST (SavedState, ALowerCaseRootTagIsAccepted)
{
    TestProduct source;
    setRealValue (source.valueTreeState, "tone", 44.0f);
    auto xml = xmlOf (saveState (source));
    // Only the case differs from the expected root tag.
    xml->setTagName ("vorn_state");

    TestProduct processor;
    restore (processor, blockOf (*xml));
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "tone"), 44.0f);
    // The live tree, and every later save, uses the upper-case tag.
    EXPECT_TRUE (processor.valueTreeState.state.hasType ("VORN_STATE"));
    EXPECT_EQ (xmlOf (saveState (processor))->getTagName(), "VORN_STATE");
}

TEST (SavedState, RefusedBlocksLeaveEverythingAsItWas)
{
    TestProduct processor;
    giveEveryField (processor);
    // A gesture leaves an undo history that no refused block may clear.
    auto* input = processor.valueTreeState.getParameter ("input");
    input->beginChangeGesture();
    input->setValueNotifyingHost (0.25f);
    input->endChangeGesture();

    // A valid state from another instance, so each variant below fails only through the edit made
    // to it.
    TestProduct other;
    setRealValue (other.valueTreeState, "input", -12.0f);
    const auto good = saveState (other);

    auto snapshotRoot = xmlOf (good);
    // Correct content under root tags other than VORN_STATE.
    snapshotRoot->setTagName ("SNAPSHOT");
    auto otherRoot = xmlOf (good);
    otherRoot->setTagName ("VORN_STATEX");

    juce::MemoryBlock garbage;
    // 1200 bytes with no valid header.
    for (int i = 0; i < 300; ++i)
        garbage.append ("\x13\x7f\x00\xa5", 4);

    // Half a valid block: its header promises more text than follows.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    // The 8-byte header alone, promising text that is absent.
    juce::MemoryBlock justTheHeader (good.getData(), 8);

    juce::MemoryBlock plainText;
    // XML text with no binary header and no closing zero.
    plainText.append ("<VORN_STATE/>", 13);

    juce::MemoryBlock wrongLength (good);
    // Bytes 4 to 7 hold the text length, least significant byte first, so zeroing them and setting
    // the top byte's high bit makes it negative as a signed 32-bit number.
    static_cast<char*> (wrongLength.getData())[4] = 0;
    static_cast<char*> (wrongLength.getData())[5] = 0;
    static_cast<char*> (wrongLength.getData())[6] = 0;
    static_cast<char*> (wrongLength.getData())[7] = (char) 0x80; // negative length

    // JUCE's binary block around any bytes, with or without the closing zero it writes.
    auto bytesBlock = [] (const char* bytes, size_t length)
    {
        juce::MemoryBlock block;
        // Tag then length, each least significant byte first as swapIfBigEndian leaves them; the
        // length counts exactly the bytes appended after it.
        const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                        juce::ByteOrder::swapIfBigEndian ((juce::uint32) length) };
        block.append (header, sizeof (header));
        block.append (bytes, length);
        return block;
    };
    auto textBlock = [&] (const juce::String& text)
    {
        // The text's UTF-8 bytes without a closing zero.
        return bytesBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    };
    auto zeroEndedBlock = [&] (const char* text)
    {
        // The length counts the closing zero, as in the blocks the processor writes.
        return bytesBlock (text, std::strlen (text) + 1);
    };

    // Text JUCE's parser would recurse on until the stack runs out.
    juce::String deep;
    // 50000 opening tags that are never closed.
    for (int i = 0; i < 50000; ++i)
        deep << "<a>";
    // An entity defined as a reference to itself, used in an attribute of the right root.
    const auto selfEntity =
        textBlock ("<?xml version=\"1.0\"?><!DOCTYPE VORN_STATE [<!ENTITY a \"&a;\">]><VORN_STATE x=\"&a;\"/>");

    const std::vector<std::pair<const char*, juce::MemoryBlock>> blocks{
        { "deep nesting", textBlock ("<VORN_STATE>" + deep) },
        // The parser goes round this for ever.
        { "instruction then text", zeroEndedBlock ("<VORN_STATE><?x?>y</VORN_STATE>") },
        // Not UTF-8: the parser would step over the closing zero and read on past the block.
        { "invalid UTF-8", zeroEndedBlock ("<VORN_STATE><PARAM id=\"input\" value=\"3\"/></VORN_STATE\xfb\xfb") },
        // Read as 3 and saved as 7.
        { "duplicated value",
          zeroEndedBlock ("<VORN_STATE><PARAM id=\"input\" value=\"3\" value=\"7\"/></VORN_STATE>") },
        // Its exponent overflows an int inside JUCE's number parsing.
        { "huge exponent", zeroEndedBlock ("<VORN_STATE><PARAM id=\"input\" value=\"1e99999999999\"/></VORN_STATE>") },
        { "self-referencing entity", selfEntity },
        { "snapshot root", blockOf (*snapshotRoot) },
        { "other root", blockOf (*otherRoot) },
        { "garbage", garbage },
        { "truncated", truncated },
        { "header only", justTheHeader },
        { "plain text", plainText },
        { "negative length", wrongLength },
        { "empty", {} },
    };

    // The written block and the undo flag before any refused restore; every attempt is compared
    // against both.
    const auto before = saveState (processor);
    const auto undoBefore = processor.undoManager.canUndo();
    ASSERT_TRUE (undoBefore);

    for (auto& [name, block] : blocks)
    {
        restore (processor, block);
        // Byte-for-byte equality: values, name, A/B slots and scale must all be as before.
        EXPECT_EQ (saveState (processor), before) << name;
        EXPECT_EQ (processor.undoManager.canUndo(), undoBefore) << name;
    }

    // A null pointer with a non-zero size is refused like the rest.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (saveState (processor), before);
}

namespace
{
struct MigratingProduct : TestProduct
{
    // Records each version passed in, so a test can see whether, how often and from what the hook
    // ran.
    void migrateState (juce::ValueTree& state, int fromVersion) override
    {
        calls.push_back (fromVersion);
        // The root already has the upper-case type by the time the hook runs.
        EXPECT_TRUE (state.hasType ("VORN_STATE"));
    }

    std::vector<int> calls;
};
} // namespace

TEST (SavedState, TheMigrationHookRunsOnlyForOlderBlocks)
{
    // Versions read as 1 or more, numbers too big for an int included, skip the hook; absent,
    // negative, fractional, NaN or non-numeric versions run it once, always from 0.
    const struct
    {
        const char* stored; // nullptr: no "stateVersion"
        std::vector<int> calls;
    } cases[] = { { nullptr, { 0 } },        { "0", { 0 } },        { "1", {} },          { "2", {} },
                  { "1e300", {} },           { "99999999999", {} }, { "-5", { 0 } },      { "-1e300", { 0 } },
                  { "-99999999999", { 0 } }, { "nan", { 0 } },      { "garbage", { 0 } }, { "0.5", { 0 } } };

    TestProduct source;
    const auto block = saveState (source);

    for (auto& c : cases)
    {
        // A fresh copy of the block's XML for each case.
        auto xml = xmlOf (block);

        if (c.stored == nullptr)
            xml->removeAttribute ("stateVersion");
        else
            xml->setAttribute ("stateVersion", c.stored);

        // A new instance per case, so its calls hold only this restore's.
        MigratingProduct processor;
        restore (processor, blockOf (*xml));
        EXPECT_EQ (processor.calls, c.calls) << (c.stored == nullptr ? "absent" : c.stored);
    }
}

TEST (SavedState, ActiveBAndASnapshotMakeBActiveWithTheSnapshotInA)
{
    TestProduct source;
    auto xml = xmlOf (saveState (source));
    auto* ab = xml->getChildByName ("AB_COMPARE");
    ab->setAttribute ("active", 1);
    // A snapshot of the source in the form the A/B part stores, with tone raised to 90.
    auto snapshot = vorn::captureSnapshot (source.valueTreeState, source.getProduct().rules);
    snapshot.getChildWithProperty ("id", "tone").setProperty ("value", 90.0, nullptr);
    // The snapshot goes in as the stored slot A, while the block's PARAM values become B's live
    // values.
    ab->addChildElement (snapshot.createXml().release());

    TestProduct processor;
    restore (processor, blockOf (*xml));
    EXPECT_EQ (processor.abCompare.getActive(), 1);
    // Live values come from the PARAM children, where tone is 50.
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "tone"), 50.0f);

    processor.abCompare.setActive (0);
    // Switching to A brings back the snapshot's 90.
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "tone"), 90.0f);
}

TEST (SavedState, WithoutAnABPartBothSlotsAreEmptied)
{
    TestProduct source;
    auto xml = xmlOf (saveState (source));
    xml->removeChildElement (xml->getChildByName ("AB_COMPARE"), true);

    TestProduct processor;
    // B is active before the restore, so the reset to A comes from the block lacking an A/B part.
    processor.abCompare.setActive (1);
    restore (processor, blockOf (*xml));

    EXPECT_EQ (processor.abCompare.getActive(), 0);
    // With nothing stored for either slot, the next save writes an empty A/B part.
    EXPECT_EQ (xmlOf (saveState (processor))->getChildByName ("AB_COMPARE")->getNumChildElements(), 0);
}

// Children the framework does not know travel on; root attributes it does not know stay behind.
TEST (SavedState, UnknownChildrenTravelAndNoABPartStaysInTheLiveTree)
{
    TestProduct source;
    auto xml = xmlOf (saveState (source));
    // An unknown root attribute, an unknown child, a PARAM for no parameter, and a second
    // AB_COMPARE after the real one.
    xml->setAttribute ("futureSetting", "dropped");
    auto* extra = xml->createNewChildElement ("FUTURE");
    extra->setAttribute ("x", 3);
    auto* unknownParam = xml->createNewChildElement ("PARAM");
    unknownParam->setAttribute ("id", "noSuchParameter");
    unknownParam->setAttribute ("value", 7.0);
    auto* staleAB = xml->createNewChildElement ("AB_COMPARE");
    staleAB->setAttribute ("active", 1);

    TestProduct processor;
    restore (processor, blockOf (*xml));
    const auto& live = processor.valueTreeState.state;
    expectNoSavedOnlyKeys (live);
    EXPECT_EQ (processor.abCompare.getActive(), 0); // the first AB_COMPARE counts
    EXPECT_FALSE (live.hasProperty ("futureSetting"));
    EXPECT_TRUE (live.getChildWithName ("FUTURE").isValid());
    // A PARAM for an ID no parameter has is kept as a child.
    EXPECT_TRUE (live.getChildWithProperty ("id", "noSuchParameter").isValid());

    const auto written = xmlOf (saveState (processor));
    EXPECT_FALSE (written->hasAttribute ("futureSetting"));
    EXPECT_NE (written->getChildByName ("FUTURE"), nullptr);
    // The stale second AB_COMPARE is not written again: there is exactly one, and it is last.
    int abParts = 0;
    for (auto* child : written->getChildIterator())
        abParts += child->hasTagName ("AB_COMPARE") ? 1 : 0;
    EXPECT_EQ (abParts, 1);
    EXPECT_EQ (written->getChildElement (written->getNumChildElements() - 1)->getTagName(), "AB_COMPARE");
    // savedBy is still the root's last attribute.
    EXPECT_EQ (written->getAttributeName (written->getNumAttributes() - 1), "savedBy");
}

namespace
{

TEST (SavedState, ANonFiniteValueOnAChildOfAnotherTypeNeverReachesItsParameter)
{
    TestProduct source;
    // Taken straight from the live state, this block has no version, writer or A/B part.
    auto tree = source.valueTreeState.copyState();
    juce::ValueTree extra ("EXTRA");
    extra.setProperty ("id", "noise", nullptr);
    extra.setProperty ("value", "nan", nullptr);
    tree.appendChild (extra, nullptr);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);

    TestProduct processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    const auto* noise = processor.valueTreeState.getParameter ("noise");
    // The NaN carried by EXTRA must not reach noise, which stays finite at its default.
    EXPECT_TRUE (std::isfinite (noise->getValue()));
    EXPECT_FLOAT_EQ (noise->getValue(), noise->getDefaultValue());
}

TEST (SavedState, AParameterStoredOnlyInAChildOfAnotherTypeKeepsItsValue)
{
    TestProduct source;
    auto xml = xmlOf (saveState (source));
    // noise is left with no PARAM child, only a child of another tag that carries its ID.
    xml->removeChildElement (paramElement (*xml, "noise"), true);
    auto* other = xml->createNewChildElement ("PARAMETER");
    other->setAttribute ("id", "noise");
    other->setAttribute ("value", 40.0);

    TestProduct processor;
    restore (processor, blockOf (*xml));
    // The 40 is taken from the other child.
    EXPECT_NEAR (realValue (processor.valueTreeState, "noise"), 40.0f, 1.0e-3f);

    // Saved again, the parameter has its "PARAM" child, and the other child travels on.
    setRealValue (processor.valueTreeState, "noise", 55.0f);
    const auto saved = xmlOf (saveState (processor));
    // A PARAM child is written for noise, and the PARAMETER child is kept beside it.
    ASSERT_NE (paramElement (*saved, "noise"), nullptr);
    EXPECT_NE (saved->getChildByName ("PARAMETER"), nullptr);

    TestProduct again;
    restore (again, saveState (processor));
    // Restoring that block gives 55, the value set after the first restore.
    EXPECT_NEAR (realValue (again.valueTreeState, "noise"), 55.0f, 1.0e-3f);
}

TEST (SavedState, AScaleThatIsNoUsableNumberReadsAsOne)
{
    // Each text is NaN, infinite, zero, negative or no number at all, and each must turn a scale
    // of 1.5 into 1.
    for (const auto* stored : { "nan", "inf", "-inf", "0", "-2", "abc" })
    {
        SCOPED_TRACE (stored);
        TestProduct source;
        auto xml = xmlOf (saveState (source));
        xml->setAttribute ("uiScale", stored);

        TestProduct processor;
        // A scale other than 1, so reading 1 shows the stored text was replaced, not ignored.
        processor.setUiScale (1.5f);
        restore (processor, blockOf (*xml));
        EXPECT_FLOAT_EQ (processor.getUiScale(), 1.0f);
    }
}

} // namespace

namespace
{
/** A state block around raw XML text, as JUCE writes it: magic, length with the closing zero, text, zero. */
juce::MemoryBlock rawTextBlock (const char* text)
{
    juce::MemoryBlock block;
    // The closing zero is counted in the length and copied with the text.
    const auto length = std::strlen (text) + 1;
    const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                    juce::ByteOrder::swapIfBigEndian ((juce::uint32) length) };
    block.append (header, sizeof (header));
    block.append (text, length);
    return block;
}

struct Utf8Case
{
    const char* label;
    const char* text;
};

class NotStrictUtf8 : public ::testing::TestWithParam<Utf8Case>
{
};

// JUCE's strings keep such bytes and write them back cut short: the plug-in would save a state it then
// refuses, and every parameter would come back at its default.
TEST_P (NotStrictUtf8, IsRefusedAsAnyCorruptState)
{
    TestProduct processor;
    setRealValue (processor.valueTreeState, "input", -5.0f);
    // The state with input at -5 that a refused block must leave exactly as it was.
    const auto before = saveState (processor);

    restore (processor, rawTextBlock (GetParam().text));

    EXPECT_EQ (saveState (processor), before);
}

INSTANTIATE_TEST_SUITE_P (
    Forms, NotStrictUtf8,
    ::testing::Values (
        Utf8Case{ "OverlongInATag", "<VORN_STATE><P\xc1\xad/><PARAM id=\"input\" value=\"3\"/></VORN_STATE>" },
        Utf8Case{ "OverlongZero",
                  "<VORN_STATE presetName=\"a\xc0\x80\"><PARAM id=\"input\" value=\"3\"/></VORN_STATE>" },
        Utf8Case{ "OverlongThreeBytes", "<VORN_STATE presetName=\"\xe0\x81\xa1\"/>" },
        Utf8Case{ "OverlongFourBytes", "<VORN_STATE presetName=\"\xf0\x81\x81\xa1\"/>" },
        Utf8Case{ "Surrogate", "<VORN_STATE presetName=\"\xed\xa0\x80\"/>" },
        Utf8Case{ "BeyondUnicode", "<VORN_STATE presetName=\"\xf4\x90\x80\x80\"/>" },
        Utf8Case{ "LeadByteOfNoCharacter", "<VORN_STATE presetName=\"\xf8\x88\x80\x80\x80\"/>" },
        Utf8Case{ "LoneContinuation", "<VORN_STATE presetName=\"\x80\"/>" },
        Utf8Case{ "CutShort", "<VORN_STATE presetName=\"\xe4\xb8\"/>" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST (SavedState, EveryFormOfUtf8IsAcceptedAndComesBackTheSame)
{
    // Two, three and four bytes, the ends of each range included.
    const juce::String name (juce::CharPointer_UTF8 ("W\xc3\xa4rme \xe4\xb8\x80 \xf0\x9f\x8e\xb5 \xc2\xa0\xdf\xbf"
                                                     "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd\xf0\x90\x80\x80"
                                                     "\xf4\x8f\xbf\xbf"));
    TestProduct source;
    source.valueTreeState.state.setProperty ("presetName", name, nullptr);
    setRealValue (source.valueTreeState, "input", 4.0f);
    const auto block = saveState (source);

    TestProduct processor;
    // readSavedState reports the block as taken.
    ASSERT_TRUE (vorn::readSavedState (processor, block.getData(), (int) block.getSize()));
    EXPECT_EQ (processor.valueTreeState.state["presetName"].toString(), name);
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "input"), 4.0f);
    // Writing again gives the same bytes as the block that was read.
    EXPECT_EQ (saveState (processor), block);
}

struct StoredNameCase
{
    const char* label;
    juce::String stored;
    juce::String restored;
};

class RestoredPresetName : public ::testing::TestWithParam<StoredNameCase>
{
};

TEST_P (RestoredPresetName, KeepsNoControlsAndNoMoreThanANamesLengthWithTheRestOfTheState)
{
    const auto& c = GetParam();
    TestProduct source;
    setRealValue (source.valueTreeState, "input", 6.5f);
    source.setUiScale (1.25f);
    auto xml = xmlOf (saveState (source));
    // Only the name is changed, so input and scale must come back as the source set them.
    xml->setAttribute ("presetName", c.stored);

    TestProduct processor;
    ASSERT_TRUE (vorn::readSavedState (processor, blockOf (*xml).getData(), (int) blockOf (*xml).getSize()));

    EXPECT_EQ (processor.valueTreeState.state["presetName"].toString(), c.restored);
    EXPECT_FLOAT_EQ (realValue (processor.valueTreeState, "input"), 6.5f);
    EXPECT_FLOAT_EQ (processor.getUiScale(), 1.25f);
}

// 255 letters are the most kept, and 100000 are cut to 255. Controls go before the cut, so 300 of
// them followed by abc leave abc, and a name made only of controls becomes empty. In the C1 case
// the characters in the control range go while the last one, outside it, stays.
INSTANTIATE_TEST_SUITE_P (
    Names, RestoredPresetName,
    ::testing::Values (
        StoredNameCase{ "Plain", "Warm Bus", "Warm Bus" }, StoredNameCase{ "C0Controls", "Warm\nBus\t\x01", "WarmBus" },
        StoredNameCase{ "Delete", "Warm\x7f Bus", "Warm Bus" },
        StoredNameCase{ "C1Controls", juce::String (juce::CharPointer_UTF8 ("\xc2\x85Warm\xc2\x9f Bus\xc2\xa0")),
                        juce::String (juce::CharPointer_UTF8 ("Warm Bus\xc2\xa0")) },
        StoredNameCase{ "OnlyControls", "\r\n", "" },
        StoredNameCase{ "LongestKept", juce::String::repeatedString ("n", 255),
                        juce::String::repeatedString ("n", 255) },
        StoredNameCase{ "HundredThousand", juce::String::repeatedString ("n", 100000),
                        juce::String::repeatedString ("n", 255) },
        StoredNameCase{ "LongAfterControls", juce::String::repeatedString ("\x02", 300) + "abc", "abc" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

struct StoredScaleCase
{
    const char* label;
    const char* stored;
    float expected;
};

class StoredScale : public ::testing::TestWithParam<StoredScaleCase>
{
};

TEST_P (StoredScale, ReadsAsTheFloatItStandsForOrOneWhenThatIsNoUsableNumber)
{
    const auto& c = GetParam();
    TestProduct source;
    auto xml = xmlOf (saveState (source));
    xml->setAttribute ("uiScale", c.stored);

    TestProduct processor;
    restore (processor, blockOf (*xml));

    // Compared exactly: a usable text must come back as the float it reads as.
    EXPECT_EQ (processor.getUiScale(), c.expected) << c.stored;
}

// Numbers inside float's normal range are kept; anything past float's largest value (3.5e38 just
// beyond it), below its smallest normal value (1e-39), denormal, zero, NaN, infinite or text reads
// as 1.
INSTANTIATE_TEST_SUITE_P (
    Texts, StoredScale,
    ::testing::Values (StoredScaleCase{ "OneAndAQuarter", "1.25", 1.25f }, StoredScaleCase{ "Two", "2", 2.0f },
                       StoredScaleCase{ "Tiny", "1e-30", 1.0e-30f }, StoredScaleCase{ "Huge", "1e30", 1.0e30f },
                       StoredScaleCase{ "BeyondFloat", "1e308", 1.0f },
                       StoredScaleCase{ "JustBeyondFloat", "3.5e38", 1.0f },
                       StoredScaleCase{ "DenormalAsFloat", "1e-45", 1.0f },
                       StoredScaleCase{ "BelowTheSmallestNormalFloat", "1e-39", 1.0f },
                       StoredScaleCase{ "NegativeBeyondFloat", "-1e308", 1.0f }, StoredScaleCase{ "Zero", "0", 1.0f },
                       StoredScaleCase{ "NotANumber", "nan", 1.0f }, StoredScaleCase{ "Infinite", "inf", 1.0f },
                       StoredScaleCase{ "Text", "abc", 1.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });
} // namespace

namespace
{
/** What a case makes of this product's state, as a host would hand it back. */
struct OwnershipCase
{
    const char* label;
    // Edits the saved XML into the case's form before it is handed back.
    void (*make) (juce::XmlElement& state);
    // Whether readSavedState should take the edited block.
    bool accepted;
};

class StateOwnership : public ::testing::TestWithParam<OwnershipCase>
{
};

void removeChildrenWhere (juce::XmlElement& state, bool (*remove) (const juce::XmlElement&))
{
    // From the last child down, so a removal never shifts a child still to be visited.
    for (int i = state.getNumChildElements(); --i >= 0;)
        if (remove (*state.getChildElement (i)))
            state.removeChildElement (state.getChildElement (i), true);
}

bool isParam (const juce::XmlElement& child)
{
    return child.hasTagName ("PARAM");
}

// Leaves the block exactly as saved.
void asWritten (juce::XmlElement&) {}

void fromAnOlderVersion (juce::XmlElement& state)
{
    // No version, no writer and no A/B part.
    state.removeAttribute ("stateVersion");
    state.removeAttribute ("savedBy");
    removeChildrenWhere (state, [] (const juce::XmlElement& child) { return child.hasTagName ("AB_COMPARE"); });
}

void lackingAllButDrive (juce::XmlElement& state)
{
    // Every PARAM child but drive's goes.
    removeChildrenWhere (state, [] (const juce::XmlElement& child)
                         { return isParam (child) && child.getStringAttribute ("id") != "drive"; });
}

// The parameter tree takes a value from any child that carries the parameter's ID.
void withDriveOnlyInAChildOfAnotherType (juce::XmlElement& state)
{
    removeChildrenWhere (state, isParam);
    auto* other = state.createNewChildElement ("PARAMETER");
    other->setAttribute ("id", "drive");
    other->setAttribute ("value", 77.0);
}

// Another product of the family writes the same root, with its own parameters, name and A/B slot.
void ofAnotherProduct (juce::XmlElement& state)
{
    removeChildrenWhere (state, isParam);

    // Bypass is among these IDs, yet the state is refused, as in withOnlyTheFrameworksBypass where
    // bypass is the only PARAM left.
    for (const auto* id : { "threshold", "ratio", "attack", "bypass" })
    {
        auto* param = state.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", 0.0);
    }

    state.setAttribute ("presetName", "Other Product's Preset");
    // Slot B and a different name: a refusal must keep the target's own name and slot.
    state.getChildByName ("AB_COMPARE")->setAttribute ("active", 1);
}

void withOnlyTheFrameworksBypass (juce::XmlElement& state)
{
    removeChildrenWhere (state, [] (const juce::XmlElement& child)
                         { return isParam (child) && child.getStringAttribute ("id") != "bypass"; });
}

void withNoChildren (juce::XmlElement& state)
{
    // Nothing but the root's attributes remains.
    state.deleteAllChildElements();
}

void withOnlyParametersNoProductHas (juce::XmlElement& state)
{
    // drive becomes xdrive: the same children under IDs no parameter has.
    for (auto* child : state.getChildIterator())
        if (isParam (*child))
            child->setAttribute ("id", "x" + child->getStringAttribute ("id"));
}
} // namespace

// A state that names none of this product's parameters is another product's (or nothing's) and is refused
// like a corrupt one: every value, the name and the A/B slots stay. This product's own states, old and
// new, whole or lacking parameters, are taken.
TEST_P (StateOwnership, IsTakenOnlyWhenItNamesOneOfTheProductsParameters)
{
    TestProduct source;
    // Values an accepted block must bring across.
    setRealValue (source.valueTreeState, "drive", 77.0f);
    setRealValue (source.valueTreeState, "tone", 11.0f);
    source.setStateProperty ("presetName", "Source Song");
    auto xml = xmlOf (saveState (source));
    GetParam().make (*xml);

    TestProduct processor;
    // The target's own values, slot B and name, which a refused block must leave.
    setRealValue (processor.valueTreeState, "drive", 5.0f);
    setRealValue (processor.valueTreeState, "tone", 95.0f);
    processor.abCompare.setActive (1);
    processor.setStateProperty ("presetName", "Current");
    const auto before = saveState (processor);

    const auto block = blockOf (*xml);
    // readSavedState reports whether the block was taken.
    const auto taken = vorn::readSavedState (processor, block.getData(), (int) block.getSize());

    EXPECT_EQ (taken, GetParam().accepted);

    if (GetParam().accepted)
    {
        // drive arrives as 77 whether it came from a PARAM child or from another tag's child.
        EXPECT_NEAR (realValue (processor.valueTreeState, "drive"), 77.0f, 1.0e-3f);
        EXPECT_EQ (processor.presetManager.getCurrentPresetName(), "Source Song");
        // The source had A active, and the older form has no A/B part, which also leaves A active.
        EXPECT_EQ (processor.abCompare.getActive(), 0);
    }
    else
    {
        // Refused: the next save gives the same bytes as before.
        EXPECT_EQ (saveState (processor), before);
        EXPECT_EQ (processor.presetManager.getCurrentPresetName(), "Current");
        EXPECT_EQ (processor.abCompare.getActive(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P (
    States, StateOwnership,
    ::testing::Values (OwnershipCase{ "AsThisVersionWritesIt", asWritten, true },
                       OwnershipCase{ "FromAnOlderVersion", fromAnOlderVersion, true },
                       OwnershipCase{ "LackingAllButOneParameter", lackingAllButDrive, true },
                       OwnershipCase{ "WithItsParameterOnlyInAChildOfAnotherType", withDriveOnlyInAChildOfAnotherType,
                                      true },
                       OwnershipCase{ "OfAnotherProduct", ofAnotherProduct, false },
                       OwnershipCase{ "WithOnlyTheFrameworksBypass", withOnlyTheFrameworksBypass, false },
                       OwnershipCase{ "WithNoChildren", withNoChildren, false },
                       OwnershipCase{ "WithOnlyParametersNoProductHas", withOnlyParametersNoProductHas, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

namespace
{
/** Counts the changes made to a tree's own properties. */
struct RootPropertyCounter : juce::ValueTree::Listener
{
    // Listens from construction and stops in the destructor, so it counts only while it exists.
    explicit RootPropertyCounter (juce::ValueTree treeToWatch) : tree (treeToWatch) { tree.addListener (this); }
    ~RootPropertyCounter() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&) override
    {
        // The listener also hears of changes in children; only those on the watched root itself
        // are counted.
        if (changed == tree)
            ++changes;
    }

    juce::ValueTree tree;
    int changes = 0;
};

/** This product's state with `count` attributes of no meaning on its root, their names in no order. */
juce::MemoryBlock stateWithUnknownRootAttributes (int count)
{
    TestProduct source;
    source.setUiScale (1.5f);
    // The source's state as one line of text with no XML header, so attributes can be spliced in
    // after the root's name.
    const auto text =
        xmlOf (saveState (source))->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

    juce::MemoryOutputStream attributes;

    for (int i = 0; i < count; ++i)
        attributes << " k" << (int) (((juce::int64) i * 7919) % count) << "=\"" << i << "\"";

    // The attributes go right after the root's tag name, ahead of the ones the save wrote.
    const auto withAttributes = text.replaceFirstOccurrenceOf ("<VORN_STATE", "<VORN_STATE" + attributes.toString());
    return rawTextBlock (withAttributes.toRawUTF8());
}
} // namespace

// A root crowded with attributes the product does not know: they are dropped, and the live tree sees as
// many property changes for a hundred thousand as for ten thousand (one each was quadratic work: every
// change of a property set searches it from the start).
TEST (SavedState, UnknownRootAttributesAreDroppedWithWorkThatDoesNotGrowWithTheirNumber)
{
    std::map<int, int> liveChanges;

    for (const auto count : { 10000, 100000 })
    {
        const auto block = stateWithUnknownRootAttributes (count);
        TestProduct processor;
        // Counts property changes on the live root over both restores.
        RootPropertyCounter counter (processor.valueTreeState.state);

        // Twice: the second restore replaces a live tree that holds what the first left.
        ASSERT_TRUE (vorn::readSavedState (processor, block.getData(), (int) block.getSize())) << count;
        ASSERT_TRUE (vorn::readSavedState (processor, block.getData(), (int) block.getSize())) << count;
        liveChanges[count] = counter.changes;

        const auto& live = processor.valueTreeState.state;
        // Of all those attributes, the live root keeps a single property.
        EXPECT_EQ (live.getNumProperties(), 1) << count;
        // The scale set before saving still comes through the crowd.
        EXPECT_FLOAT_EQ (processor.getUiScale(), 1.5f);

        const auto saved = xmlOf (saveState (processor));
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getNumAttributes(), 3) << count; // "uiScale", "stateVersion", "savedBy"
    }

    // Equal counts for 10000 and 100000 attributes show the live tree's changes do not grow with
    // their number.
    EXPECT_EQ (liveChanges[100000], liveChanges[10000]);
    // Both restores together make no more than 8 changes to the root.
    EXPECT_LE (liveChanges[100000], 8);
}
