#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QString>

#include <optional>

class RodaLogger;
class UserDefaults;

// Reading what the stores keep in the user defaults, so that a value this version cannot read is
// never lost: it is copied under its key's backup before anything writes the key again, and the
// readable rest is used. A number read from a store becomes a date only when it is one: a number
// far out of range would overflow the conversion.
namespace StoredValues {

enum class Shape {
    object,
    array
};

// Where an unreadable value of `key` is kept: "<key>.unreadable", which no store writes otherwise.
QString backupKey(const QString &key);

// The JSON document stored as data under `key` when it has the expected shape; nothing when the
// key is unset. Anything else stored there (another type, no JSON, another shape) is kept aside
// and logged once, and nothing is returned.
std::optional<QJsonDocument> readDocument(UserDefaults &defaults, const QString &key, Shape shape, const RodaLogger &logger);

// Copies `stored` under the backup of `key` and logs `reason` with the backup's key.
void keepAside(UserDefaults &defaults, const QString &key, const QByteArray &stored, const QString &reason,
               const RodaLogger &logger);

// The instant `milliseconds` after 1970-01-01 00:00:00 UTC, when it is a finite number within
// 100 million days of it either way; nothing otherwise.
std::optional<QDateTime> dateFromMilliseconds(double milliseconds);
// The instant `seconds` after `reference`, on the same terms.
std::optional<QDateTime> dateFromSeconds(double seconds, const QDateTime &reference);

} // namespace StoredValues
