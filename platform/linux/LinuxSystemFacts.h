#pragma once

#include "platform/SystemFacts.h"

#include <QHash>
#include <QStringList>

// The system facts of a Linux machine: the distribution from os-release, the hardware model from
// the firmware's DMI table, the architecture from uname and the locale from Qt.
class LinuxSystemFacts final : public SystemFacts
{
public:
    // The first readable os-release file counts; tests pass their own files.
    explicit LinuxSystemFacts(QStringList osReleasePaths = {QStringLiteral("/etc/os-release"),
                                                            QStringLiteral("/usr/lib/os-release")},
                              QString hardwareModelPath = QStringLiteral("/sys/class/dmi/id/product_name"));

    QString operatingSystemName() override;
    OperatingSystemVersion operatingSystemVersion() override;
    QString operatingSystemVersionString() override;
    std::optional<QString> hardwareModel() override;
    std::optional<QString> machineArchitecture() override;
    QString localeIdentifier() override;

    // The assignments of an os-release file, their values unquoted and unescaped.
    static QHash<QString, QString> parseOsRelease(const QByteArray &contents);
    // "24.04" gives 24, 4, 0; the leading digits of each dot-separated piece count, the rest is 0.
    static OperatingSystemVersion parseVersion(const QString &versionId);

private:
    QHash<QString, QString> osRelease() const;

    QStringList m_osReleasePaths;
    QString m_hardwareModelPath;
};
