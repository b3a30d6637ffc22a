#include "platform/linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Quotes an argument of a desktop entry's Exec key: inside double quotes, the characters ", `, $
// and \ take a backslash.
QString quotedExecArgument(const QString &argument)
{
    QString escaped;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return u'"' + escaped + u'"';
}

} // namespace

QString XdgAutostartLoginItem::entryFilePath()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG folders must be absolute; a relative XDG_CONFIG_HOME is ignored.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/autostart/vendral.desktop");
}

QString XdgAutostartLoginItem::execLine(const QString &programPath)
{
    const QString exec = quotedExecArgument(programPath) + QStringLiteral(" --auto-launch");
    // Exec also gives "%" a meaning of its own; a literal one is written twice.
    return QStringLiteral("Exec=") + QString(exec).replace(u'%', QStringLiteral("%%"));
}

QByteArray XdgAutostartLoginItem::entryContents(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vendral\n"
                          "%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execLine(programPath))
        .toUtf8();
}

bool XdgAutostartLoginItem::isEnabled()
{
    return QFileInfo::exists(entryFilePath());
}

bool XdgAutostartLoginItem::starts(const QString &program)
{
    QFile file(entryFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray expected = execLine(program).toUtf8();
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return line.trimmed() == expected;
    }
    return false;
}

std::optional<QString> XdgAutostartLoginItem::enable(const QString &program)
{
    const QString path = entryFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot create the folder of %1").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(entryContents(program));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItem::disable()
{
    QFile file(entryFilePath());
    if (!file.exists() || file.remove())
        return std::nullopt;
    return file.errorString();
}
