#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <sys/stat.h>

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
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(fileMode) && file.write(content) == content.size()
        && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

void removeUnfinishedWrites(const QString &path)
{
    const QFileInfo target(path);
    const QRegularExpression copyName(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (copyName.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

} // namespace PrivateFiles
