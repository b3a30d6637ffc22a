#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// The JSON forms of the usage store's values: a date is the seconds (with fraction) since
// 2001-01-01 00:00:00 UTC, a UUID its 36-character upper-case text. The readers give nothing for
// a member of the wrong type; optional members that are missing are "absent", not a failure.
namespace UsageStoredJson {

double dateValue(const QDateTime &date);
// Nothing for a number that is no date (not finite, or far out of any date's range).
std::optional<QDateTime> dateFromValue(double seconds);
QString uuidText(const QUuid &id);

// A member that must be there with this type; nothing when it is missing or of another type.
std::optional<QString> requiredText(const QJsonObject &object, const QString &key);
std::optional<double> requiredNumber(const QJsonObject &object, const QString &key);
std::optional<qint64> requiredInteger(const QJsonObject &object, const QString &key);
std::optional<QDateTime> requiredDate(const QJsonObject &object, const QString &key);
std::optional<QUuid> requiredUuid(const QJsonObject &object, const QString &key);

// An optional member: `ok` turns false when it is there with another type.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key, bool &ok);
std::optional<double> optionalNumber(const QJsonObject &object, const QString &key, bool &ok);
std::optional<QMap<QString, QString>> optionalTextMap(const QJsonObject &object, const QString &key, bool &ok);

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value);
void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<double> &value);

} // namespace UsageStoredJson
