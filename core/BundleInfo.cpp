#include "core/BundleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QString> stringEntry(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<QString> bundleInfoString(const QString &key, const QString &environmentKey)
{
    if (auto compiledIn = stringEntry(QStringLiteral(":/vendral/Info.json"), key))
        return compiledIn;
    if (QCoreApplication::instance()) {
        const QString besideExecutable = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Info.json"));
        if (auto value = stringEntry(besideExecutable, key))
            return value;
    }
    const QString fromEnvironment = qEnvironmentVariable(environmentKey.toLocal8Bit().constData());
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return std::nullopt;
}

QString appVersion()
{
    return bundleInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("PELLIN_APP_VERSION"))
        .value_or(QStringLiteral("0.0.9"));
}

QString appBuild()
{
    return bundleInfoString(QStringLiteral("CFBundleVersion"), QStringLiteral("PELLIN_APP_BUILD")).value_or(QStringLiteral("0"));
}

QString appVersionDisplayText()
{
    return QStringLiteral("v") + appVersion() + QStringLiteral(" (") + appBuild() + QStringLiteral(")");
}

QString appPlatform()
{
    return QStringLiteral("linux");
}
