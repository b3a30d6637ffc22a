#pragma once

#include <pulse/pulseaudio.h>

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// The capture backend's connection to the sound server: one libpulse context on a threaded main
// loop of its own (the audio thread of every stream made on it), with the server's sources and
// its default input kept up to date from the server's events. Connecting and every later update
// run on the audio thread; a caller waits only when the connection is not made yet, or the server
// went away and is connected anew.
//
// The loop's lock guards everything here; streams take it (through Lock) around their own calls
// into libpulse.
class PulseAudioCaptureServer
{
public:
    struct Source
    {
        QString name;
        QString description;

        friend bool operator==(const Source &, const Source &) = default;
    };

    // `changed` is called on the audio thread, with the lock held, when a source came or went or
    // the default input changed.
    explicit PulseAudioCaptureServer(std::function<void()> changed);
    ~PulseAudioCaptureServer();
    PulseAudioCaptureServer(const PulseAudioCaptureServer &) = delete;
    PulseAudioCaptureServer &operator=(const PulseAudioCaptureServer &) = delete;

    // Holds the loop's lock while it lives.
    class Lock
    {
    public:
        explicit Lock(PulseAudioCaptureServer &server);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    // From now on nobody hears of changes.
    void forgetListener();
    // The source named `name`, or the default input without a name; nothing when there is none or
    // the server cannot be reached.
    std::optional<Source> source(const std::optional<QString> &name);
    // Whether the server lists a source of that name (without waiting for the connection).
    bool hasSource(const QString &name);

    // With the lock held: the connected context, or nothing while there is no connection.
    pa_context *readyContext() const;

private:
    void connect();
    void disconnect();
    // With the lock held: waits until the sources are known or the connection failed, at most
    // `limit`; whether they are known.
    bool waitUntilKnown(std::chrono::milliseconds limit);
    void refreshSources();
    void refreshDefaults();
    void announceChange();

    static void contextStateChanged(pa_context *context, void *data);
    static void serverEvent(pa_context *context, pa_subscription_event_type_t event, uint32_t index, void *data);
    static void sourcesArrived(pa_context *context, const pa_source_info *info, int endOfList, void *data);
    static void defaultsArrived(pa_context *context, const pa_server_info *info, void *data);

    std::function<void()> m_changed;
    pa_threaded_mainloop *m_loop = nullptr;
    bool m_loopRunning = false;
    pa_context *m_context = nullptr;
    std::vector<Source> m_sources;
    std::vector<Source> m_arrivingSources;
    QString m_defaultSource;
    bool m_sourcesKnown = false;
    bool m_defaultsKnown = false;
};
