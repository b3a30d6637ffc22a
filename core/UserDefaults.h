#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>

// The application's small typed key-value store: strings, integers, floating-point numbers,
// Booleans, dates and data keep their type. Kept in one JSON file, rewritten whole and
// atomically on every change. A file that cannot be read is moved aside, never overwritten.
// Use from any thread.
class UserDefaults
{
public:
    explicit UserDefaults(QString filePath);

    // The application's file in the XDG config folder.
    static QString standardFilePath();

    const QString &filePath() const { return m_filePath; }

    std::optional<QString> string(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    bool contains(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);
    void setDate(const QString &key, const QDateTime &value);
    void setBoolean(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setNumber(const QString &key, double value);
    void remove(const QString &key);

private:
    std::optional<QVariant> value(const QString &key, QMetaType::Type type) const;
    void set(const QString &key, QVariant value);
    void load();
    void save() const;

    const QString m_filePath;
    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_values;
    QJsonObject m_unreadable; // values of a type this version does not know, kept as they were
};
