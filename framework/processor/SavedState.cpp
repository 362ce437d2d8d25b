#include "framework/processor/SavedState.h"

#include "framework/compat/MessageThread.h"
#include "framework/processor/PresetNames.h"
#include "framework/processor/StateIDs.h"
#include "framework/processor/UntrustedXml.h"
#include "framework/processor/VornProcessor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace vorn
{

namespace
{
const juce::String stateType{ "VORN_STATE" };

double realDefault (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

juce::ValueTree findParamChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType (StateIDs::param) && child.getProperty (StateIDs::id).toString() == id)
            return child;

    return {};
}

/** Gives every parameter the tree lacks a "PARAM" child at its default, in the processor's order, and
    puts any stored value that is no finite number back to the default too. */
void completeParameters (VornProcessor& processor, juce::ValueTree& tree)
{
    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);

        if (parameter == nullptr)
            continue;

        const auto id = parameter->getParameterID();
        juce::ValueTree last;

        for (auto child : tree)
        {
            if (child.getProperty (StateIDs::id).toString() != id)
                continue;

            last = child;

            // The parameter tree takes its value from any child carrying the id, whatever its type.
            if (child.hasProperty (StateIDs::value)
                && ! std::isfinite (static_cast<double> (child.getProperty (StateIDs::value))))
                child.setProperty (StateIDs::value, realDefault (*parameter), nullptr);
        }

        // The parameter tree takes the last child carrying the id. When that is no "PARAM" (a child of
        // another type), a "PARAM" with its value follows it, so the stored value is the one restored and
        // the state keeps one "PARAM" per parameter; the other child travels on as it was.
        if (! last.isValid() || ! last.hasType (StateIDs::param))
        {
            juce::ValueTree child (StateIDs::param);
            child.setProperty (StateIDs::id, id, nullptr);
            child.setProperty (StateIDs::value,
                               last.isValid() ? last.getProperty (StateIDs::value, realDefault (*parameter))
                                              : juce::var (realDefault (*parameter)),
                               nullptr);
            tree.appendChild (child, nullptr);
        }
    }
}

/** Whether the bytes are UTF-8 as the standard defines it. JUCE's own check lets through overlong forms,
    UTF-16 surrogates and lead bytes that start no character; its strings keep such bytes as they came and
    write them back cut short, so a state holding them would be saved as one that no longer parses. */
bool isStrictUtf8 (const char* text, int numBytes)
{
    const auto* p = reinterpret_cast<const juce::uint8*> (text);
    const auto* end = p + numBytes;

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        // The continuation bytes each lead byte takes, and the range its first one must lie in.
        int extra = 0;
        juce::uint8 low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (end - p < extra || *p < low || *p > high)
            return false;

        for (int i = 0; i < extra; ++i, ++p)
            if ((*p & 0xc0) != 0x80)
                return false;
    }

    return true;
}

/** Reads JUCE's binary XML block (magic, length, text) like getXmlFromBinary does, but parses the text as
    untrusted: a crafted state must not be able to exhaust the host's stack or hang it. The text ends at
    its first zero byte, and must be valid UTF-8 (the framework never writes anything else): the parser
    would otherwise walk past the end of the string, and what it read could not be saved again. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = juce::jmin (sizeInBytes - 8, length);
    const auto textBytes = (int) (std::find (text, text + available, '\0') - text);

    if (textBytes == 0 || ! isStrictUtf8 (text, textBytes))
        return nullptr;

    return parseUntrustedXml (juce::String::fromUTF8 (text, textBytes));
}

/** Whether a child of the tree carries the ID of one of the product's own parameters (the parameter tree
    takes a value from any child that does). The framework's "bypass" is in every product's state: it
    tells this product's apart only for a product with no parameter besides it. */
bool namesAnOwnParameter (VornProcessor& processor, const juce::ValueTree& tree)
{
    const bool onlyBypass = processor.getParameters().size() <= 1;

    for (const auto& child : tree)
    {
        const auto id = child.getProperty (StateIDs::id).toString();

        if ((onlyBypass || id != StateIDs::bypass.toString()) && processor.valueTreeState.getParameter (id) != nullptr)
            return true;
    }

    return false;
}

/** The restored tree with only the root properties the live tree carries, in the order it holds them, and
    all its children. Built anew: taking the others out one by one would search the whole property set
    for each, work that grows with the square of their number. */
juce::ValueTree withLiveRootPropertiesOnly (juce::ValueTree& tree)
{
    juce::ValueTree kept (tree.getType());

    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (const auto name = tree.getPropertyName (i); StateIDs::isLiveRootProperty (name))
            kept.setProperty (name, tree.getProperty (name), nullptr);

    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        tree.removeChild (i, nullptr);
        kept.addChild (child, 0, nullptr);
    }

    return kept;
}

/** The first version a block must be migrated from; a corrupt version counts as 0. */
int firstVersionToMigrate (const juce::ValueTree& tree)
{
    const auto stored = static_cast<double> (tree.getProperty (StateIDs::stateVersion, 0));

    if (! std::isfinite (stored) || stored < 0.0)
        return 0;

    return stored >= currentStateVersion ? currentStateVersion : static_cast<int> (stored);
}

// Products with an automatic release save the switch as it follows from the release knob ...
void storeAutoRelease (VornProcessor& processor, juce::ValueTree& copy)
{
    const auto& rules = processor.getProduct().rules;

    if (auto* release = rules.findRelease (processor.valueTreeState))
        if (auto child = findParamChild (copy, rules.autoReleaseId); child.isValid())
            child.setProperty (StateIDs::value, ParameterRules::autoReleaseFor (release->getValue()), nullptr);
}

// ... and, with the switch on, bring the knob back to the start of its range.
void restoreAutoRelease (VornProcessor& processor, juce::ValueTree& tree)
{
    const auto& rules = processor.getProduct().rules;
    auto* release = rules.findRelease (processor.valueTreeState);

    if (release == nullptr)
        return;

    auto releaseChild = findParamChild (tree, rules.releaseId);
    auto autoReleaseChild = findParamChild (tree, rules.autoReleaseId);

    if (! releaseChild.isValid() || ! autoReleaseChild.isValid())
        return;

    const auto releaseValue = static_cast<float> (releaseChild.getProperty (StateIDs::value));

    if (ParameterRules::releaseMustRest (static_cast<double> (autoReleaseChild.getProperty (StateIDs::value)),
                                         release->convertTo0to1 (releaseValue)))
        releaseChild.setProperty (StateIDs::value, static_cast<double> (release->convertFrom0to1 (0.0f)), nullptr);
}

/** The child the parameter tree takes a parameter's value from: the last direct child carrying its id. */
juce::ValueTree boundChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).getProperty (StateIDs::id).toString() == id)
            return tree.getChild (i);

    return {};
}

/** The normalised value the restored tree gives each parameter, by ID. */
std::map<juce::String, float> restoredTargets (VornProcessor& processor, const juce::ValueTree& tree)
{
    std::map<juce::String, float> targets;

    for (auto* each : processor.getParameters())
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
        {
            const auto id = parameter->getParameterID();

            if (const auto child = boundChild (tree, id); child.isValid())
                targets[id] = parameter->convertTo0to1 (
                    static_cast<float> (child.getProperty (StateIDs::value, realDefault (*parameter))));
        }
    }

    return targets;
}

/** Sets every parameter to its target before the tree goes live, and stores back in the tree the exact
    value each parameter then holds. Replacing the live tree afterwards finds nothing to change, so no host
    callback runs while the state lock is held. */
void presetParameters (VornProcessor& processor, juce::ValueTree& tree, const std::map<juce::String, float>& targets)
{
    auto& state = processor.valueTreeState;

    for (const auto& [id, normalised] : targets)
    {
        auto* parameter = state.getParameter (id);
        auto* live = state.getRawParameterValue (id);
        auto child = boundChild (tree, id);

        if (parameter == nullptr || live == nullptr || ! child.isValid())
            continue;

        if (live->load() != parameter->convertFrom0to1 (normalised))
            parameter->setValueNotifyingHost (normalised);

        child.setProperty (StateIDs::value, live->load(), nullptr);
    }
}

/** Makes a copy of the live tree, or the live tree itself, hold the restored one, in place. JUCE's
    replaceState would redirect the parameter tree, which compares every parameter with its new child and
    announces to the host each one that differs: a parameter moved on another thread since presetParameters
    would be announced with the state lock held. Here the children the parameters are bound to stay (the
    parameters already hold their restored values, and the children follow them); the root's properties
    and every other child are taken over in the restored tree's order. A second "PARAM" child of a
    parameter would take the parameter over, so it is left out. Nothing here calls the host. */
void takeOverState (VornProcessor& processor, juce::ValueTree live, const juce::ValueTree& restored)
{
    auto& state = processor.valueTreeState;

    live.removeAllProperties (nullptr);

    for (int i = 0; i < restored.getNumProperties(); ++i)
    {
        const auto name = restored.getPropertyName (i);
        live.setProperty (name, restored[name], nullptr);
    }

    auto isParameterChild = [&state] (const juce::ValueTree& child)
    {
        return child.hasType (StateIDs::param) && state.getParameter (child[StateIDs::id].toString()) != nullptr;
    };

    // The child each parameter is bound to: its only "PARAM" child in the live tree.
    std::map<juce::String, juce::ValueTree> bound;

    for (const auto& child : live)
        if (isParameterChild (child))
            bound[child[StateIDs::id].toString()] = child;

    for (int i = live.getNumChildren(); --i >= 0;)
    {
        const auto child = live.getChild (i);

        if (! isParameterChild (child) || bound[child[StateIDs::id].toString()] != child)
            live.removeChild (i, nullptr);
    }

    int position = 0;

    for (const auto& child : restored)
    {
        if (! isParameterChild (child))
        {
            live.addChild (child.createCopy(), position++, nullptr);
            continue;
        }

        const auto id = child[StateIDs::id].toString();

        if (boundChild (restored, id) == child)
            if (const auto found = bound.find (id); found != bound.end())
                live.moveChild (live.indexOf (found->second), position++, nullptr);
    }
}

/** Makes the live tree hold the restored one; message thread only, state lock held. */
void takeOverLiveState (VornProcessor& processor, const juce::ValueTree& restored)
{
    auto& state = processor.valueTreeState;
    takeOverState (processor, state.state, restored);

    // The bound children take the parameters' values; the tree's flush announces nothing.
    juce::ignoreUnused (state.copyState());
}

/** Takes every "AB_COMPARE" child out of the tree and returns the first (invalid when there is none), so
    a stale one can never travel on in the live tree. */
juce::ValueTree detachABCompare (juce::ValueTree& tree)
{
    juce::ValueTree first;

    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        if (tree.getChild (i).hasType (StateIDs::abCompare))
        {
            first = tree.getChild (i);
            tree.removeChild (i, nullptr);
        }
    }

    return first;
}
} // namespace

//==============================================================================
void writeSavedState (VornProcessor& processor, juce::MemoryBlock& destination)
{
    auto& state = processor.valueTreeState;
    juce::ValueTree copy;

    {
        const juce::ScopedLock sl (processor.stateLock);
        copy = state.copyState();

        // A restore that the message thread has yet to take over is the state.
        if (processor.waitingState.isValid())
            takeOverState (processor, copy, processor.waitingState);
    }

    storeAutoRelease (processor, copy);
    copy.appendChild (processor.abCompare.createStateTree(), nullptr);
    copy.setProperty (StateIDs::stateVersion, currentStateVersion, nullptr);
    copy.setProperty (StateIDs::savedBy, processor.getProduct().version, nullptr);

    if (auto xml = copy.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool readSavedState (VornProcessor& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    auto xml = parseStateBlock (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType))
        return false;

    // The live tree keeps its own type whatever case the block was written in.
    xml->setTagName (stateType);
    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return false;

    for (int version = firstVersionToMigrate (tree); version < currentStateVersion; ++version)
        processor.migrateState (tree, version);

    // Another product of the family writes the same root: a state that names none of this product's
    // parameters is not this product's, and is refused like a corrupt one.
    if (! namesAnOwnParameter (processor, tree))
        return false;

    // What the product does not know stays behind, "stateVersion" and "savedBy" with it: a crafted root
    // can carry a hundred thousand attributes, each costing every later save.
    tree = withLiveRootPropertiesOnly (tree);

    // The editor shows, compares and offers the name as a preset's: it keeps no control characters and
    // no more characters than a preset's name can have, whatever the host kept.
    if (tree.hasProperty (StateIDs::presetName))
        tree.setProperty (StateIDs::presetName, cleanPresetName (tree[StateIDs::presetName].toString()), nullptr);

    completeParameters (processor, tree);
    restoreAutoRelease (processor, tree);

    const auto abTree = detachABCompare (tree);

    // A preset load or a switch between A and B under way learns of the restore before the parameters
    // change under it: the restore stands whole.
    const auto targets = restoredTargets (processor, tree);

    {
        const juce::ScopedLock sl (processor.stateLock);
        ++processor.restored.restoresBegun;
        ++processor.restored.restoresUnderWay;
        processor.restored.values = targets;
    }

    processor.abCompare.beginRestore (targets);
    presetParameters (processor, tree, targets);

    // Only the message thread changes the live tree (the parameter tree writes into it there, under a lock
    // of its own). Off it the restored tree waits, read in its place, for the message thread to take it
    // over; the host's thread never waits for the message thread, which may itself be waiting for the host.
    if (isMessageThread())
    {
        const juce::ScopedLock sl (processor.stateLock);
        processor.waitingState = {};
        takeOverLiveState (processor, tree);
        --processor.restored.restoresUnderWay;
    }
    else
    {
        {
            const juce::ScopedLock sl (processor.stateLock);
            processor.waitingState = tree;
            --processor.restored.restoresUnderWay;
        }

        processor.stateTakeover.triggerAsyncUpdate();
    }

    // Steps recorded before the restore must not bring back what it replaced.
    processor.forgetHistoryAfterRestore();

    processor.abCompare.restoreFromState (abTree);
    return true;
}

void takeOverWaitingState (VornProcessor& processor)
{
    const juce::ScopedLock sl (processor.stateLock);

    if (! processor.waitingState.isValid())
        return;

    const auto restored = std::exchange (processor.waitingState, {});
    takeOverLiveState (processor, restored);
}

} // namespace vorn
