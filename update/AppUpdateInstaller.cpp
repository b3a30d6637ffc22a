#include "update/AppUpdateInstaller.h"

#include "update/AppUpdateInstallError.h"
#include "update/TarballExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isUsableVersion(const QString &version)
{
    // Anchored at both ends of the whole text: "$" alone would let a final line break through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z][0-9A-Za-z.+_-]{0,63}")));
    return pattern.match(version).hasMatch() && !version.contains(QStringLiteral(".."))
        && version != AppUpdateInstaller::currentLinkName;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The unpacked tree must hold the program as a real, executable file.
void checkTree(const QString &tree)
{
    const QString program = tree + QLatin1Char('/') + AppUpdateInstaller::programPath;
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(program).constData(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) == 0)
        throw AppUpdateInstallError(QStringLiteral("the release holds no program at ") + AppUpdateInstaller::programPath);
}

} // namespace

AppUpdateInstaller::AppUpdateInstaller(QString installRoot)
    : m_root(QDir(installRoot).absolutePath())
{
}

QString AppUpdateInstaller::defaultInstallRoot()
{
    return QDir::homePath() + QStringLiteral("/.local/opt/vendral");
}

QString AppUpdateInstaller::currentProgram() const
{
    return m_root + QLatin1Char('/') + currentLinkName + QLatin1Char('/') + programPath;
}

QString AppUpdateInstaller::install(const QString &tarballPath, const QString &version,
                                    const TarballExtractor::Progress &progress) const
{
    m_logger.info(QStringLiteral("准备安装更新: ") + tarballPath + QStringLiteral(", 目标=") + m_root);
    try {
        if (!isUsableVersion(version))
            throw AppUpdateInstallError(QStringLiteral("the release's version cannot name a folder: ") + version);
        if (!QDir().mkpath(m_root))
            throw AppUpdateInstallError(QStringLiteral("cannot make the install folder ") + m_root);
        // Made with mode 0700, and removed with whatever is left in it.
        QTemporaryDir staging(m_root + QStringLiteral("/.staging-XXXXXX"));
        if (!staging.isValid())
            throw AppUpdateInstallError(QStringLiteral("cannot make a private folder in ") + m_root + QStringLiteral(": ")
                                        + staging.errorString());
        const QString unpacked = staging.filePath(QStringLiteral("tree"));
        if (::mkdir(QFile::encodeName(unpacked).constData(), 0755) != 0)
            throw AppUpdateInstallError(QStringLiteral("cannot unpack in ") + staging.path() + QStringLiteral(": ")
                                        + systemError());
        TarballExtractor::extract(tarballPath, unpacked, progress);
        checkTree(unpacked);

        const QString treeName = freeTreeName(version);
        const QString tree = m_root + QLatin1Char('/') + treeName;
        if (::rename(QFile::encodeName(unpacked).constData(), QFile::encodeName(tree).constData()) != 0)
            throw AppUpdateInstallError(QStringLiteral("cannot move the new version into place: ") + systemError());
        try {
            switchCurrent(treeName);
        } catch (const AppUpdateInstallError &) {
            removeTree(treeName);
            throw;
        }
        m_logger.info(QStringLiteral("已切换到新版本: ") + tree);
        return tree;
    } catch (const AppUpdateInstallError &error) {
        m_logger.error(QStringLiteral("安装失败: ") + error.localizedDescription());
        throw;
    }
}

QString AppUpdateInstaller::treeOf(const QString &program) const
{
    const QString canonical = QFileInfo(program).canonicalFilePath();
    const QString root = QFileInfo(m_root).canonicalFilePath();
    if (canonical.isEmpty() || root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return {};
    const QString tree = canonical.mid(root.size() + 1).section(QLatin1Char('/'), 0, 0);
    return tree == currentLinkName ? QString() : tree;
}

QString AppUpdateInstaller::launchPath(const QString &runningProgram) const
{
    return treeOf(runningProgram).isEmpty() ? runningProgram : currentProgram();
}

void AppUpdateInstaller::removeOldTrees(const QString &runningProgram) const
{
    const QString running = treeOf(runningProgram);
    if (running.isEmpty())
        return;
    const QString current = QFileInfo(QFileInfo(m_root + QLatin1Char('/') + currentLinkName).canonicalFilePath()).fileName();
    const QDir root(m_root);
    for (const QFileInfo &entry :
         root.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        if (name == running || name == current || name == currentLinkName)
            continue;
        if (entry.isSymLink() || !entry.isDir()) {
            // The link a switch did not get to rename over "current".
            if (name == QStringLiteral(".") + currentLinkName + QStringLiteral(".new"))
                QFile::remove(entry.filePath());
            continue;
        }
        m_logger.info(QStringLiteral("删除旧版本: ") + entry.filePath());
        removeTree(name);
    }
}

QString AppUpdateInstaller::freeTreeName(const QString &version) const
{
    QString name = version;
    while (QFileInfo::exists(m_root + QLatin1Char('/') + name) || QFileInfo(m_root + QLatin1Char('/') + name).isSymLink())
        name = version + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8);
    return name;
}

void AppUpdateInstaller::switchCurrent(const QString &treeName) const
{
    const QByteArray link = QFile::encodeName(m_root + QLatin1Char('/') + currentLinkName);
    const QByteArray pending = QFile::encodeName(m_root + QStringLiteral("/.") + currentLinkName + QStringLiteral(".new"));
    ::unlink(pending.constData());
    if (::symlink(QFile::encodeName(treeName).constData(), pending.constData()) != 0)
        throw AppUpdateInstallError(QStringLiteral("cannot make the new link: ") + systemError());
    // rename() replaces the old link in one step: "current" always names a whole version.
    if (::rename(pending.constData(), link.constData()) != 0) {
        const QString reason = systemError();
        ::unlink(pending.constData());
        throw AppUpdateInstallError(QStringLiteral("cannot switch to the new version: ") + reason);
    }
}

void AppUpdateInstaller::removeTree(const QString &treeName) const
{
    QDir tree(m_root + QLatin1Char('/') + treeName);
    if (!tree.removeRecursively())
        m_logger.error(QStringLiteral("未能删除旧版本: ") + tree.path());
}
