#pragma once

#include "tests/support/TestEnvironment.h"

#include <QString>
#include <QStringList>

#include <optional>

// A private PulseAudio server for one test, as the testing recipe makes it: a null output "virt"
// and the virtual microphone "virtmic" ("VirtualMic", remapped from the output's monitor) as the
// default input. The test's environment points XDG_RUNTIME_DIR at a folder of its own, so the
// server is the only one the test's clients find. Stopped when destroyed.
class PulseAudioServer
{
public:
    explicit PulseAudioServer(TestEnvironment &environment);
    ~PulseAudioServer();
    PulseAudioServer(const PulseAudioServer &) = delete;
    PulseAudioServer &operator=(const PulseAudioServer &) = delete;

    // Whether pulseaudio is installed (scripts/setup installs it).
    static bool installed();
    // Whether the server runs with its devices.
    bool started() const { return m_started; }

    // Runs pactl against the server; whether it succeeded.
    static bool pactl(const QStringList &arguments);
    // The streams that the process records from the server's sources, and all those playing into
    // its outputs; -1 when pactl fails.
    static int captureStreamCount(qint64 processID);
    static int playbackStreamCount();

private:
    static bool run(const QString &program, const QStringList &arguments);
    // What `pactl list <arguments>` prints; none when it fails.
    static std::optional<QString> listed(const QStringList &arguments);

    QString m_runtime;
    bool m_started = false;
};
