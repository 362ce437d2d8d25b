#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <map>

namespace vorn
{

/** What the preset manager needs of the processor that owns it besides the parameters: the root
    properties of the live state, which a host may save or restore on another thread (so they are read and
    written only under the owner's lock), and the owner's undo history for changes that have already
    happened. The framework's processor implements it. */
class StateOwner
{
public:
    virtual ~StateOwner() = default;

    virtual juce::var getStateProperty (const juce::Identifier& name, const juce::var& fallback = {}) const = 0;
    virtual void setStateProperty (const juce::Identifier& name, const juce::var& value) = 0;

    /** A state restore wins over a bulk write (a preset load) that it lands in, on whatever thread it runs.
        The counts tell the write whether one began since it started or was under way then; the values are
        what the latest gives each parameter (normalised, by ID). */
    struct RestoredValues
    {
        std::uint64_t restoresBegun = 0;
        int restoresUnderWay = 0;
        std::map<juce::String, float> values;
    };

    virtual RestoredValues getRestoredValues() const = 0;

    /** Writes a root property unless a restore has begun since the count stood at `restoresBegun`, and
        returns whether it wrote. Checked under the lock a restore takes the root with, so a restore that
        begins later writes its root after this one. */
    virtual bool setStatePropertyUnlessRestored (const juce::Identifier& name, const juce::var& value,
                                                 std::uint64_t restoresBegun) = 0;

    /** Adds a change that has already happened to the current undo transaction (message thread only). */
    virtual void recordParameterStep (juce::RangedAudioParameter& parameter, float before, float after) = 0;

    /** Adds a change of state that is not a parameter and has already happened to the current undo transaction:
        undo calls `apply (false)`, redo `apply (true)`. Like every step, it stops acting once a restored state
        replaces the one it changed (message thread only). */
    virtual void recordStateStep (std::function<void (bool after)> apply) = 0;

    /** Between these two calls the change gestures of a bulk write (a preset load) all join the current
        undo transaction, so the write is undone in one step; the host still sees each gesture as it is.
        Calls nest; message thread only. */
    virtual void beginGroupedChanges() = 0;
    virtual void endGroupedChanges() = 0;
};

/** The change gestures of one bulk write, grouped into the write's undo transaction while it lives. */
struct GroupedChanges
{
    explicit GroupedChanges (StateOwner& o) : owner (o) { owner.beginGroupedChanges(); }
    ~GroupedChanges() { owner.endGroupedChanges(); }

    StateOwner& owner;
    JUCE_DECLARE_NON_COPYABLE (GroupedChanges)
};

} // namespace vorn
