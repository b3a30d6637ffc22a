#include "core/UserDefaults.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "com.kesto.agent.defaults", QtInfoMsg)

// Each value is stored as {"<type>": value}; integers as decimal text so that no digit is lost,
// and the numbers JSON has no form for as "inf", "-inf" or "nan".
QJsonObject encodeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return {{QStringLiteral("string"), value.toString()}};
    case QMetaType::QByteArray:
        return {{QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        return {{QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::Bool:
        return {{QStringLiteral("bool"), value.toBool()}};
    case QMetaType::LongLong:
        return {{QStringLiteral("integer"), QString::number(value.toLongLong())}};
    case QMetaType::QStringList:
        return {{QStringLiteral("strings"), QJsonArray::fromStringList(value.toStringList())}};
    default:
        if (const double number = value.toDouble(); !std::isfinite(number))
            return {{QStringLiteral("double"), QString::number(number)}};
        return {{QStringLiteral("double"), value.toDouble()}};
    }
}

std::optional<double> nonFiniteNumber(const QString &text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && !std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// A list of strings only when every element is one; anything else is kept as it was.
std::optional<QVariant> decodeStringList(const QJsonArray &array)
{
    QStringList strings;
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return QVariant(strings);
}

std::optional<QVariant> decodeValue(const QJsonObject &json)
{
    if (json.size() != 1)
        return std::nullopt;
    const QString type = json.constBegin().key();
    const QJsonValue value = json.constBegin().value();
    if (type == QLatin1String("string") && value.isString())
        return QVariant(value.toString());
    if (type == QLatin1String("data") && value.isString()) {
        QByteArray::FromBase64Result data = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                                           QByteArray::AbortOnBase64DecodingErrors);
        return data ? std::optional(QVariant(std::move(*data))) : std::nullopt;
    }
    if (type == QLatin1String("date") && value.isString()) {
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return date.isValid() ? std::optional(QVariant(date)) : std::nullopt;
    }
    if (type == QLatin1String("bool") && value.isBool())
        return QVariant(value.toBool());
    if (type == QLatin1String("integer") && value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional(QVariant(number)) : std::nullopt;
    }
    if (type == QLatin1String("double") && value.isDouble())
        return QVariant(value.toDouble());
    if (type == QLatin1String("double") && value.isString()) {
        const std::optional<double> number = nonFiniteNumber(value.toString());
        return number ? std::optional(QVariant(*number)) : std::nullopt;
    }
    if (type == QLatin1String("strings") && value.isArray())
        return decodeStringList(value.toArray());
    return std::nullopt;
}

} // namespace

UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath))
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (QFileInfo(folder).isDir() && PrivateFiles::makeFolder(folder))
        PrivateFiles::tightenFiles(folder);
    PrivateFiles::removeUnfinishedWrites(m_filePath);
    load();
}

QString UserDefaults::standardFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("vendral/settings.json"));
}

void UserDefaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // Writing now would replace every key the user has with the few set in this run.
        m_readOnly = true;
        qCWarning(lcDefaults).noquote() << "Could not read" << m_filePath << "(" + file.errorString() + ");"
                                        << "it is left as it is and no change is saved in this run";
        return;
    }
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Keep what cannot be read for the user or a later version instead of writing over it.
        const QString aside = m_filePath + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
        if (QFile::rename(m_filePath, aside)) {
            qCWarning(lcDefaults).noquote() << "Unreadable settings file moved to" << aside;
        } else {
            m_readOnly = true;
            qCWarning(lcDefaults).noquote() << "Unreadable settings file" << m_filePath
                                            << "could not be moved aside; no change is saved in this run";
        }
        return;
    }
    const QJsonObject values = document.object();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (std::optional<QVariant> value = decodeValue(it.value().toObject()))
            m_values.insert(it.key(), *value);
        else
            m_unreadable.insert(it.key(), it.value()); // written back unchanged
    }
}

UserDefaults::Contents UserDefaults::contentsAfterChange()
{
    return Contents{m_values, m_unreadable, ++m_changes};
}

// A write that a later change's write has overtaken is not made: the later one carried it.
bool UserDefaults::save(const Contents &contents) const
{
    if (m_readOnly)
        return false;
    const std::lock_guard fileLock(m_fileMutex);
    if (contents.change <= m_savedChange)
        return true;
    QJsonObject values = contents.unreadable;
    for (auto it = contents.values.cbegin(); it != contents.values.cend(); ++it)
        values.insert(it.key(), encodeValue(it.value()));
    if (QString error; !PrivateFiles::write(m_filePath, QJsonDocument(values).toJson(), &error)) {
        qCWarning(lcDefaults).noquote() << "Could not write" << m_filePath + QLatin1Char(':') << error;
        return false;
    }
    m_savedChange = contents.change;
    return true;
}

std::optional<QVariant> UserDefaults::value(const QString &key, QMetaType::Type type) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->typeId() != type)
        return std::nullopt;
    return *it;
}

bool UserDefaults::set(const QString &key, QVariant value)
{
    std::unique_lock lock(m_mutex);
    m_unreadable.remove(key);
    m_values.insert(key, std::move(value));
    const Contents contents = contentsAfterChange();
    lock.unlock();
    return save(contents);
}

bool UserDefaults::contains(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.contains(key) || m_unreadable.contains(key);
}

std::optional<QByteArray> UserDefaults::storedEntry(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    QJsonValue entry = m_unreadable.value(key);
    if (const auto it = m_values.constFind(key); it != m_values.constEnd())
        entry = encodeValue(*it);
    if (entry.isUndefined())
        return std::nullopt;
    // A lone JSON value (an unknown entry need not be an object) is wrapped to make a document.
    const QByteArray document = QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact);
    return document.mid(1, document.size() - 2);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const auto v = value(key, QMetaType::QString);
    return v ? std::optional(v->toString()) : std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const auto v = value(key, QMetaType::QByteArray);
    return v ? std::optional(v->toByteArray()) : std::nullopt;
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    const auto v = value(key, QMetaType::QDateTime);
    return v ? std::optional(v->toDateTime()) : std::nullopt;
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const auto v = value(key, QMetaType::Bool);
    return v ? std::optional(v->toBool()) : std::nullopt;
}

std::optional<qint64> UserDefaults::integer(const QString &key) const
{
    const auto v = value(key, QMetaType::LongLong);
    return v ? std::optional(v->toLongLong()) : std::nullopt;
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    const auto v = value(key, QMetaType::Double);
    return v ? std::optional(v->toDouble()) : std::nullopt;
}

std::optional<QStringList> UserDefaults::stringList(const QString &key) const
{
    const auto v = value(key, QMetaType::QStringList);
    return v ? std::optional(v->toStringList()) : std::nullopt;
}

bool UserDefaults::setString(const QString &key, const QString &value)
{
    return set(key, value);
}
bool UserDefaults::setData(const QString &key, const QByteArray &value)
{
    return set(key, value);
}
bool UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    return set(key, value.toUTC());
}
bool UserDefaults::setBoolean(const QString &key, bool value)
{
    return set(key, value);
}
bool UserDefaults::setInteger(const QString &key, qint64 value)
{
    return set(key, QVariant::fromValue(value));
}
bool UserDefaults::setNumber(const QString &key, double value)
{
    return set(key, value);
}

bool UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    return set(key, value);
}

bool UserDefaults::remove(const QString &key)
{
    std::unique_lock lock(m_mutex);
    const bool removedValue = m_values.remove(key);
    const bool removedUnreadable = !m_unreadable.take(key).isUndefined();
    if (!removedValue && !removedUnreadable)
        return true;
    const Contents contents = contentsAfterChange();
    lock.unlock();
    return save(contents);
}
