#include "platform/linux/LinuxPermissionProbe.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A private PulseAudio server with one virtual microphone, as the recipe for tests describes.
class VirtualMicrophone
{
public:
    explicit VirtualMicrophone(TestEnvironment &environment)
        : m_runtime(environment.root() + QStringLiteral("/runtime"))
    {
        QDir().mkpath(m_runtime);
        QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.setVariable("XDG_RUNTIME_DIR", m_runtime.toLocal8Bit());
        environment.setVariable("PULSE_SERVER", QByteArray());
        qunsetenv("PULSE_SERVER");
        m_started = QProcess::execute(QStringLiteral("pulseaudio"),
                                      {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                                       QStringLiteral("-n"), QStringLiteral("--load=module-native-protocol-unix"),
                                       QStringLiteral("--load=module-null-sink sink_name=virt"),
                                       QStringLiteral("--load=module-always-sink")})
                == 0
            && QProcess::execute(QStringLiteral("pactl"),
                                 {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                                  QStringLiteral("master=virt.monitor"), QStringLiteral("source_name=virtmic"),
                                  QStringLiteral("source_properties=device.description=VirtualMic")})
                == 0
            && QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("virtmic")}) == 0;
    }

    ~VirtualMicrophone()
    {
        QFile pidFile(m_runtime + QStringLiteral("/pulse/pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            QProcess::execute(QStringLiteral("kill"), {QString::fromLatin1(pidFile.readAll().trimmed())});
    }

    bool started() const { return m_started; }

private:
    QString m_runtime;
    bool m_started = false;
};

} // namespace

TEST(MicrophoneAuthorizationTest, AnInputDeviceThatOpensIsAuthorized)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        GTEST_SKIP() << "needs pulseaudio (scripts/setup installs it)";
    TestEnvironment environment;
    VirtualMicrophone microphone(environment);
    ASSERT_TRUE(microphone.started());
    EXPECT_EQ(LinuxPermissionProbe().microphoneAuthorization(), PermissionProbe::MicrophoneAuthorization::Authorized);
}

TEST(MicrophoneAuthorizationTest, WithoutAnyInputDeviceNothingIsDecided)
{
    TestEnvironment environment;
    environment.setVariable("XDG_RUNTIME_DIR", environment.root().toLocal8Bit()); // no sound server there
    environment.setVariable("PULSE_SERVER", "unix:" + environment.root().toLocal8Bit() + "/none");
    EXPECT_EQ(LinuxPermissionProbe().microphoneAuthorization(), PermissionProbe::MicrophoneAuthorization::NotDetermined);
}
