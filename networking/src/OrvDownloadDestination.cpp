#include "orv/OrvDownloadDestination.h"

#include "orv/OrvNetworkError.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace {

// A relative name must stay inside its folder: no absolute path, no ".." component.
void checkStaysInside(const QString &fileName)
{
    const bool absolute = fileName.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(fileName);
    const bool climbs = fileName.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (absolute || climbs) {
        throw OrvNetworkError::requestFailed(std::make_exception_ptr(
            async::Error(QStringLiteral("OrvDownloadDestination"), 1,
                         QStringLiteral("The download file name \"%1\" leaves its destination folder").arg(fileName))));
    }
}

QUrl inFolder(QStandardPaths::StandardLocation location, const QString &fileName)
{
    checkStaysInside(fileName);
    return QUrl::fromLocalFile(QDir(QStandardPaths::writableLocation(location)).filePath(fileName));
}

} // namespace

OrvDownloadDestination::OrvDownloadDestination(Kind kind, QString fileName, QUrl customURL)
    : m_kind(kind)
    , m_fileName(std::move(fileName))
    , m_customURL(std::move(customURL))
{
}

OrvDownloadDestination OrvDownloadDestination::document(const QString &fileName)
{
    return {Kind::Document, fileName, {}};
}

OrvDownloadDestination OrvDownloadDestination::caches(const QString &fileName)
{
    return {Kind::Caches, fileName, {}};
}

OrvDownloadDestination OrvDownloadDestination::custom(const QUrl &fileURL)
{
    return {Kind::Custom, {}, fileURL};
}

OrvDownloadDestination OrvDownloadDestination::temporary()
{
    return {Kind::Temporary, {}, {}};
}

OrvDownloadDestination OrvDownloadDestination::image(const QString &fileName)
{
    return document(QStringLiteral("images/") + fileName);
}

OrvDownloadDestination OrvDownloadDestination::video(const QString &fileName)
{
    return document(QStringLiteral("videos/") + fileName);
}

OrvDownloadDestination OrvDownloadDestination::audio(const QString &fileName)
{
    return document(QStringLiteral("audios/") + fileName);
}

QUrl OrvDownloadDestination::makeURL() const
{
    switch (m_kind) {
    case Kind::Document:
        return inFolder(QStandardPaths::DocumentsLocation, m_fileName);
    case Kind::Caches:
        return inFolder(QStandardPaths::GenericCacheLocation, m_fileName);
    case Kind::Custom:
        return m_customURL;
    case Kind::Temporary:
        break;
    }
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QUrl::fromLocalFile(QDir(QDir::tempPath()).filePath(name));
}
