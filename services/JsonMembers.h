#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// Reading the members of the service's answers. The strict readers throw OrvJSONCodingError for
// a member of the wrong JSON type (KeyNotFound for a missing required one); a JSON null counts as
// missing. The lenient readers give nothing for a member of the wrong type instead.
namespace JsonMembers {

QString requiredText(const QJsonObject &object, const QString &key);
bool requiredBool(const QJsonObject &object, const QString &key);
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
std::optional<bool> optionalBool(const QJsonObject &object, const QString &key);
// An integer-valued number (3 and 3.0 alike) within 64 bits.
std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key);
std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key);

std::optional<double> optionalNumber(const QJsonObject &object, const QString &key);
double requiredNumber(const QJsonObject &object, const QString &key);
// An integer-valued number within 64 bits.
qint64 requiredInteger(const QJsonObject &object, const QString &key);
// An object whose members are all strings.
std::optional<QMap<QString, QString>> optionalTextMap(const QJsonObject &object, const QString &key);

std::optional<QString> lenientText(const QJsonObject &object, const QString &key);
std::optional<bool> lenientBool(const QJsonObject &object, const QString &key);
std::optional<double> lenientNumber(const QJsonObject &object, const QString &key);

// The value as an object; throws TypeMismatch naming `what` otherwise.
QJsonObject object(const QJsonValue &value, const QString &what);

} // namespace JsonMembers
