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

constexpr mode_t folderMode = S_IRWXU;
constexpr QFile::Permissions fileMode = QFile::ReadOwner | QFile::WriteOwner;

QString systemError(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

// Makes each missing folder of the path with mode 0700 (less what the umask takes); why not, when
// one could not be made.
std::optional<QString> makeMissingFolders(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return std::nullopt;
    if (folder.exists())
        return QStringLiteral("%1 is not a folder").arg(path);
    if (std::optional<QString> failure = makeMissingFolders(folder.absolutePath()))
        return failure;
    if (::mkdir(QFile::encodeName(path).constData(), folderMode) == 0)
        return std::nullopt;
    const int code = errno;
    // Made by someone else meanwhile.
    if (QFileInfo(path).isDir())
        return std::nullopt;
    return QStringLiteral("the folder %1 could not be made: %2").arg(path, systemError(code));
}

// A folder that others share by design, as /tmp, is never taken over.
bool isSharedFolder(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & S_ISVTX) != 0;
}

// Takes away what others may do; what the owner may do is left as it is. Why not, when it could not.
std::optional<QString> keepToOwner(const QString &path, mode_t ownerMode)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::stat(name.constData(), &status) != 0 || ::chmod(name.constData(), status.st_mode & ownerMode) != 0)
        return systemError(errno);
    return std::nullopt;
}

// An unfinished copy is "<name>" + this + six random letters or digits: a name that no person
// gives a file, so that the clean-up at start never takes one of theirs.
const QString copyMark = QStringLiteral(".vendral-unfinished-");
constexpr int copySuffixLength = 6;
constexpr char copySuffixCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int maxLinkDepth = 128;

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

// Why the folder cannot hold private files; nothing once it is there, 0700 and not shared.
std::optional<QString> privateFolderFailure(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("no folder was named");
    if (std::optional<QString> failure = makeMissingFolders(QFileInfo(path).absoluteFilePath()))
        return failure;
    if (isSharedFolder(path))
        return QStringLiteral("the folder %1 is shared with other users").arg(path);
    if (const std::optional<QString> refused = keepToOwner(path, folderMode))
        return QStringLiteral("the folder %1 could not be made private: %2").arg(path, *refused);
    return std::nullopt;
}

} // namespace

namespace PrivateFiles {

bool makeFolder(const QString &path, QString *error)
{
    const std::optional<QString> failure = privateFolderFailure(path);
    if (failure && error)
        *error = *failure;
    return !failure;
}

void tightenFiles(const QString &folder)
{
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        keepToOwner(file.absoluteFilePath(), S_IRUSR | S_IWUSR);
}

bool write(const QString &path, const QByteArray &content, QString *error)
{
    if (!makeFolder(QFileInfo(path).absolutePath(), error))
        return false;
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
