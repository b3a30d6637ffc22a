#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace devservice {

// The releases the dev service publishes, one per channel, with their tarballs and detached
// signatures; the version endpoint describes them and the downloads route serves the tarballs.
// Tests publish releases directly; the program reads one from a folder that the packaging script
// made. Used on the service's thread only.
class ReleaseFeed
{
public:
    struct Release
    {
        QString version;
        QString build;
        bool forceUpdate = false;
        std::optional<QString> description;
        QStringList notes;
        QByteArray tarball;
        // The Ed25519 signature of the tarball (raw bytes); none is sent when it is empty.
        QByteArray signature;
        // What "checksum" says; the tarball's SHA-256 when absent.
        std::optional<QString> checksum;
        std::optional<QString> publishedAt;
    };

    static inline const QString downloadsPath = QStringLiteral("/downloads/releases/");
    // The platform the feed's releases are built for: their tarballs are Linux programs.
    static inline const QString platform = QStringLiteral("linux");

    void publish(const QString &channel, Release release) { m_releases.insert(channel, std::move(release)); }
    void withdraw(const QString &channel) { m_releases.remove(channel); }
    // Until a release is published the version endpoint answers as a service with no feed set up.
    bool isEmpty() const { return m_releases.isEmpty(); }
    const Release *release(const QString &channel) const;

    // The release record the version endpoint sends, its tarball under `baseURL`.
    QJsonObject record(const QString &channel, const QString &baseURL) const;
    // The tarball's file name in its download address.
    static QString tarballName(const Release &release);

    // Publishes on `channel` the release of a folder made by the packaging script: "release.json"
    // naming the version, build, tarball and signature files beside it. False, with the reason,
    // when it cannot be read.
    bool loadFolder(const QString &folder, const QString &channel, QString *error);

private:
    QHash<QString, Release> m_releases;
};

} // namespace devservice
