#include "tests/support/PulseAudioServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

PulseAudioServer::PulseAudioServer(TestEnvironment &environment)
    : m_runtime(environment.root() + QStringLiteral("/runtime"))
{
    QDir().mkpath(m_runtime);
    QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.setVariable("XDG_RUNTIME_DIR", m_runtime.toLocal8Bit());
    environment.setVariable("PULSE_SERVER", QByteArray());
    qunsetenv("PULSE_SERVER");
    m_started = run(QStringLiteral("pulseaudio"),
                    {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                     QStringLiteral("--load=module-native-protocol-unix"),
                     QStringLiteral("--load=module-null-sink sink_name=virt"), QStringLiteral("--load=module-always-sink")})
        && pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"), QStringLiteral("master=virt.monitor"),
                  QStringLiteral("source_name=virtmic"), QStringLiteral("source_properties=device.description=VirtualMic")})
        && pactl({QStringLiteral("set-default-source"), QStringLiteral("virtmic")});
}

PulseAudioServer::~PulseAudioServer()
{
    QFile pidFile(m_runtime + QStringLiteral("/pulse/pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        run(QStringLiteral("kill"), {QString::fromLatin1(pidFile.readAll().trimmed())});
}

bool PulseAudioServer::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

bool PulseAudioServer::pactl(const QStringList &arguments)
{
    return run(QStringLiteral("pactl"), arguments);
}

int PulseAudioServer::captureStreamCount(qint64 processID)
{
    const std::optional<QString> streams = listed({QStringLiteral("source-outputs")});
    return streams ? int(streams->count(QStringLiteral("application.process.id = \"%1\"").arg(processID))) : -1;
}

int PulseAudioServer::playbackStreamCount()
{
    const std::optional<QString> streams = listed({QStringLiteral("short"), QStringLiteral("sink-inputs")});
    return streams ? int(streams->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) : -1;
}

std::optional<QString> PulseAudioServer::listed(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), QStringList{QStringLiteral("list")} + arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool PulseAudioServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
