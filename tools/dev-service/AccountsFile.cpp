#include "tools/dev-service/AccountsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace devservice {

AccountsFile::AccountsFile(const QString &folder)
    : m_path(QDir(folder).filePath(QStringLiteral("accounts.json")))
{
}

void AccountsFile::load(const std::function<bool(const QJsonObject &)> &use)
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(file.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError)
        setAside(error.errorString());
    else if (!document.isObject() || !use(document.object()))
        setAside(QStringLiteral("not an accounts record of this service"));
}

void AccountsFile::setAside(const QString &reason)
{
    const QString aside = m_path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    m_writable = QFile::rename(m_path, aside);
    qWarning().noquote() << "vendral-dev-service: cannot read the accounts file" << m_path << "(" + reason + "):"
                         << (m_writable ? QStringLiteral("set aside as ") + aside
                                        : QStringLiteral("it stays where it is and nothing will be written over it"))
                         << "; starting without accounts";
}

bool AccountsFile::save(const QJsonObject &record)
{
    if (!m_writable || !QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    const QByteArray bytes = QJsonDocument(record).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning().noquote() << "vendral-dev-service: cannot write the accounts file" << m_path << ":" << file.errorString();
        return false;
    }
    return true;
}

} // namespace devservice
