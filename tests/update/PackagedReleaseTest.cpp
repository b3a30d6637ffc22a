#include "services/AppConfiguration.h"
#include "services/ReleasePublicKey.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/TestEnvironment.h"
#include "update/AppUpdateDownloader.h"
#include "update/AppUpdateInstaller.h"
#include "update/AppVersionService.h"
#include "update/VersionUpdateController.h"

#include "core/DebugTracer.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

// A release of this very build, made by the packaging script and signed with the key the
// program trusts by default, goes the whole way: the dev service publishes it, the controller of
// a program running as 1.0.0 finds it, downloads and verifies it and installs it into a temporary
// home, and the installed program starts from "current".
class PackagedReleaseTest : public RequestLayerTest
{
protected:
    QProcessEnvironment homeEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        return environment;
    }

    TestEnvironment environment;
    UserDefaults defaults{environment.root() + QStringLiteral("/defaults.json")};
    KeychainService keychain{environment.keychain(), QStringLiteral("test")};
    SettingsStore settings{defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; }};
    DebugTracer tracer{QStringLiteral("device"), RodaLogger(QStringLiteral("trace"))};
    QTemporaryDir home;
    QTemporaryDir release;
    QTemporaryDir scratch;
};

TEST_F(PackagedReleaseTest, AReleaseOfThisBuildInstallsAndStarts)
{
    QProcess packaging;
    packaging.setProcessEnvironment(homeEnvironment());
    packaging.setProcessChannelMode(QProcess::MergedChannels);
    packaging.start(QStringLiteral(VENDRAL_SOURCE_DIR "/scripts/package-release"),
                    {QStringLiteral("--build-dir"), QStringLiteral(VENDRAL_BUILD_DIR), QStringLiteral("--version"),
                     QStringLiteral("9.9.9"), QStringLiteral("--build"), QStringLiteral("1"), QStringLiteral("--out"),
                     release.path(), QStringLiteral("--force")});
    ASSERT_TRUE(packaging.waitForFinished(testsupport::waitLimitMs));
    ASSERT_EQ(packaging.exitCode(), 0) << packaging.readAll().toStdString();
    QString error;
    ASSERT_TRUE(service().state().releases().loadFolder(release.path(), QStringLiteral("stable"), &error)) << error.toStdString();

    environment.setVariable("PELLIN_APP_VERSION", "1.0.0");
    const AppUpdateInstaller installer(home.filePath(QStringLiteral(".local/opt/vendral")));
    VersionUpdateController controller(
        std::make_shared<AppVersionService>(), settings, defaults, analytics, tracer,
        std::make_unique<AppUpdateDownloader>(
            scratch.path(), ReleasePublicKey::fromText(QString::fromLatin1(AppConfiguration::devServiceUpdatePublicKey))),
        [&](const QString &tarball, const AppReleaseInfo &found, const TarballExtractor::Progress &progress) {
            installer.install(tarball, found.version, progress);
            return installer.currentProgram();
        });
    ASSERT_TRUE(testsupport::runTask(controller.runCheck(VersionUpdateController::Trigger::Startup, true, false, true)));
    ASSERT_TRUE(controller.isPresentedReleaseForced());
    controller.confirmPresentedPrompt();
    ASSERT_TRUE(testsupport::waitFor([&] {
        return controller.updateState().kind == VersionUpdateState::Kind::Installed
            || controller.updateState().kind == VersionUpdateState::Kind::Failed;
    }));
    ASSERT_EQ(controller.updateState().kind, VersionUpdateState::Kind::Installed) << controller.updateState().text.toStdString();
    EXPECT_EQ(QFileInfo(installer.installRoot() + QStringLiteral("/current")).symLinkTarget(),
              installer.installRoot() + QStringLiteral("/9.9.9"));

    // The installed program starts, shows its window (the sign-in gate: nobody is signed in
    // there) and quits on a signal like any other.
    QTemporaryDir runtime;
    QProcessEnvironment programEnvironment = homeEnvironment();
    programEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    programEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    programEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    programEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    programEnvironment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral(".local/state")));
    programEnvironment.insert(QStringLiteral("VENDRAL_PLATFORM"), QStringLiteral("fake"));
    programEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programEnvironment.insert(QStringLiteral("VENDRAL_SERVICE_URL"), service().baseUrl().toString());
    // The window's line is a debug line.
    programEnvironment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.kesto.agent.delegate.debug=true"));
    QProcess program;
    program.setProcessEnvironment(programEnvironment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    QObject::connect(&program, &QProcess::readyReadStandardOutput, [&] { output += program.readAllStandardOutput(); });
    program.start(installer.currentProgram(), {});
    ASSERT_TRUE(program.waitForStarted(testsupport::waitLimitMs));
    const bool shown = testsupport::waitFor(
        [&] { return output.contains("showSettingsWindow") || program.state() == QProcess::NotRunning; });
    ASSERT_TRUE(shown && program.state() == QProcess::Running) << output.toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(testsupport::waitLimitMs));
    output += program.readAllStandardOutput();
    EXPECT_TRUE(output.contains("quitting")) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}
