#include "platform/linux/LinuxSystemFacts.h"

#include <QFile>
#include <QLocale>

#include <sys/utsname.h>

namespace {

QString unquoted(const QString &value)
{
    if (value.size() < 2 || (value.front() != u'"' && value.front() != u'\'') || value.back() != value.front())
        return value;
    QString result;
    const QStringView inner = QStringView(value).mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        result.append(inner[i]);
    }
    return result;
}

int leadingNumber(QStringView piece)
{
    qsizetype digits = 0;
    while (digits < piece.size() && digits < 9 && piece[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : piece.left(digits).toInt();
}

} // namespace

LinuxSystemFacts::LinuxSystemFacts(QStringList osReleasePaths, QString hardwareModelPath)
    : m_osReleasePaths(std::move(osReleasePaths))
    , m_hardwareModelPath(std::move(hardwareModelPath))
{
}

QString LinuxSystemFacts::operatingSystemName()
{
    return osRelease().value(QStringLiteral("NAME"), QStringLiteral("Linux"));
}

SystemFacts::OperatingSystemVersion LinuxSystemFacts::operatingSystemVersion()
{
    return parseVersion(osRelease().value(QStringLiteral("VERSION_ID")));
}

QString LinuxSystemFacts::operatingSystemVersionString()
{
    const QHash<QString, QString> release = osRelease();
    const QString pretty = release.value(QStringLiteral("PRETTY_NAME"));
    if (!pretty.isEmpty())
        return pretty;
    utsname names{};
    uname(&names);
    return release.value(QStringLiteral("NAME"), QStringLiteral("Linux")) + u' ' + QString::fromLocal8Bit(names.release);
}

std::optional<QString> LinuxSystemFacts::hardwareModel()
{
    QFile file(m_hardwareModelPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString model = QString::fromUtf8(file.readAll()).trimmed();
    if (model.isEmpty())
        return std::nullopt;
    return model;
}

std::optional<QString> LinuxSystemFacts::machineArchitecture()
{
    utsname names{};
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return std::nullopt;
    return QString::fromLocal8Bit(names.machine);
}

QString LinuxSystemFacts::localeIdentifier()
{
    return QLocale::system().name();
}

QHash<QString, QString> LinuxSystemFacts::parseOsRelease(const QByteArray &contents)
{
    QHash<QString, QString> values;
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        values.insert(line.left(equals), unquoted(line.mid(equals + 1)));
    }
    return values;
}

SystemFacts::OperatingSystemVersion LinuxSystemFacts::parseVersion(const QString &versionId)
{
    const QList<QStringView> pieces = QStringView(versionId).split(u'.');
    const auto number = [&pieces](qsizetype index) { return index < pieces.size() ? leadingNumber(pieces[index]) : 0; };
    return {number(0), number(1), number(2)};
}

QHash<QString, QString> LinuxSystemFacts::osRelease() const
{
    for (const QString &path : m_osReleasePaths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return parseOsRelease(file.readAll());
    }
    return {};
}
