#include "tools/dev-service/ReleaseFeed.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace devservice {

const ReleaseFeed::Release *ReleaseFeed::release(const QString &channel) const
{
    const auto it = m_releases.constFind(channel);
    return it == m_releases.cend() ? nullptr : &*it;
}

QString ReleaseFeed::tarballName(const Release &release)
{
    return QStringLiteral("vendral-%1-%2.tar.gz").arg(release.version, release.build);
}

QJsonObject ReleaseFeed::record(const QString &channel, const QString &baseURL) const
{
    const Release *published = release(channel);
    if (!published)
        return {};
    QJsonObject record{
        {QStringLiteral("version"), published->version},
        {QStringLiteral("build"), published->build},
        {QStringLiteral("force_update"), published->forceUpdate},
        {QStringLiteral("download_url"),
         baseURL + downloadsPath + QString::fromUtf8(QUrl::toPercentEncoding(channel)) + QLatin1Char('/')
             + tarballName(*published)},
        {QStringLiteral("checksum"),
         published->checksum.value_or(
             QString::fromLatin1(QCryptographicHash::hash(published->tarball, QCryptographicHash::Sha256).toHex()))},
        {QStringLiteral("size_bytes"), qint64(published->tarball.size())},
        {QStringLiteral("notes"), QJsonArray::fromStringList(published->notes)},
    };
    if (published->description)
        record.insert(QStringLiteral("description"), *published->description);
    if (published->publishedAt)
        record.insert(QStringLiteral("published_at"), *published->publishedAt);
    if (!published->signature.isEmpty())
        record.insert(QStringLiteral("extra"),
                      QJsonObject{{QStringLiteral("signature"), QString::fromLatin1(published->signature.toBase64())}});
    return record;
}

bool ReleaseFeed::loadFolder(const QString &folder, const QString &channel, QString *error)
{
    const QDir dir(folder);
    QFile manifest(dir.filePath(QStringLiteral("release.json")));
    if (!manifest.open(QIODevice::ReadOnly)) {
        *error = manifest.fileName() + QStringLiteral(": ") + manifest.errorString();
        return false;
    }
    const QJsonObject description = QJsonDocument::fromJson(manifest.readAll()).object();
    Release release;
    release.version = description.value(QStringLiteral("version")).toString();
    release.build = description.value(QStringLiteral("build")).toString();
    release.forceUpdate = description.value(QStringLiteral("force_update")).toBool();
    if (description.contains(QStringLiteral("description")))
        release.description = description.value(QStringLiteral("description")).toString();
    for (const QJsonValue &note : description.value(QStringLiteral("notes")).toArray())
        release.notes.append(note.toString());
    QFile tarball(dir.filePath(description.value(QStringLiteral("tarball")).toString()));
    QFile signature(dir.filePath(description.value(QStringLiteral("signature")).toString()));
    if (release.version.isEmpty() || release.build.isEmpty() || !tarball.open(QIODevice::ReadOnly)
        || !signature.open(QIODevice::ReadOnly)) {
        *error = folder + QStringLiteral(": release.json does not name a version, a build, a tarball and a signature that exist");
        return false;
    }
    release.tarball = tarball.readAll();
    release.signature = signature.readAll();
    publish(channel, std::move(release));
    return true;
}

} // namespace devservice
