#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One published release as the version endpoint describes it. `checksum` is the SHA-256 of the
// release's tarball in hexadecimal; the tarball's detached signature travels in `extra`.
struct AppReleaseInfo
{
    QString version;
    QString build;
    bool forceUpdate = false;
    // Parsed from the trimmed link; empty when the link is absent, blank or no valid URL.
    std::optional<QUrl> downloadURL;
    // The trimmed link itself; empty when it is absent or blank.
    std::optional<QString> rawDownloadURL;
    std::optional<QString> description;
    QStringList notes;
    std::optional<QString> checksum;
    std::optional<qint64> sizeBytes;
    std::optional<QDateTime> publishedAt;
    std::optional<QMap<QString, QString>> extra;

    bool operator==(const AppReleaseInfo &other) const = default;

    // The key of `extra` that holds the tarball's Ed25519 signature in base64.
    static inline const QString signatureKey = QStringLiteral("signature");

    // "<version>#<build>": two releases with the same identifier are the same prompt.
    QString promptIdentifier() const { return version + QLatin1Char('#') + build; }
    // The decoded signature; empty when there is none or it is not base64.
    QByteArray signature() const;

    // The release record inside the envelope. Throws OrvJSONCodingError for a missing "version"
    // or "build" or any member of the wrong type; an absent and a null optional member alike
    // leave the field empty.
    static AppReleaseInfo fromJson(const QJsonValue &json);
};

Q_DECLARE_METATYPE(AppReleaseInfo)
Q_DECLARE_METATYPE(std::optional<AppReleaseInfo>)
