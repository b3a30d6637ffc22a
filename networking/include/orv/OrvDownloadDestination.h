#pragma once

#include "orv/OrvExport.h"

#include <QString>
#include <QUrl>

// Where a downloaded file goes. Document and caches names are relative to the user's documents
// folder and cache folder and may contain sub-folders; a name that is absolute or has a ".."
// component would leave its folder and is rejected by makeURL().
class ORV_EXPORT OrvDownloadDestination
{
public:
    enum class Kind {
        Document,
        Caches,
        Custom,
        Temporary,
    };

    static OrvDownloadDestination document(const QString &fileName);
    static OrvDownloadDestination caches(const QString &fileName);
    static OrvDownloadDestination custom(const QUrl &fileURL);
    // A new file with a random upper-case UUID name in the system temporary folder.
    static OrvDownloadDestination temporary();
    static OrvDownloadDestination image(const QString &fileName); // document "images/" + name
    static OrvDownloadDestination video(const QString &fileName); // document "videos/" + name
    static OrvDownloadDestination audio(const QString &fileName); // document "audios/" + name

    Kind kind() const { return m_kind; }
    const QString &fileName() const { return m_fileName; }
    const QUrl &customURL() const { return m_customURL; }

    // The file location; creates nothing. Each call for Temporary gives a new name. Throws
    // OrvNetworkError (RequestFailed) for a document or caches name that would leave its folder.
    QUrl makeURL() const;

private:
    OrvDownloadDestination(Kind kind, QString fileName, QUrl customURL);

    Kind m_kind;
    QString m_fileName;
    QUrl m_customURL;
};
