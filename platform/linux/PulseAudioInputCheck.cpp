#include "platform/linux/PulseAudioInputCheck.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>

#include <functional>
#include <memory>

namespace {

using InputAuthorization = PermissionProbe::MicrophoneAuthorization;
using CheckClock = std::chrono::steady_clock;

// One conversation with the server on a main loop of the caller's thread.
class InputServerConversation
{
public:
    explicit InputServerConversation(CheckClock::time_point deadline)
        : m_deadline(deadline)
        , m_loop(pa_mainloop_new())
        , m_context(pa_context_new(pa_mainloop_get_api(m_loop), "Vendral permission check"))
    {
    }
    ~InputServerConversation()
    {
        if (m_stream) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_mainloop_free(m_loop);
    }
    InputServerConversation(const InputServerConversation &) = delete;
    InputServerConversation &operator=(const InputServerConversation &) = delete;

    bool connect()
    {
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        runUntil([this] {
            return pa_context_get_state(m_context) != PA_CONTEXT_CONNECTING
                && pa_context_get_state(m_context) != PA_CONTEXT_AUTHORIZING
                && pa_context_get_state(m_context) != PA_CONTEXT_SETTING_NAME;
        });
        return pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    // The name of the default input; empty when the server has none.
    QByteArray defaultSource()
    {
        Answer<QByteArray> answer;
        const auto arrived = [](pa_context *, const pa_server_info *info, void *data) {
            auto *answer = static_cast<Answer<QByteArray> *>(data);
            answer->value = info && info->default_source_name ? QByteArray(info->default_source_name) : QByteArray();
            answer->arrived = true;
        };
        await(pa_context_get_server_info(m_context, arrived, &answer), answer);
        return answer.value;
    }

    bool sourceExists(const QByteArray &name)
    {
        Answer<bool> answer;
        const auto arrived = [](pa_context *, const pa_source_info *info, int endOfList, void *data) {
            auto *answer = static_cast<Answer<bool> *>(data);
            answer->value = answer->value || (info && !endOfList);
            answer->arrived = answer->arrived || endOfList != 0;
        };
        await(pa_context_get_source_info_by_name(m_context, name.constData(), arrived, &answer), answer);
        return answer.value;
    }

    // Opens a paused record stream on the source; whether the server let it open.
    bool opens(const QByteArray &source)
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
        m_stream = pa_stream_new(m_context, "permission check", &spec, nullptr);
        if (!m_stream || pa_stream_connect_record(m_stream, source.constData(), nullptr, PA_STREAM_START_CORKED) < 0)
            return false;
        runUntil([this] { return pa_stream_get_state(m_stream) != PA_STREAM_CREATING; });
        return pa_stream_get_state(m_stream) == PA_STREAM_READY;
    }

private:
    template<typename T>
    struct Answer
    {
        T value{};
        bool arrived = false;
    };

    template<typename T>
    void await(pa_operation *operation, const Answer<T> &answer)
    {
        if (!operation)
            return;
        runUntil([&] { return answer.arrived || pa_context_get_state(m_context) != PA_CONTEXT_READY; });
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }

    // Runs the loop until `done` or the deadline.
    void runUntil(const std::function<bool()> &done)
    {
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(m_deadline - CheckClock::now());
            if (left.count() <= 0 || pa_mainloop_prepare(m_loop, int(left.count())) < 0 || pa_mainloop_poll(m_loop) < 0
                || pa_mainloop_dispatch(m_loop) < 0)
                return;
        }
    }

    CheckClock::time_point m_deadline;
    pa_mainloop *m_loop;
    pa_context *m_context;
    pa_stream *m_stream = nullptr;
};

} // namespace

PermissionProbe::MicrophoneAuthorization checkPulseAudioInput(std::chrono::milliseconds limit)
{
    InputServerConversation server(CheckClock::now() + limit);
    if (!server.connect())
        return InputAuthorization::NotDetermined;
    const QByteArray source = server.defaultSource();
    if (source.isEmpty() || !server.sourceExists(source))
        return InputAuthorization::NotDetermined;
    return server.opens(source) ? InputAuthorization::Authorized : InputAuthorization::Denied;
}
