#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// Readers of JSON members that services/JsonMembers.h does not have, with its rules: a member of
// the wrong JSON type throws OrvJSONCodingError (KeyNotFound for a missing required one) and a
// JSON null counts as missing.
namespace JsonFields {

std::optional<double> optionalNumber(const QJsonObject &object, const QString &key);
double requiredNumber(const QJsonObject &object, const QString &key);
// An integer-valued number within 64 bits.
qint64 requiredInteger(const QJsonObject &object, const QString &key);
// An object whose members are all strings.
std::optional<QMap<QString, QString>> optionalTextMap(const QJsonObject &object, const QString &key);

} // namespace JsonFields
