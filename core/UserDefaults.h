#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <mutex>
#include <optional>

// The application's small typed key-value store: strings, integers, floating-point numbers,
// Booleans, dates, data and lists of strings keep their type. Kept in one JSON file, rewritten whole and
// atomically on every change. A file that is not valid JSON is moved aside; a file that exists
// but cannot be read is left as it is and nothing is written for the rest of the run. Either way
// it is never overwritten. The file is 0600 in a 0700 folder, also one an older run wrote more
// openly, and the copies that saves cut short by a kill left beside it are removed at start. Use
// from any thread; reading a value never waits for the file.
class UserDefaults
{
public:
    explicit UserDefaults(QString filePath);

    // The application's file in the XDG config folder.
    static QString standardFilePath();

    const QString &filePath() const { return m_filePath; }
    // The file existed but could not be read: every change then stays in memory for this run.
    bool isReadOnly() const { return m_readOnly; }

    std::optional<QString> string(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    // Whether anything is stored under the key, also a value of a type this version cannot read.
    bool contains(const QString &key) const;
    // The entry under the key as the file holds it ({"<type>": value}, compact JSON), whatever its
    // type; absent when nothing is stored. Lets a caller keep a value it cannot read.
    std::optional<QByteArray> storedEntry(const QString &key) const;

    // Each change returns whether it reached the file. One that did not still holds for this
    // run, and the next change that is written carries it along.
    bool setString(const QString &key, const QString &value);
    bool setData(const QString &key, const QByteArray &value);
    bool setDate(const QString &key, const QDateTime &value);
    bool setBoolean(const QString &key, bool value);
    bool setInteger(const QString &key, qint64 value);
    bool setNumber(const QString &key, double value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);

private:
    // Everything stored after one change (copies that share the store's data), numbered in the
    // order of the changes.
    struct Contents
    {
        QHash<QString, QVariant> values;
        QJsonObject unreadable;
        quint64 change = 0;
    };

    std::optional<QVariant> value(const QString &key, QMetaType::Type type) const;
    bool set(const QString &key, QVariant value);
    void load();
    // With m_mutex held: the contents after the change just made.
    Contents contentsAfterChange();
    bool save(const Contents &contents) const;

    const QString m_filePath;
    bool m_readOnly = false; // set while loading, before the object is shared
    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_values;
    QJsonObject m_unreadable; // values of a type this version does not know, kept as they were
    quint64 m_changes = 0;
    // The file is written under its own lock, so that nobody waits for it to read or change a
    // value; the number of the newest change that reached it.
    mutable std::mutex m_fileMutex;
    mutable quint64 m_savedChange = 0;
};
