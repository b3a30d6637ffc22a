#include "update/AppUpdateInstaller.h"
#include "tests/update/ReleaseFixture.h"
#include "update/AppUpdateInstallError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using releasefixture::TarballWriter;

// Installs into a temporary home: each test's tarballs are written beside it, and everything
// that may be written is under `home`.
class AppUpdateInstallerTest : public ::testing::Test
{
protected:
    QString writeTarball(const QByteArray &gzipped)
    {
        const QString path = scratch.filePath(QStringLiteral("release-%1.tar.gz").arg(++tarballs));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gzipped);
        return path;
    }

    QString root() const { return home.filePath(QStringLiteral(".local/opt/vendral")); }
    QString currentTarget() const { return QFileInfo(root() + QStringLiteral("/current")).symLinkTarget(); }

    // Every path under the folder, relative to it.
    static QStringList contents(const QString &folder)
    {
        QStringList paths;
        QDir dir(folder);
        for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            paths.append(entry.fileName());
            if (entry.isDir() && !entry.isSymLink()) {
                for (const QString &inner : contents(entry.filePath()))
                    paths.append(entry.fileName() + QLatin1Char('/') + inner);
            }
        }
        return paths;
    }

    QTemporaryDir home;
    QTemporaryDir scratch;
    int tarballs = 0;
};

TEST_F(AppUpdateInstallerTest, AReleaseInstallsBesideTheOldOneAndCurrentSwitchesToIt)
{
    const AppUpdateInstaller installer(root());
    const QString first = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("1.0.0"))),
                                            QStringLiteral("1.0.0"));
    EXPECT_EQ(first, root() + QStringLiteral("/1.0.0"));
    EXPECT_EQ(currentTarget(), first);

    const QString second = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("1.1.0"))),
                                             QStringLiteral("1.1.0"));
    EXPECT_EQ(currentTarget(), second);
    // The program runs from the switched link, with its library link unpacked as a link.
    QProcess program;
    program.start(installer.currentProgram(), {});
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.readAllStandardOutput().trimmed(), "1.1.0");
    EXPECT_EQ(QFileInfo(second + QStringLiteral("/lib/libOrvNetwork.so")).symLinkTarget(),
              second + QStringLiteral("/lib/libOrvNetwork.so.0"));
    // The old tree is gone after the switch, and nothing of the private folder is left.
    EXPECT_EQ(contents(root()),
              (QStringList{QStringLiteral("1.1.0"), QStringLiteral("1.1.0/bin"), QStringLiteral("1.1.0/bin/vendral"),
                           QStringLiteral("1.1.0/lib"), QStringLiteral("1.1.0/lib/libOrvNetwork.so"),
                           QStringLiteral("1.1.0/lib/libOrvNetwork.so.0"), QStringLiteral("current")}));
    EXPECT_EQ(QFileInfo(root() + QStringLiteral("/.staging")).exists(), false);
}

TEST_F(AppUpdateInstallerTest, ReinstallingTheRunningVersionKeepsItsTreeUntilTheSwitch)
{
    const AppUpdateInstaller installer(root());
    const QString running = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("2.0.0"))),
                                              QStringLiteral("2.0.0"));
    const QString again = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("2.0.0"))),
                                            QStringLiteral("2.0.0"));
    EXPECT_NE(again, running);
    EXPECT_EQ(currentTarget(), again);
    EXPECT_FALSE(QFileInfo::exists(running));
}

// Each of these is refused, "current" and the installed tree stay as they were, and nothing is
// written outside the install root (the victim folder beside it stays empty).
TEST_F(AppUpdateInstallerTest, DamagedOrHostileReleasesAreRefusedAndTheRunningVersionStays)
{
    const AppUpdateInstaller installer(root());
    const QString installed = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("1.0.0"))),
                                                QStringLiteral("1.0.0"));
    const QString victim = home.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(victim));
    const QByteArray program = "#!/bin/sh\n";
    struct Case
    {
        const char *name;
        QByteArray tarball;
        QString version = QStringLiteral("9.9.9");
    };
    const Case cases[] = {
        {"a parent component",
         TarballWriter()
             .file(QStringLiteral("bin/vendral"), program, true)
             .file(QStringLiteral("../../../victim/x"), "x")
             .gzipped()},
        {"an absolute path",
         TarballWriter().file(QStringLiteral("bin/vendral"), program, true).file(victim + QStringLiteral("/x"), "x").gzipped()},
        {"a link out of the tree",
         TarballWriter()
             .file(QStringLiteral("bin/vendral"), program, true)
             .link(QStringLiteral("out"), QStringLiteral("../../../victim"))
             .gzipped()},
        {"an absolute link",
         TarballWriter().file(QStringLiteral("bin/vendral"), program, true).link(QStringLiteral("out"), victim).gzipped()},
        {"a write through a link",
         TarballWriter()
             .link(QStringLiteral("bin"), QStringLiteral("lib"))
             .file(QStringLiteral("bin/vendral"), program, true)
             .gzipped()},
        {"a hard link",
         TarballWriter()
             .file(QStringLiteral("bin/vendral"), program, true)
             .hardLink(QStringLiteral("copy"), QStringLiteral("bin/vendral"))
             .gzipped()},
        {"a second entry for one file",
         TarballWriter()
             .link(QStringLiteral("x"), QStringLiteral("bin"))
             .file(QStringLiteral("bin/vendral"), program, true)
             .file(QStringLiteral("x"), "y")
             .gzipped()},
        {"no program", TarballWriter().file(QStringLiteral("bin/other"), program, true).gzipped()},
        {"a program that is not executable", TarballWriter().file(QStringLiteral("bin/vendral"), program).gzipped()},
        {"a cut archive", releasefixture::programTarball(QStringLiteral("9.9.9")).left(40)},
        {"no archive at all", "<html>Internal Server Error</html>"},
        {"a version that names another folder", releasefixture::programTarball(QStringLiteral("1")), QStringLiteral("../victim")},
        {"a version that is the link's name", releasefixture::programTarball(QStringLiteral("1")), QStringLiteral("current")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(installer.install(writeTarball(c.tarball), c.version), AppUpdateInstallError);
        EXPECT_EQ(currentTarget(), installed);
        EXPECT_EQ(contents(root()),
                  (QStringList{QStringLiteral("1.0.0"), QStringLiteral("1.0.0/bin"), QStringLiteral("1.0.0/bin/vendral"),
                               QStringLiteral("1.0.0/lib"), QStringLiteral("1.0.0/lib/libOrvNetwork.so"),
                               QStringLiteral("1.0.0/lib/libOrvNetwork.so.0"), QStringLiteral("current")}));
        EXPECT_TRUE(contents(victim).isEmpty());
    }
}

// The install root cannot be written to (made immutable, since the tests may run as root, for
// whom permissions are no obstacle): the install fails and the old version stays in use.
TEST_F(AppUpdateInstallerTest, AnUnwritableInstallFolderFailsAndLeavesTheOldVersion)
{
    const AppUpdateInstaller installer(root());
    const QString installed = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("1.0.0"))),
                                                QStringLiteral("1.0.0"));
    const QString tarball = writeTarball(releasefixture::programTarball(QStringLiteral("1.1.0")));
    const bool immutable = ::geteuid() == 0 ? QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), root()}) == 0
                                            : QFile::setPermissions(root(), QFile::ReadOwner | QFile::ExeOwner);
    if (!immutable)
        GTEST_SKIP() << "this file system cannot make the folder unwritable";
    EXPECT_THROW(installer.install(tarball, QStringLiteral("1.1.0")), AppUpdateInstallError);
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), root()});
    else
        QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(currentTarget(), installed);
    EXPECT_TRUE(QFileInfo(installer.currentProgram()).isExecutable());
}
