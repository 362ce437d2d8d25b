#pragma once

// A host of the project's own that speaks to the built module through the VST 3 SDK's interfaces alone,
// with no JUCE on this side: it can make the calls, in the orders and sizes, that JUCE's hosting never
// makes.

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace barehost
{

/** A plug-in instance made from the module: its component and audio processor, initialised, and (when
    asked for) its edit controller, connected to the component as hosts connect them. */
class Instance
{
public:
    explicit Instance (bool withController = false);
    ~Instance();

    bool isValid() const { return component != nullptr && processor != nullptr; }

    /** setupProcessing for 32-bit stereo at 48 kHz. Offline, so that the frame sees no pauses of the
        wall clock between blocks; the result of the call. */
    Steinberg::tresult setupProcessing (int maxSamplesPerBlock);

    /** Activates the main buses, then the component and the processing, as hosts do. */
    void activate();
    void activateBuses();
    void deactivate();

    /** One process call over two channels of `numSamples` samples, in place in `left` and `right`. */
    Steinberg::tresult process (std::vector<float>& left, std::vector<float>& right, int numSamples);

    /** IComponent::getState into bytes. */
    std::vector<char> getState();
    /** IComponent::setState from bytes; its result. */
    Steinberg::tresult setState (const std::vector<char>& bytes);
    /** IEditController::setComponentState from bytes; its result. */
    Steinberg::tresult setComponentState (const std::vector<char>& bytes);

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

private:
    void connect();
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    bool active = false;
};

/** The module's IPluginFactory, loaded once for the process; null (with the reason in `loadError`) when the
    bundle cannot be loaded. */
Steinberg::IPluginFactory* factory();
extern std::string loadError;

/** A component handler that counts the restarts it is asked for, and those asked for on the host's thread
    while it was inside one of its own state calls (`inStateCall`, set by the test around them on
    `stateCallThread`): there a host whose restartComponent takes a lock its state calls hold would hang. */
class RecordingHandler : public Steinberg::Vst::IComponentHandler
{
public:
    std::atomic<bool> inStateCall{ false };
    std::thread::id stateCallThread = std::this_thread::get_id();
    std::atomic<int> restarts{ 0 }, restartsInsideStateCalls{ 0 };
    std::atomic<Steinberg::int32> flagsSeen{ 0 };

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace barehost
