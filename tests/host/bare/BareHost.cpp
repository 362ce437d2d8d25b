/*
 * Loads the plug-in module once per process and wraps its component, audio processor and optional
 * edit controller in Instance, so tests can drive them through raw VST 3 calls. factory() builds
 * the single Module on first use. Each Instance then takes the module's first audio-effect class,
 * initialises it with the shared HostApplication, queries the processor from it and, when asked,
 * creates and connects the controller. State moves through MemoryStream, a vector-backed IBStream
 * that lives for one call. RecordingHandler counts the restartComponent calls it receives once a
 * test sets it on the controller.
 */
#include "BareHost.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace barehost
{

using namespace Steinberg;

// Stays empty unless loading failed. Only Module's constructor sets it, so it holds the reason
// from the first and only load attempt.
std::string loadError;

namespace
{

/** The bytes of a state in memory, as hosts hand them over: a stream that knows its size. */
class MemoryStream : public IBStream, public ISizeableStream
{
public:
    MemoryStream() = default;
    // Reading starts at position 0 over a copy of the given bytes.
    explicit MemoryStream (const std::vector<char>& bytes) : data (bytes) {}

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Clamps to what is left. With 10 bytes and position 6, a request for 8 gives 4. A
        // negative request, or a position at the end, gives 0, and the call still returns
        // kResultOk with that short count.
        const auto count = std::max<int64> (0, std::min<int64> (numBytes, (int64) data.size() - position));
        std::memcpy (buffer, data.data() + position, (size_t) count);
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;

        // Grows the vector to fit the write, so getState's stream needs no size up front. A write
        // inside the data overwrites it in place.
        if ((size_t) (position + numBytes) > data.size())
            data.resize ((size_t) (position + numBytes));

        std::memcpy (data.data() + position, buffer, (size_t) numBytes);
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end. The result is clamped into the
        // data: with 100 bytes, seeking -10 from the end gives 90, and +20 from there gives 100,
        // not 110.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) data.size();
        position = std::clamp<int64> (base + pos, 0, (int64) data.size());

        if (result != nullptr)
            *result = position;

        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;

        return kResultTrue;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) data.size();
        return kResultTrue;
    }

    tresult PLUGIN_API setStreamSize (int64 size) override
    {
        // Resizing leaves the position where it was; growth is zero-filled.
        data.resize ((size_t) size);
        return kResultTrue;
    }

    // Each interface is handed out through its own base, so the pointer matches the interface
    // asked for. FUnknown is answered with the IBStream base.
    tresult PLUGIN_API queryInterface (const TUID queriedIid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queriedIid, IBStream::iid)
            || FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid))
        {
            *obj = static_cast<IBStream*> (this);
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (queriedIid, ISizeableStream::iid))
        {
            *obj = static_cast<ISizeableStream*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    // The stream lives on the host's stack for the length of one call.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // Public so that getState can return the bytes the plug-in wrote.
    std::vector<char> data;

private:
    // Seek keeps it within 0..data.size(); read and write advance it by the bytes moved.
    int64 position = 0;
};

/** The host's side of IHostApplication: a name, and no objects made for the plug-in. */
class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char text[] = "Quarn bare host";
        // All 128 units are zeroed first, so copying the text without its terminating null still
        // leaves the name terminated. Each char widens into one unit of the String128.
        std::fill (name, name + 128, 0);
        std::copy (std::begin (text), std::end (text) - 1, name);
        return kResultOk;
    }

    // The host makes no objects for the plug-in: the out pointer is cleared and kResultFalse
    // returned.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    tresult PLUGIN_API queryInterface (const TUID queriedIid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queriedIid, Vst::IHostApplication::iid)
            || FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    // Not reference-counted: the one instance below is a namespace-scope object.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// Shared by every Instance as the context passed to initialize on the component and on the
// controller.
HostApplication hostApplication;

struct Module
{
    Module()
    {
        // The library path is derived from the bundle path. For .../Plug.vst3 the name is
        // Plug.vst3; dropping its last five characters gives
        // .../Plug.vst3/Contents/x86_64-linux/Plug.so. With no slash in the path, the whole path
        // is taken as the name.
        const std::string bundle = QUARN_PLUGIN_BUNDLE;
        const auto name = bundle.substr (bundle.find_last_of ('/') + 1);
        const auto library = bundle + "/Contents/x86_64-linux/" + name.substr (0, name.size() - 5) + ".so";

        // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than
        // mid-test. RTLD_LOCAL keeps the module's symbols from resolving other libraries'
        // references.
        handle = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            loadError = "cannot load " + library + ": " + dlerror();
            return;
        }

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = IPluginFactory* (*) ();
        auto entry = reinterpret_cast<EntryFunction> (dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (handle, "GetPluginFactory"));

        // ModuleEntry must return true before the factory is fetched. On any failure pluginFactory
        // stays null, and factory() passes that on.
        if (entry == nullptr || getFactory == nullptr || ! entry (handle))
        {
            loadError = "the module does not start";
            return;
        }

        pluginFactory = getFactory();
    }

    // The module stays loaded for the process, as hosts keep it while any of its instances may live.
    void* handle = nullptr;
    IPluginFactory* pluginFactory = nullptr;
};

/** The class ID of the module's first class of the category. */
bool findClass (IPluginFactory& pluginFactory, const char* category, TUID cid)
{
    // Classes whose info cannot be read are skipped, and the first category match wins. With no
    // match, cid is left as it was and the result is false.
    for (int32 i = 0; i < pluginFactory.countClasses(); ++i)
    {
        PClassInfo info{};

        if (pluginFactory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0)
        {
            std::memcpy (cid, info.cid, sizeof (TUID));
            return true;
        }
    }

    return false;
}

template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    // The caller owns the reference that a successful queryInterface adds; Instance's destructor
    // releases the processor and both connection points obtained this way. A null object gives
    // null without any call.
    void* result = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;

    return static_cast<Interface*> (result);
}

} // namespace

IPluginFactory* factory()
{
    // Built on the first call under the language's thread-safe static initialisation. A failed
    // load is not retried, so every later call also returns null.
    static Module module;
    return module.pluginFactory;
}

//==============================================================================
Instance::Instance (bool withController)
{
    // Each early return leaves the instance invalid. With no factory or no matching class,
    // component stays null. If initialize fails, the processor is never queried, so isValid is
    // false, yet the destructor still terminates and releases the component.
    auto* pluginFactory = factory();

    if (pluginFactory == nullptr)
        return;

    TUID cid{};

    if (! findClass (*pluginFactory, kVstAudioEffectClass, cid))
        return;

    void* object = nullptr;

    if (pluginFactory->createInstance (cid, Vst::IComponent::iid, &object) != kResultOk)
        return;

    component = static_cast<Vst::IComponent*> (object);

    if (component->initialize (&hostApplication) != kResultOk)
        return;

    processor = queryFrom<Vst::IAudioProcessor> (component);

    if (withController)
        connect();
}

void Instance::connect()
{
    TUID controllerId{};

    // The controller class is the one the component names, made by the same factory. The result of
    // its initialize is not checked.
    if (component->getControllerClassId (controllerId) != kResultOk)
        return;

    void* object = nullptr;

    if (factory()->createInstance (controllerId, Vst::IEditController::iid, &object) != kResultOk)
        return;

    controller = static_cast<Vst::IEditController*> (object);
    controller->initialize (&hostApplication);

    componentPoint = queryFrom<Vst::IConnectionPoint> (component);
    controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);

    // The two sides are connected to each other only when both expose IConnectionPoint. The
    // destructor disconnects them under the same condition.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
}

Instance::~Instance()
{
    // Tear-down reverses set-up. Processing stops first, then the pair is disconnected. The
    // controller drops its component handler before it terminates, so it keeps no pointer to the
    // test's handler. The component is terminated last.
    if (active)
        deactivate();

    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }

    if (componentPoint != nullptr)
        componentPoint->release();

    if (controllerPoint != nullptr)
        controllerPoint->release();

    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
        controller->release();
    }

    if (processor != nullptr)
        processor->release();

    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
}

tresult Instance::setupProcessing (int maxSamplesPerBlock)
{
    // Offline mode, 32-bit samples, the given maximum block size and 48 kHz. isValid() must be
    // true, since processor is dereferenced.
    Vst::ProcessSetup setup{ Vst::kOffline, Vst::kSample32, maxSamplesPerBlock, 48000.0 };
    return processor->setupProcessing (setup);
}

void Instance::activateBuses()
{
    // Turns on only the first audio input bus and the first audio output bus; the result of each
    // call is ignored.
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
}

void Instance::activate()
{
    activateBuses();
    // setActive comes before setProcessing; deactivate undoes them in reverse order.
    component->setActive (true);
    processor->setProcessing (true);
    active = true;
}

void Instance::deactivate()
{
    processor->setProcessing (false);
    component->setActive (false);
    active = false;
}

tresult Instance::process (std::vector<float>& left, std::vector<float>& right, int numSamples)
{
    // Input and output share one channel array, so the plug-in processes in place and the vectors
    // end up holding the result. Each vector must hold at least numSamples samples.
    float* channels[] = { left.data(), right.data() };
    Vst::AudioBusBuffers input{}, output{};
    input.numChannels = output.numChannels = 2;
    input.channelBuffers32 = output.channelBuffers32 = channels;

    // Zero-initialised, so the call carries no parameter changes, no events and no process
    // context.
    Vst::ProcessData data{};
    data.processMode = Vst::kOffline;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    return processor->process (data);
}

std::vector<char> Instance::getState()
{
    MemoryStream stream;
    // The result is not checked: a failing getState yields whatever bytes the plug-in wrote,
    // possibly none.
    component->getState (&stream);
    return stream.data;
}

tresult Instance::setState (const std::vector<char>& bytes)
{
    MemoryStream stream (bytes);
    return component->setState (&stream);
}

tresult Instance::setComponentState (const std::vector<char>& bytes)
{
    MemoryStream stream (bytes);
    // Needs an instance built with a controller. The controller reads the component's bytes from
    // position 0 of its own stream.
    return controller->setComponentState (&stream);
}

//==============================================================================
tresult RecordingHandler::restartComponent (int32 flags)
{
    // Every call counts, from any thread. flagsSeen gathers the union of all flags, so tests check
    // for bits rather than the last value.
    ++restarts;
    flagsSeen.fetch_or (flags);

    // A restart counts as inside a state call only when it comes on stateCallThread while
    // inStateCall is set. One from another thread during that time does not count.
    if (inStateCall && std::this_thread::get_id() == stateCallThread)
        ++restartsInsideStateCalls;

    return kResultOk;
}

tresult RecordingHandler::queryInterface (const TUID queriedIid, void** obj)
{
    // Answers IComponentHandler and FUnknown with the same pointer, since the class has a single
    // base.
    if (FUnknownPrivate::iidEqual (queriedIid, Vst::IComponentHandler::iid)
        || FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid))
    {
        *obj = this;
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

} // namespace barehost
