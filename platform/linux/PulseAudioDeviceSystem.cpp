#include "platform/linux/PulseAudioDeviceSystem.h"
#include "platform/linux/PulseAudioSourceTransport.h"

#include <pulse/pulseaudio.h>

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using DeviceID = AudioDeviceSystem::DeviceID;
using Transport = AudioDeviceSystem::Transport;

// Sinks and sources are numbered apart by the server: the lowest bit of our id tells them apart.
DeviceID sinkID(uint32_t index)
{
    return index << 1;
}

DeviceID sourceID(uint32_t index)
{
    return (index << 1) | 1;
}

bool isSourceID(DeviceID id)
{
    return (id & 1) != 0;
}

uint32_t serverIndex(DeviceID id)
{
    return id >> 1;
}

// What the application needs of one sink or source. A source's transport may depend on other
// sources, so it is worked out when asked for.
struct PulseDevice
{
    DeviceID id = 0;
    QString name;
    QString description;
    bool isMonitor = false;
    uint32_t monitoredSink = PA_INVALID_INDEX;
    Transport sinkTransport = Transport::Other;
    PulseSource source;
    int channels = 0;
    pa_cvolume volume{};
};

PulseProperties propertiesFrom(const pa_proplist *list)
{
    PulseProperties properties;
    void *state = nullptr;
    while (const char *key = pa_proplist_iterate(list, &state)) {
        if (const char *value = pa_proplist_gets(list, key))
            properties.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return properties;
}

PulseDevice deviceFrom(const pa_sink_info &info)
{
    PulseDevice device;
    device.id = sinkID(info.index);
    device.name = QString::fromUtf8(info.name);
    device.description = QString::fromUtf8(info.description);
    device.sinkTransport = sinkTransport(propertiesFrom(info.proplist));
    device.channels = info.channel_map.channels;
    device.volume = info.volume;
    return device;
}

PulseDevice deviceFrom(const pa_source_info &info)
{
    PulseDevice device;
    device.id = sourceID(info.index);
    device.name = QString::fromUtf8(info.name);
    device.description = QString::fromUtf8(info.description);
    device.isMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    device.monitoredSink = info.monitor_of_sink;
    device.source = PulseSource{info.index, device.name, device.isMonitor, propertiesFrom(info.proplist)};
    device.channels = info.sample_spec.channels;
    return device;
}

PulseCaptureStream streamFrom(const pa_source_output_info &info)
{
    return PulseCaptureStream{info.source, propertiesFrom(info.proplist)};
}

struct ServerDefaults
{
    QString sink;
    QString source;
};

// The id of the device the server names `name`, when the defaults are known and it is listed.
std::optional<DeviceID> deviceNamed(const std::vector<PulseDevice> &devices, const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    const auto found = std::find_if(devices.cbegin(), devices.cend(),
                                    [&](const PulseDevice &device) { return device.name == *name; });
    return found == devices.cend() ? std::nullopt : std::optional(found->id);
}

float scalarFrom(pa_volume_t volume)
{
    return std::clamp(float(volume) / float(PA_VOLUME_NORM), 0.0f, 1.0f);
}

pa_volume_t volumeFrom(float scalar)
{
    return pa_volume_t(std::lround(double(std::clamp(scalar, 0.0f, 1.0f)) * PA_VOLUME_NORM));
}

} // namespace

// One libpulse context on its own threaded main loop. Every request waits for its answer with
// the loop's lock held, as libpulse asks of threaded loops.
class PulseAudioDeviceSystem::Connection
{
public:
    explicit Connection(std::function<void(Property)> announce)
        : m_announce(std::move(announce))
    {
    }

    ~Connection() { close(); }

    bool isReady()
    {
        if (!m_context)
            return false;
        pa_threaded_mainloop_lock(m_loop);
        const bool ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
        pa_threaded_mainloop_unlock(m_loop);
        return ready;
    }

    // Connects anew unless connected, and subscribes to the server's events once watching;
    // false when the server cannot be reached.
    bool ensureReady()
    {
        if (!isReady()) {
            close();
            if (!open())
                return false;
        }
        if (m_watching && !m_subscribed)
            m_subscribed = subscribe();
        return true;
    }

    std::optional<ServerDefaults> defaults()
    {
        std::optional<ServerDefaults> result;
        auto callback = [](pa_context *, const pa_server_info *info, void *data) {
            auto *self = static_cast<Request<std::optional<ServerDefaults>> *>(data);
            if (info)
                self->result = ServerDefaults{QString::fromUtf8(info->default_sink_name),
                                              QString::fromUtf8(info->default_source_name)};
            pa_threaded_mainloop_signal(self->loop, 0);
        };
        return run<std::optional<ServerDefaults>>(
            [&](void *data) { return pa_context_get_server_info(m_context, callback, data); });
    }

    std::vector<PulseDevice> sinks()
    {
        return run<std::vector<PulseDevice>>(
            [&](void *data) { return pa_context_get_sink_info_list(m_context, &Connection::collect<pa_sink_info>, data); });
    }

    std::vector<PulseDevice> sources()
    {
        return run<std::vector<PulseDevice>>(
            [&](void *data) { return pa_context_get_source_info_list(m_context, &Connection::collect<pa_source_info>, data); });
    }

    std::vector<PulseCaptureStream> captureStreams()
    {
        return run<std::vector<PulseCaptureStream>>(
            [&](void *data) { return pa_context_get_source_output_info_list(m_context, &Connection::collectStream, data); });
    }

    std::optional<PulseDevice> device(DeviceID id)
    {
        std::vector<PulseDevice> found;
        if (isSourceID(id)) {
            found = run<std::vector<PulseDevice>>([&](void *data) {
                return pa_context_get_source_info_by_index(m_context, serverIndex(id), &Connection::collect<pa_source_info>,
                                                           data);
            });
        } else {
            found = run<std::vector<PulseDevice>>([&](void *data) {
                return pa_context_get_sink_info_by_index(m_context, serverIndex(id), &Connection::collect<pa_sink_info>, data);
            });
        }
        return found.empty() ? std::nullopt : std::optional(found.front());
    }

    bool setSinkVolume(DeviceID id, const pa_cvolume &volume)
    {
        auto callback = [](pa_context *, int success, void *data) {
            auto *self = static_cast<Request<bool> *>(data);
            self->result = success != 0;
            pa_threaded_mainloop_signal(self->loop, 0);
        };
        return run<bool>(
            [&](void *data) { return pa_context_set_sink_volume_by_index(m_context, serverIndex(id), &volume, callback, data); });
    }

    // Watches the server from now on, also across reconnections.
    bool watch()
    {
        m_watching = true;
        return ensureReady() && m_subscribed;
    }

private:
    template<typename Result>
    struct Request
    {
        pa_threaded_mainloop *loop;
        Result result{};
    };

    template<typename Info>
    static void collect(pa_context *, const Info *info, int endOfList, void *data)
    {
        auto *self = static_cast<Request<std::vector<PulseDevice>> *>(data);
        if (endOfList != 0) {
            pa_threaded_mainloop_signal(self->loop, 0);
            return;
        }
        self->result.push_back(deviceFrom(*info));
    }

    static void collectStream(pa_context *, const pa_source_output_info *info, int endOfList, void *data)
    {
        auto *self = static_cast<Request<std::vector<PulseCaptureStream>> *>(data);
        if (endOfList != 0) {
            pa_threaded_mainloop_signal(self->loop, 0);
            return;
        }
        self->result.push_back(streamFrom(*info));
    }

    // Starts an operation with the request as its user data and waits until it is done (or the
    // connection failed under it).
    template<typename Result>
    Result run(const std::function<pa_operation *(void *)> &start)
    {
        Request<Result> request{m_loop};
        if (!m_context)
            return request.result;
        pa_threaded_mainloop_lock(m_loop);
        if (pa_operation *operation = start(&request)) {
            while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
                pa_threaded_mainloop_wait(m_loop);
            pa_operation_unref(operation);
        }
        pa_threaded_mainloop_unlock(m_loop);
        return request.result;
    }

    bool open()
    {
        m_loop = pa_threaded_mainloop_new();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Vendral");
        pa_context_set_state_callback(m_context, &Connection::stateChanged, this);
        pa_threaded_mainloop_lock(m_loop);
        bool ready = pa_threaded_mainloop_start(m_loop) == 0
            && pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0;
        while (ready) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY)
                break;
            if (!PA_CONTEXT_IS_GOOD(state))
                ready = false;
            else
                pa_threaded_mainloop_wait(m_loop);
        }
        pa_threaded_mainloop_unlock(m_loop);
        if (!ready)
            close();
        return ready;
    }

    void close()
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_stop(m_loop);
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_free(m_loop);
        m_context = nullptr;
        m_loop = nullptr;
        m_subscribed = false;
    }

    bool subscribe()
    {
        m_lastDefaults = defaults().value_or(ServerDefaults{});
        pa_threaded_mainloop_lock(m_loop);
        pa_context_set_subscribe_callback(m_context, &Connection::serverEvent, this);
        pa_threaded_mainloop_unlock(m_loop);
        auto callback = [](pa_context *, int success, void *data) {
            auto *self = static_cast<Request<bool> *>(data);
            self->result = success != 0;
            pa_threaded_mainloop_signal(self->loop, 0);
        };
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                                 | PA_SUBSCRIPTION_MASK_SERVER);
        return run<bool>([&](void *data) { return pa_context_subscribe(m_context, mask, callback, data); });
    }

    static void stateChanged(pa_context *, void *data)
    {
        pa_threaded_mainloop_signal(static_cast<Connection *>(data)->m_loop, 0);
    }

    // On libpulse's thread. Devices coming and going change the list; a change of the server
    // may move a default, which is checked by asking for the defaults.
    static void serverEvent(pa_context *context, pa_subscription_event_type_t event, uint32_t, void *data)
    {
        auto *self = static_cast<Connection *>(data);
        const unsigned facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const unsigned type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            if (pa_operation *operation = pa_context_get_server_info(context, &Connection::defaultsChanged, self))
                pa_operation_unref(operation);
            return;
        }
        if (type == PA_SUBSCRIPTION_EVENT_NEW || type == PA_SUBSCRIPTION_EVENT_REMOVE)
            self->m_announce(Property::DeviceList);
    }

    static void defaultsChanged(pa_context *, const pa_server_info *info, void *data)
    {
        auto *self = static_cast<Connection *>(data);
        if (!info)
            return;
        const ServerDefaults now{QString::fromUtf8(info->default_sink_name), QString::fromUtf8(info->default_source_name)};
        // The loopback device follows the default sink, so a new default sink changes the list.
        if (now.sink != self->m_lastDefaults.sink)
            self->m_announce(Property::DeviceList);
        if (now.source != self->m_lastDefaults.source)
            self->m_announce(Property::DefaultInputDevice);
        self->m_lastDefaults = now;
    }

    const std::function<void(Property)> m_announce;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_watching = false;
    bool m_subscribed = false;     // on the present connection
    ServerDefaults m_lastDefaults; // touched on libpulse's thread once watching
};

PulseAudioDeviceSystem::PulseAudioDeviceSystem(QObject *parent)
    : AudioDeviceSystem(parent)
    , m_connection(std::make_unique<Connection>([this](Property property) { announce(property); }))
{
}

PulseAudioDeviceSystem::~PulseAudioDeviceSystem() = default;

void PulseAudioDeviceSystem::announce(Property property)
{
    QMetaObject::invokeMethod(
        this, [this, property] { notifyChanged(property); }, Qt::QueuedConnection);
}

bool PulseAudioDeviceSystem::watchChanges()
{
    const std::lock_guard lock(m_mutex);
    return m_connection->watch();
}

std::optional<QList<AudioDeviceSystem::DeviceID>> PulseAudioDeviceSystem::deviceList()
{
    const std::lock_guard lock(m_mutex);
    if (!m_connection->ensureReady())
        return std::nullopt;
    const std::optional<ServerDefaults> defaults = m_connection->defaults();
    const std::vector<PulseDevice> sinks = m_connection->sinks();
    QList<DeviceID> ids;
    const std::optional<DeviceID> defaultSink = deviceNamed(sinks, defaults ? std::optional(defaults->sink) : std::nullopt);
    for (const PulseDevice &source : m_connection->sources()) {
        if (!source.isMonitor || (defaultSink && source.monitoredSink == serverIndex(*defaultSink)))
            ids.append(source.id);
    }
    for (const PulseDevice &sink : sinks)
        ids.append(sink.id);
    return ids;
}

std::optional<AudioDeviceSystem::DeviceID> PulseAudioDeviceSystem::defaultInputDevice()
{
    const std::lock_guard lock(m_mutex);
    if (!m_connection->ensureReady())
        return std::nullopt;
    const std::optional<ServerDefaults> defaults = m_connection->defaults();
    return deviceNamed(m_connection->sources(), defaults ? std::optional(defaults->source) : std::nullopt);
}

std::optional<AudioDeviceSystem::DeviceID> PulseAudioDeviceSystem::defaultOutputDevice()
{
    const std::lock_guard lock(m_mutex);
    if (!m_connection->ensureReady())
        return std::nullopt;
    const std::optional<ServerDefaults> defaults = m_connection->defaults();
    return deviceNamed(m_connection->sinks(), defaults ? std::optional(defaults->sink) : std::nullopt);
}

std::optional<QString> PulseAudioDeviceSystem::deviceName(DeviceID id)
{
    const std::lock_guard lock(m_mutex);
    if (!m_connection->ensureReady())
        return std::nullopt;
    const std::optional<PulseDevice> device = m_connection->device(id);
    if (!device)
        return std::nullopt;
    if (device->isMonitor) {
        const std::optional<ServerDefaults> defaults = m_connection->defaults();
        const std::optional<PulseDevice> sink = m_connection->device(sinkID(device->monitoredSink));
        if (defaults && sink && sink->name == defaults->sink)
            return systemAudioLoopbackName;
    }
    return device->description;
}

std::optional<QString> PulseAudioDeviceSystem::deviceUID(DeviceID id)
{
    const std::lock_guard lock(m_mutex);
    if (!m_connection->ensureReady())
        return std::nullopt;
    const std::optional<PulseDevice> device = m_connection->device(id);
    return device ? std::optional(device->name) : std::nullopt;
}

std::optional<AudioDeviceSystem::Transport> PulseAudioDeviceSystem::transport(DeviceID id)
{
    const std::lock_guard lock(m_mutex);
    if (!m_connection->ensureReady())
        return std::nullopt;
    const std::optional<PulseDevice> device = m_connection->device(id);
    if (!device)
        return std::nullopt;
    if (!isSourceID(id))
        return device->sinkTransport;
    if (!transportDependsOnChain(device->source))
        return sourceTransport(device->source, {}, {});
    std::vector<PulseSource> sources;
    for (const PulseDevice &each : m_connection->sources())
        sources.push_back(each.source);
    return sourceTransport(device->source, sources, m_connection->captureStreams());
}

std::optional<QList<int>> PulseAudioDeviceSystem::inputStreamChannels(DeviceID id)
{
    const std::lock_guard lock(m_mutex);
    if (!m_connection->ensureReady())
        return std::nullopt;
    const std::optional<PulseDevice> device = m_connection->device(id);
    if (!device)
        return std::nullopt;
    return isSourceID(id) ? QList<int>{device->channels} : QList<int>{};
}

std::optional<float> PulseAudioDeviceSystem::outputVolume(DeviceID id, int element)
{
    const std::lock_guard lock(m_mutex);
    if (isSourceID(id) || !m_connection->ensureReady())
        return std::nullopt;
    const std::optional<PulseDevice> device = m_connection->device(id);
    if (!device || element < mainElement || element > device->volume.channels)
        return std::nullopt;
    return scalarFrom(element == mainElement ? pa_cvolume_max(&device->volume) : device->volume.values[element - 1]);
}

bool PulseAudioDeviceSystem::setOutputVolume(DeviceID id, int element, float volume)
{
    const std::lock_guard lock(m_mutex);
    if (isSourceID(id) || !m_connection->ensureReady())
        return false;
    const std::optional<PulseDevice> device = m_connection->device(id);
    if (!device || element < mainElement || element > device->volume.channels)
        return false;
    pa_cvolume levels = device->volume;
    const pa_volume_t target = volumeFrom(volume);
    if (element != mainElement)
        levels.values[element - 1] = target;
    else if (pa_cvolume_max(&levels) > PA_VOLUME_MUTED)
        pa_cvolume_scale(&levels, target); // keeps the balance between the channels
    else
        pa_cvolume_set(&levels, levels.channels, target);
    return m_connection->setSinkVolume(id, levels);
}

#include "moc_PulseAudioDeviceSystem.cpp"
