# The plug-in module builds two of JUCE 7.0.5's modules from copies of its own: the VST 3 wrapper
# (juce_audio_plugin_client) and the windowing code with X11 (juce_gui_basics). Each copy is made at
# configure time from the installed module folder, and a few texts in it are changed to mend faults at
# the boundary a host talks to: a host that hangs or quits, a write past a buffer, a read past a block.
# Every change below says why. A text that is not found exactly once stops the configure, so a JUCE
# other than the one these changes were made for is noticed at once instead of being built unmended.
#
# The wrapper's copy is the only one JUCE's VST 3 target ever builds. The windowing copy is built into
# the targets that set QUARN_PATCHED_JUCE (the framework's JUCE, and with it the plug-in): the host-side
# tests keep JUCE's own, as the hosts that load the plug-in do.

set(quarn_patched_juce_dir ${CMAKE_BINARY_DIR}/patched-juce)

# Replaces the one occurrence of `old` in the text held by `content_var` with `new`.
function(quarn_juce_change content_var file old new)
    string(FIND "${${content_var}}" "${old}" first)
    if(first EQUAL -1)
        message(FATAL_ERROR "JUCE patch: a text to change is not in ${file}; this JUCE differs from 7.0.5 "
                            "as the patch knows it. The text:\n${old}")
    endif()
    math(EXPR after "${first} + 1")
    string(SUBSTRING "${${content_var}}" ${after} -1 rest)
    string(FIND "${rest}" "${old}" second)
    if(NOT second EQUAL -1)
        message(FATAL_ERROR "JUCE patch: a text to change is in ${file} more than once. The text:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" changed "${${content_var}}")
    set(${content_var} "${changed}" PARENT_SCOPE)
endfunction()

# Each copy sits in an include folder of its own, ${quarn_patched_juce_dir}/<module>, that the targets
# building from it search first: a file of the module then finds the copy's headers whether it names them
# by their own folder or by the module's, and never the installed ones beside them.
# Copies the installed module folder, leaving out the file to be changed, and reads that file (with
# plain line ends, as the changes are written) into `content_var`.
function(quarn_juce_copy_module module file content_var)
    file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${quarn_patched_juce_dir}/${module}
         PATTERN ${file} EXCLUDE)
    file(READ ${JUCE_MODULES_DIR}/${module}/${file} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    set(${content_var} "${content}" PARENT_SCOPE)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${JUCE_MODULES_DIR}/${module}/${file} ${CMAKE_CURRENT_LIST_FILE})
endfunction()

# Writes a changed file into its copy, touching it only when it differs so that a new configure does not
# rebuild JUCE.
function(quarn_juce_write_file module file content)
    string(MAKE_C_IDENTIFIER "${module}/${file}" scratch)
    file(WRITE ${quarn_patched_juce_dir}/${scratch}.new "${content}")
    file(COPY_FILE ${quarn_patched_juce_dir}/${scratch}.new ${quarn_patched_juce_dir}/${module}/${module}/${file}
         ONLY_IF_DIFFERENT)
    file(REMOVE ${quarn_patched_juce_dir}/${scratch}.new)
endfunction()

#===========================================================================================================
# The VST 3 wrapper.
set(wrapper VST3/juce_VST3_Wrapper.cpp)
quarn_juce_copy_module(juce_audio_plugin_client ${wrapper} text)

# Every open view registers the host's run loop once, in a multiset. Closing one view erased every entry
# of that run loop, so the module's file descriptors left the host's loop while another view still
# needed them, and that view's window stopped answering. One entry goes per closed view.
quarn_juce_change(text ${wrapper} [=[
            refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });
]=] [=[
            refreshAttachedEventLoop ([this, runLoop]
            {
                // One entry per closed view: the host's run loop stays while another view needs it.
                const auto entry = hostRunLoops.find (runLoop);

                if (entry != hostRunLoops.end())
                    hostRunLoops.erase (entry);
            });
]=])

# A host may hold a lock through its IComponent::setState and IEditController::setComponentState calls
# that its own restartComponent takes too (Ardour 7.3 does, with a mutex that is not recursive). A
# restart asked for from inside those calls waited for ever on its own thread. Those restarts now reach
# the host through the controller's usual path on the next turn of the message loop, their flags OR-ed
# together: the same flags, on the same thread, a turn later.
quarn_juce_change(text ${wrapper} [=[
        if (inSetupProcessing)
            flags &= Vst::kLatencyChanged;

        componentRestarter.restart (flags);
]=] [=[
        if (inSetupProcessing)
            flags &= Vst::kLatencyChanged;

        // Inside the host's own state calls the host may hold a lock its restartComponent takes too.
        if (inSetState)
            stateCallRestarter.restart (flags);
        else
            componentRestarter.restart (flags);
]=])

quarn_juce_change(text ${wrapper} [=[
    ComponentRestarter componentRestarter { *this };
]=] [=[
    ComponentRestarter componentRestarter { *this };

    /*  Restarts asked for while the host is inside one of its state calls: they reach the host through
        the same path as any other, on the next turn of the message loop, with their flags OR-ed.
    */
    class StateCallRestarter : private AsyncUpdater
    {
    public:
        explicit StateCallRestarter (JuceVST3EditController& ownerIn) : owner (ownerIn) {}
        ~StateCallRestarter() override { cancelPendingUpdate(); }

        void restart (int32 newFlags)
        {
            if (newFlags == 0)
                return;

            flags.fetch_or (newFlags);
            triggerAsyncUpdate();
        }

    private:
        void handleAsyncUpdate() override
        {
            const auto flagsToSend = flags.exchange (0);

            // What the host reads on hearing of new values is what the processor now holds.
            if ((flagsToSend & Vst::kParamValuesChanged) != 0)
                owner.takeProcessorValues();

            owner.restartComponentOnMessageThread (flagsToSend);
        }

        JuceVST3EditController& owner;
        std::atomic<int32> flags { 0 };
    };

    StateCallRestarter stateCallRestarter { *this };
]=])

# setComponentState ended with a synchronous restartComponent of its own, inside the host's call, and
# answered the SDK base's kNotImplemented although the controller had just taken the processor's values.
# The restart is posted like the others, and the call answers that the state was read. A posted restart
# of the values may reach the host after it has restored the processor again but before it has handed
# the controller that state (it runs on JUCE's own message thread while the host's thread goes on): so
# the controller takes the processor's values again just before the host hears of them, and the host
# never reads values older than the processor's.
quarn_juce_change(text ${wrapper} [=[
    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
        // As an IEditController member, the host should only call this from the message thread.
        assertHostMessageThread();

        if (auto* pluginInstance = getPluginInstance())
]=] [=[
    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
        // As an IEditController member, the host should only call this from the message thread.
        assertHostMessageThread();

        // The host's state call: what it would restart goes out on the next turn of the message loop.
        const ScopedValueSetter<bool> inHostStateCall (inSetState, true);

        takeProcessorValues();
        stateCallRestarter.restart (Vst::kParamValuesChanged);

        // The controller has taken the processor's values: the state is read.
        ignoreUnused (stream);
        return kResultOk;
    }

    /*  The controller's parameters take the processor's values. */
    void takeProcessorValues()
    {
        if (auto* pluginInstance = getPluginInstance())
]=])

# The rest of what was setComponentState is now the end of takeProcessorValues.
quarn_juce_change(text ${wrapper} [=[
                setParamNormalized (vstParamId, paramValue);
            }
        }

        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);
    }
]=] [=[
                setParamNormalized (vstParamId, paramValue);
            }
        }
    }
]=])

# The size in a state's "JUCEPrivateData" trailer was subtracted unchecked: a crafted block made the
# wrapper hand the plug-in a size far beyond the block, and the plug-in read past it. A trailer that
# does not fit in the block with its two sizes is no trailer: the block goes to the plug-in whole, to be
# judged like any other state.
quarn_juce_change(text ${wrapper} [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=] [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // A trailer whose size does not fit in the block is no trailer.
                const auto trailerSizes = (uint64) jucePrivDataIdentifierSize + 2 * sizeof (uint64);

                if (size < trailerSizes || privateDataSize > size - trailerSizes)
                {
                    pluginInstance->setStateInformation (data, sizeAsInt);
                    return;
                }

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])

# A block longer than setupProcessing's maxSamplesPerBlock was copied whole into scratch channels sized
# for the announced maximum: a write past the heap buffer, and a crash further on. Such a block is now
# processed in slices of the announced size; where it cannot be (a plug-in with MIDI, whose events
# would need slicing too, or buses and channels beyond those the plug-in has), its outputs are silent.
quarn_juce_change(text ${wrapper} [=[
            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
]=] [=[
            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudioInSlices<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudioInSlices<double> (data);
]=])

quarn_juce_change(text ${wrapper} [=[
    //==============================================================================
    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
]=] [=[
    //==============================================================================
    /*  The wrapper's scratch channels hold the block size the plug-in was prepared for: a longer block
        goes through in slices of that size, each a view of the host's buffers further on. Where it
        cannot be sliced, the host gets silence.
    */
    template <typename FloatType>
    void processAudioInSlices (Vst::ProcessData& data)
    {
        if (data.numSamples >= 0 && data.numSamples <= preparedBlockSize)
        {
            processAudio<FloatType> (data);
            return;
        }

       #if JucePlugin_WantsMidiInput || JucePlugin_ProducesMidiOutput
        constexpr auto canSlice = false;
       #else
        constexpr auto canSlice = true;
       #endif

        const auto numInputs  = data.inputs  != nullptr ? jmax (0, (int) data.numInputs)  : 0;
        const auto numOutputs = data.outputs != nullptr ? jmax (0, (int) data.numOutputs) : 0;
        auto& pointers = getSliceChannels (detail::Tag<FloatType>{});

        if (! canSlice || data.numSamples < 0 || preparedBlockSize <= 0
            || (size_t) numInputs > sliceInputs.size() || (size_t) numOutputs > sliceOutputs.size()
            || countSliceChannels (data.inputs, numInputs) + countSliceChannels (data.outputs, numOutputs)
                   > (int) pointers.size())
        {
            clearHostOutputs<FloatType> (data, numOutputs);
            return;
        }

        auto slice = data;
        slice.numInputs  = numInputs;
        slice.numOutputs = numOutputs;
        slice.inputs  = numInputs  > 0 ? sliceInputs.data()  : nullptr;
        slice.outputs = numOutputs > 0 ? sliceOutputs.data() : nullptr;

        const auto blockStart = processContext.projectTimeSamples;
        const auto blockContinuousStart = processContext.continousTimeSamples;

        for (int32 offset = 0; offset < data.numSamples; offset += preparedBlockSize)
        {
            slice.numSamples = jmin ((int32) preparedBlockSize, data.numSamples - offset);

            auto* next = pointers.data();
            next = pointSliceBuses<FloatType> (data.inputs,  sliceInputs.data(),  numInputs,  offset, next);
            pointSliceBuses<FloatType> (data.outputs, sliceOutputs.data(), numOutputs, offset, next);

            processContext.projectTimeSamples = blockStart + offset;
            processContext.continousTimeSamples = blockContinuousStart + offset;
            processAudio<FloatType> (slice);
        }

        processContext.projectTimeSamples = blockStart;
        processContext.continousTimeSamples = blockContinuousStart;
    }

    static int countSliceChannels (const Vst::AudioBusBuffers* buses, int numBuses)
    {
        int channels = 0;

        for (int bus = 0; bus < numBuses; ++bus)
            channels += jmax (0, (int) buses[bus].numChannels);

        return channels;
    }

    template <typename FloatType>
    static FloatType** pointSliceBuses (Vst::AudioBusBuffers* from, Vst::AudioBusBuffers* to, int numBuses,
                                        int32 offset, FloatType** next)
    {
        for (int bus = 0; bus < numBuses; ++bus)
        {
            to[bus] = from[bus];
            auto** channels = getAudioBusPointer (detail::Tag<FloatType>{}, from[bus]);

            if (channels == nullptr)
                continue;

            for (int channel = 0; channel < jmax (0, (int) from[bus].numChannels); ++channel)
                next[channel] = channels[channel] != nullptr ? channels[channel] + offset : nullptr;

            getAudioBusPointer (detail::Tag<FloatType>{}, to[bus]) = next;
            next += jmax (0, (int) from[bus].numChannels);
        }

        return next;
    }

    template <typename FloatType>
    static void clearHostOutputs (Vst::ProcessData& data, int numOutputs)
    {
        if (data.numSamples <= 0)
            return;

        for (int bus = 0; bus < numOutputs; ++bus)
            if (auto** channels = getAudioBusPointer (detail::Tag<FloatType>{}, data.outputs[bus]))
                for (int channel = 0; channel < (int) data.outputs[bus].numChannels; ++channel)
                    if (channels[channel] != nullptr)
                        FloatVectorOperations::clear (channels[channel], (size_t) data.numSamples);
    }

    std::vector<float*>&  getSliceChannels (detail::Tag<float>)  { return sliceChannels32; }
    std::vector<double*>& getSliceChannels (detail::Tag<double>) { return sliceChannels64; }

    //==============================================================================
    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
]=])

quarn_juce_change(text ${wrapper} [=[
        bufferMapper.updateFromProcessor (p);
        bufferMapper.prepare (bufferSize);
    }
]=] [=[
        bufferMapper.updateFromProcessor (p);
        bufferMapper.prepare (bufferSize);

        // What an over-long block's slices need, shaped here rather than on the audio thread.
        preparedBlockSize = jmax (0, bufferSize);
        const auto countChannels = [&p] (bool isInput)
        {
            int channels = 0;

            for (int bus = 0; bus < p.getBusCount (isInput); ++bus)
                channels += p.getBus (isInput, bus)->getLastEnabledLayout().size();

            return channels;
        };
        const auto sliceChannels = (size_t) (countChannels (true) + countChannels (false));
        sliceInputs.resize ((size_t) p.getBusCount (true));
        sliceOutputs.resize ((size_t) p.getBusCount (false));
        sliceChannels32.resize (sliceChannels);
        sliceChannels64.resize (sliceChannels);
    }
]=])

quarn_juce_change(text ${wrapper} [=[
    MidiBuffer midiBuffer;
    ClientBufferMapper bufferMapper;
]=] [=[
    MidiBuffer midiBuffer;
    ClientBufferMapper bufferMapper;

    // The block size the wrapper's scratch channels hold, and the views of an over-long block's slices.
    int preparedBlockSize = 0;
    std::vector<Vst::AudioBusBuffers> sliceInputs, sliceOutputs;
    std::vector<float*> sliceChannels32;
    std::vector<double*> sliceChannels64;
]=])

quarn_juce_write_file(juce_audio_plugin_client ${wrapper} "${text}")

#===========================================================================================================
# The X11 windowing code.
set(xwindows native/x11/juce_linux_XWindowSystem.cpp)
quarn_juce_copy_module(juce_gui_basics ${xwindows} text)

# In a plug-in, the process's X error handler is the host's, and a GTK host ends the process on any error
# it did not trap itself. JUCE's X calls on windows that are not the module's, or that may be gone (an
# XQueryTree on the window that had the focus, from an XEmbed focus-out after the host's window went;
# the module's own window after the host's window took it along), raised such errors, and the host quit.
# While the module's display is open, an error handler of the module's stands in front of the host's:
# the module's own connection's errors stop there, every other connection's go on to the host's handler
# as before, and the host's handler is put back when the display closes.
quarn_juce_change(text ${xwindows} [=[
    static void removeXErrorHandlers()
]=] [=[
    // A plug-in's errors, kept from the host's handler (see filterModuleErrors).
    static ::Display* moduleDisplay = nullptr;
    static XErrorHandler hostErrorHandler = {};

    static int moduleErrorFilter (::Display* errorDisplay, XErrorEvent* event)
    {
        if (errorDisplay == moduleDisplay)
            return 0;

        return hostErrorHandler != nullptr ? hostErrorHandler (errorDisplay, event) : 0;
    }

    /*  In a plug-in the error handler is the host's, and a host may end the process on any error it did
        not trap (GTK does). The module's own connection's errors (a query on a window of the host's that
        has gone, a call on the module's window that the host's took along) stop in front of it; every
        other connection's reach the host's handler as before.
    */
    static void filterModuleErrors (::Display* display)
    {
        moduleDisplay = display;
        const auto previous = X11Symbols::getInstance()->xSetErrorHandler (moduleErrorFilter);

        if (previous != moduleErrorFilter)
            hostErrorHandler = previous;
    }

    static void stopFilteringModuleErrors()
    {
        const auto current = X11Symbols::getInstance()->xSetErrorHandler (hostErrorHandler);

        // A handler the host set after the module's stays.
        if (current != moduleErrorFilter)
            X11Symbols::getInstance()->xSetErrorHandler (current);

        moduleDisplay = nullptr;
        hostErrorHandler = {};
    }

    static void removeXErrorHandlers()
]=])

quarn_juce_change(text ${xwindows} [=[
    if (! initialiseXDisplay())
    {
        if (JUCEApplicationBase::isStandaloneApp())
            X11ErrorHandling::removeXErrorHandlers();

        X11Symbols::deleteInstance();
        xIsAvailable = false;
    }
}
]=] [=[
    if (! initialiseXDisplay())
    {
        if (JUCEApplicationBase::isStandaloneApp())
            X11ErrorHandling::removeXErrorHandlers();

        X11Symbols::deleteInstance();
        xIsAvailable = false;
    }
    else if (! JUCEApplicationBase::isStandaloneApp())
    {
        X11ErrorHandling::filterModuleErrors (display);
    }
}
]=])

quarn_juce_change(text ${xwindows} [=[
        destroyXDisplay();

        if (JUCEApplicationBase::isStandaloneApp())
            X11ErrorHandling::removeXErrorHandlers();
]=] [=[
        destroyXDisplay();

        if (JUCEApplicationBase::isStandaloneApp())
            X11ErrorHandling::removeXErrorHandlers();
        else
            X11ErrorHandling::stopFilteringModuleErrors();
]=])

quarn_juce_write_file(juce_gui_basics ${xwindows} "${text}")

#===========================================================================================================
# The targets build from the copies.
function(quarn_juce_sources_from_copy target module only_where_asked)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    set(chosen)
    foreach(source IN LISTS sources)
        string(REPLACE "${JUCE_MODULES_DIR}/${module}/" "${quarn_patched_juce_dir}/${module}/${module}/" copy
               "${source}")
        if(only_where_asked)
            list(APPEND chosen "$<IF:$<BOOL:$<TARGET_PROPERTY:QUARN_PATCHED_JUCE>>,${copy},${source}>")
        else()
            list(APPEND chosen "${copy}")
        endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${chosen}")
endfunction()

quarn_juce_sources_from_copy(juce_audio_plugin_client_VST3 juce_audio_plugin_client FALSE)
quarn_juce_sources_from_copy(juce_gui_basics juce_gui_basics TRUE)

# A target that builds from the copies finds their headers first.
function(quarn_use_patched_juce target)
    target_include_directories(${target} BEFORE PRIVATE
        ${quarn_patched_juce_dir}/juce_audio_plugin_client ${quarn_patched_juce_dir}/juce_gui_basics)
endfunction()
