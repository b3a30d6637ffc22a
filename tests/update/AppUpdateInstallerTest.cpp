#include "update/AppUpdateInstaller.h"
#include "tests/update/ReleaseFixture.h"
#include "update/AppUpdateInstallError.h"
#include "update/TarballExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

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
    // The old tree stays (the program still runs from it until it restarts), and nothing of the
    // private folder is left.
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("1.0.0"), QStringLiteral("1.1.0"), QStringLiteral("current")}));
}

// The start after an update, from the new tree, removes the old one and what an interrupted
// install left; a program that runs from elsewhere (a build folder) leaves the root alone.
TEST_F(AppUpdateInstallerTest, TheNextStartRemovesTheTreesNoLongerInUse)
{
    const AppUpdateInstaller installer(root());
    const QString old = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("1.0.0"))),
                                          QStringLiteral("1.0.0"));
    const QString running = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("1.1.0"))),
                                              QStringLiteral("1.1.0"));
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/.staging-abc123/tree/bin")));
    const QString leftLink = root() + QStringLiteral("/.current.new");
    ASSERT_TRUE(QFile::link(QStringLiteral("1.0.0"), leftLink));

    installer.removeOldTrees(scratch.filePath(QStringLiteral("build/app/vendral")));
    EXPECT_TRUE(QFileInfo::exists(old));

    // Run from the old tree (through its own path, not "current"): the old one is the running one
    // and stays, as does the one "current" names.
    installer.removeOldTrees(old + QStringLiteral("/bin/vendral"));
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(running));

    installer.removeOldTrees(installer.currentProgram());
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("1.1.0"), QStringLiteral("current")}));
    EXPECT_EQ(currentTarget(), running);
}

// Launch at login goes through "current" for an installed program, so that an update keeps it.
TEST_F(AppUpdateInstallerTest, TheLaunchPathOfAnInstalledProgramIsTheCurrentLink)
{
    const AppUpdateInstaller installer(root());
    const QString tree = installer.install(writeTarball(releasefixture::programTarball(QStringLiteral("1.0.0"))),
                                           QStringLiteral("1.0.0"));
    EXPECT_EQ(installer.launchPath(tree + QStringLiteral("/bin/vendral")), installer.currentProgram());
    EXPECT_EQ(installer.launchPath(installer.currentProgram()), installer.currentProgram());
    const QString elsewhere = scratch.filePath(QStringLiteral("vendral"));
    EXPECT_EQ(installer.launchPath(elsewhere), elsewhere);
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
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/bin/vendral")));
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
        {"a version with a final line break", releasefixture::programTarball(QStringLiteral("1")), QStringLiteral("1.0.0\n")},
        {"a file bigger than a release can be",
         TarballWriter()
             .file(QStringLiteral("bin/vendral"), program, true)
             .claimedFile(QStringLiteral("bomb"), (qint64(1) << 30) + 1)
             .gzipped()},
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

// The limits are checked from each entry's header, before its content is written: past them
// nothing more is written. Small limits here, so that the test writes little.
TEST_F(AppUpdateInstallerTest, UnpackingStopsAtItsLimitsOfSizeAndEntries)
{
    QTemporaryDir destination;
    const QString tarball = writeTarball(TarballWriter()
                                             .file(QStringLiteral("a"), QByteArray(100, 'a'))
                                             .file(QStringLiteral("b"), QByteArray(100, 'b'))
                                             .file(QStringLiteral("c"), QByteArray(100, 'c'))
                                             .gzipped());
    EXPECT_THROW(TarballExtractor::extract(tarball, destination.path(), {}, {250, 100}), AppUpdateInstallError);
    EXPECT_EQ(contents(destination.path()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    QTemporaryDir second;
    EXPECT_THROW(TarballExtractor::extract(tarball, second.path(), {}, {1000, 2}), AppUpdateInstallError);
    EXPECT_EQ(contents(second.path()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    QTemporaryDir third;
    QList<double> told;
    TarballExtractor::extract(tarball, third.path(), [&told](double fraction) {
        told.append(fraction);
        return true;
    });
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));

    // A progress that says stop ends the unpacking as refused.
    QTemporaryDir fourth;
    EXPECT_THROW(TarballExtractor::extract(tarball, fourth.path(), [](double) { return false; }), AppUpdateInstallError);
}
