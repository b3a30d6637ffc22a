#include "platform/linux/PulseAudioCaptureServer.h"

#include <pulse/rtclock.h>

#include <algorithm>

namespace {

// How long a caller waits for a connection being made before it takes the server as gone.
constexpr std::chrono::milliseconds connectionLimit{2000};

struct Wait
{
    pa_threaded_mainloop *loop;
    bool timedOut = false;
};

void waitTimedOut(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data)
{
    auto *wait = static_cast<Wait *>(data);
    wait->timedOut = true;
    pa_threaded_mainloop_signal(wait->loop, 0);
}

} // namespace

PulseAudioCaptureServer::PulseAudioCaptureServer(std::function<void()> changed)
    : m_changed(std::move(changed))
    , m_loop(pa_threaded_mainloop_new())
{
    pa_threaded_mainloop_set_name(m_loop, "audio capture");
    m_loopRunning = pa_threaded_mainloop_start(m_loop) == 0;
    if (!m_loopRunning)
        return;
    Lock lock(*this);
    connect();
}

PulseAudioCaptureServer::~PulseAudioCaptureServer()
{
    {
        Lock lock(*this);
        disconnect();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

PulseAudioCaptureServer::Lock::Lock(PulseAudioCaptureServer &server)
    : m_loop(server.m_loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseAudioCaptureServer::Lock::~Lock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseAudioCaptureServer::forgetListener()
{
    Lock lock(*this);
    m_changed = nullptr;
}

std::optional<PulseAudioCaptureServer::Source> PulseAudioCaptureServer::source(const std::optional<QString> &name)
{
    if (!m_loopRunning)
        return std::nullopt;
    Lock lock(*this);
    if (!m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        disconnect();
        connect();
    }
    if (!waitUntilKnown(connectionLimit))
        return std::nullopt;
    const QString wanted = name.value_or(m_defaultSource);
    const auto found = std::find_if(m_sources.cbegin(), m_sources.cend(),
                                    [&](const Source &each) { return each.name == wanted; });
    return found == m_sources.cend() ? std::nullopt : std::optional(*found);
}

bool PulseAudioCaptureServer::hasSource(const QString &name)
{
    Lock lock(*this);
    return readyContext()
        && std::any_of(m_sources.cbegin(), m_sources.cend(), [&](const Source &each) { return each.name == name; });
}

pa_context *PulseAudioCaptureServer::readyContext() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY ? m_context : nullptr;
}

void PulseAudioCaptureServer::connect()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Vendral");
    pa_context_set_state_callback(m_context, &PulseAudioCaptureServer::contextStateChanged, this);
    pa_context_set_subscribe_callback(m_context, &PulseAudioCaptureServer::serverEvent, this);
    pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseAudioCaptureServer::disconnect()
{
    m_sourcesKnown = false;
    m_defaultsKnown = false;
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    // Streams made on this context keep it alive until they go.
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool PulseAudioCaptureServer::waitUntilKnown(std::chrono::milliseconds limit)
{
    if (m_sourcesKnown && m_defaultsKnown)
        return true;
    Wait wait{m_loop};
    const auto microseconds = pa_usec_t(std::chrono::duration_cast<std::chrono::microseconds>(limit).count());
    pa_time_event *timer = pa_context_rttime_new(m_context, pa_rtclock_now() + microseconds, &waitTimedOut, &wait);
    while (!(m_sourcesKnown && m_defaultsKnown) && !wait.timedOut && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        pa_threaded_mainloop_wait(m_loop);
    pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
    return m_sourcesKnown && m_defaultsKnown;
}

void PulseAudioCaptureServer::contextStateChanged(pa_context *context, void *data)
{
    auto *self = static_cast<PulseAudioCaptureServer *>(data);
    if (pa_context_get_state(context) == PA_CONTEXT_READY) {
        if (pa_operation *operation = pa_context_subscribe(
                context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr))
            pa_operation_unref(operation);
        self->refreshSources();
        self->refreshDefaults();
    }
    pa_threaded_mainloop_signal(self->m_loop, 0);
}

void PulseAudioCaptureServer::serverEvent(pa_context *, pa_subscription_event_type_t event, uint32_t, void *data)
{
    auto *self = static_cast<PulseAudioCaptureServer *>(data);
    const unsigned facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
        self->refreshDefaults();
    else if (type == PA_SUBSCRIPTION_EVENT_NEW || type == PA_SUBSCRIPTION_EVENT_REMOVE)
        self->refreshSources();
}

void PulseAudioCaptureServer::refreshSources()
{
    if (pa_operation *operation = pa_context_get_source_info_list(m_context, &PulseAudioCaptureServer::sourcesArrived, this))
        pa_operation_unref(operation);
}

void PulseAudioCaptureServer::refreshDefaults()
{
    if (pa_operation *operation = pa_context_get_server_info(m_context, &PulseAudioCaptureServer::defaultsArrived, this))
        pa_operation_unref(operation);
}

void PulseAudioCaptureServer::sourcesArrived(pa_context *, const pa_source_info *info, int endOfList, void *data)
{
    auto *self = static_cast<PulseAudioCaptureServer *>(data);
    if (endOfList == 0) {
        self->m_arrivingSources.push_back(Source{QString::fromUtf8(info->name), QString::fromUtf8(info->description)});
        return;
    }
    const bool changed = self->m_sourcesKnown && self->m_arrivingSources != self->m_sources;
    self->m_sources = std::exchange(self->m_arrivingSources, {});
    self->m_sourcesKnown = endOfList > 0;
    if (changed)
        self->announceChange();
    pa_threaded_mainloop_signal(self->m_loop, 0);
}

void PulseAudioCaptureServer::defaultsArrived(pa_context *, const pa_server_info *info, void *data)
{
    auto *self = static_cast<PulseAudioCaptureServer *>(data);
    const QString source = info ? QString::fromUtf8(info->default_source_name) : QString();
    const bool changed = self->m_defaultsKnown && source != self->m_defaultSource;
    self->m_defaultSource = source;
    self->m_defaultsKnown = info != nullptr;
    if (changed)
        self->announceChange();
    pa_threaded_mainloop_signal(self->m_loop, 0);
}

void PulseAudioCaptureServer::announceChange()
{
    if (m_changed)
        m_changed();
}
