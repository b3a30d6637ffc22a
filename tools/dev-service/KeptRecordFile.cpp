#include "tools/dev-service/KeptRecordFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace devservice {

namespace {

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

} // namespace

KeptRecordFile::KeptRecordFile(const QString &folder, const QString &name, const QString &contents)
    : m_folder(QDir(folder).absolutePath())
    , m_path(QDir(m_folder).filePath(name))
    , m_contents(contents)
{
}

void KeptRecordFile::load(const std::function<bool(const QJsonObject &)> &use)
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
        setAside(QStringLiteral("not a record of this service"));
}

void KeptRecordFile::setAside(const QString &reason)
{
    const QString aside = m_path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    m_writable = QFile::rename(m_path, aside);
    qWarning().noquote() << "vendral-dev-service: cannot read the" << m_contents << "in" << m_path << "(" + reason + "):"
                         << (m_writable ? QStringLiteral("set aside as ") + aside
                                        : QStringLiteral("it stays where it is and nothing will be written over it"))
                         << "; starting without them";
}

// The service's folder and those below it that lead to the file are made for the owner alone;
// the folders above it are made as any other.
bool KeptRecordFile::makeFolders() const
{
    QDir folder(m_folder);
    if (!folder.exists() && !(QDir().mkpath(QFileInfo(m_folder).path()) && QDir().mkdir(m_folder, ownerOnlyFolder)))
        return false;
    for (const QString &step : folder.relativeFilePath(QFileInfo(m_path).path()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (!folder.exists(step) && !folder.mkdir(step, ownerOnlyFolder))
            return false;
        folder.cd(step);
    }
    return true;
}

bool KeptRecordFile::save(const QJsonObject &record)
{
    if (!m_writable || !makeFolders())
        return false;
    QSaveFile file(m_path);
    const QByteArray bytes = QJsonDocument(record).toJson(QJsonDocument::Indented);
    // The permissions go on the temporary file before anything is written to it, and come along
    // when it replaces the kept one.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        qWarning().noquote() << "vendral-dev-service: cannot write the" << m_contents << "to" << m_path << ":"
                             << file.errorString();
        return false;
    }
    return true;
}

bool KeptRecordFile::remove()
{
    if (!m_writable)
        return false;
    QFile file(m_path);
    if (!file.exists() || file.remove())
        return true;
    qWarning().noquote() << "vendral-dev-service: cannot delete" << m_path << ":" << file.errorString();
    return false;
}

} // namespace devservice
