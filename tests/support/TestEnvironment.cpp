#include "tests/support/TestEnvironment.h"

#include <QDir>

TestEnvironment::TestEnvironment()
{
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString folder = m_root.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        setVariable(name, folder.toLocal8Bit());
    }
}

TestEnvironment::~TestEnvironment()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

QString TestEnvironment::settingsFilePath() const
{
    return m_root.filePath(QStringLiteral("xdg_config_home/vendral/settings.json"));
}

void TestEnvironment::setVariable(const char *name, const QByteArray &value)
{
    if (!m_saved.contains(name))
        m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value);
}
