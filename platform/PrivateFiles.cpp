#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions fileMode = QFile::ReadOwner | QFile::WriteOwner;

bool makeMissingFolders(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return true;
    if (folder.exists() || !makeMissingFolders(folder.absolutePath()))
        return false;
    return QDir().mkdir(folder.absoluteFilePath(), folderMode) || QFileInfo(path).isDir();
}

// A folder that others share by design, as /tmp, is never taken over.
bool isSharedFolder(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & S_ISVTX) != 0;
}

// Takes away what others may do; what the owner may do is left as it is.
bool keepToOwner(const QString &path, QFile::Permissions ownerMode)
{
    return QFile::setPermissions(path, QFile::permissions(path) & ownerMode);
}

// An unfinished copy is "<name>" + this + six random letters or digits: a name that no person
// gives a file, so that the clean-up at start never takes one of theirs.
const QString copyMark = QStringLiteral(".vendral-unfinished-");
constexpr int copySuffixLength = 6;
constexpr char copySuffixCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int maxLinkDepth = 128;

QString systemError(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

// Where a write lands: at the end of the symbolic links, which stay links; a loop of links is replaced.
QString writtenPath(const QString &path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < maxLinkDepth && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.absoluteFilePath();
}

QString unfinishedCopyPath(const QString &target)
{
    constexpr int choices = int(sizeof copySuffixCharacters) - 1;
    QString suffix;
    for (int i = 0; i < copySuffixLength; ++i)
        suffix.append(QLatin1Char(copySuffixCharacters[QRandomGenerator::global()->bounded(choices)]));
    return target + copyMark + suffix;
}

// The content is on the disk before the copy takes the file's place: a crash after the rename
// leaves the new content, never an empty file.
std::optional<QString> fill(QFile &copy, const QByteArray &content)
{
    if (!copy.setPermissions(fileMode) || copy.write(content) != content.size() || !copy.flush())
        return copy.errorString();
    if (::fdatasync(copy.handle()) != 0)
        return systemError(errno);
    copy.close();
    return std::nullopt;
}

std::optional<QString> moveOver(const QString &copy, const QString &target)
{
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0)
        return systemError(errno);
    return std::nullopt;
}

} // namespace

namespace PrivateFiles {

bool makeFolder(const QString &path)
{
    if (path.isEmpty() || !makeMissingFolders(QFileInfo(path).absoluteFilePath()) || isSharedFolder(path))
        return false;
    return keepToOwner(path, folderMode);
}

void tightenFiles(const QString &folder)
{
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        keepToOwner(file.absoluteFilePath(), fileMode);
}

bool write(const QString &path, const QByteArray &content, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeFolder(folder)) {
        *error = QStringLiteral("the folder %1 could not be made private").arg(folder);
        return false;
    }
    const QString target = writtenPath(path);
    if (const QFileInfo existing(target); existing.exists() && !existing.isWritable()) {
        *error = QStringLiteral("%1 is read-only").arg(target);
        return false;
    }
    // Created with the file's mode, of which the umask can only take; fill() gives the owner back
    // what it took.
    QFile copy(unfinishedCopyPath(target));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, fileMode)) {
        *error = copy.errorString();
        return false;
    }
    std::optional<QString> failure = fill(copy, content);
    if (!failure)
        failure = moveOver(copy.fileName(), target);
    if (!failure)
        return true;
    copy.remove();
    *error = *failure;
    return false;
}

void removeUnfinishedWrites(const QString &path)
{
    const QFileInfo target(writtenPath(path));
    const QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (unfinishedWriteOf(name) == target.fileName())
            QFile::remove(folder.filePath(name));
    }
}

std::optional<QString> unfinishedWriteOf(const QString &fileName)
{
    static const QRegularExpression copyName(
        QRegularExpression::anchoredPattern(
            QStringLiteral("(.+)") + QRegularExpression::escape(copyMark)
            + QStringLiteral("[%1]{%2}").arg(QLatin1String(copySuffixCharacters)).arg(copySuffixLength)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = copyName.match(fileName);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

} // namespace PrivateFiles
