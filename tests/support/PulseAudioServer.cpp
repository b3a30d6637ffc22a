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

int PulseAudioServer::captureStreamCount()
{
    return listedCount(QStringLiteral("source-outputs"));
}

int PulseAudioServer::playbackStreamCount()
{
    return listedCount(QStringLiteral("sink-inputs"));
}

int PulseAudioServer::listedCount(const QString &what)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), what});
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return int(QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

bool PulseAudioServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
