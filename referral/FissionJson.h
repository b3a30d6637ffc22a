#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Readers the referral records share beside services/JsonMembers.h. Both throw
// OrvJSONCodingError.
namespace FissionJson {

// The array under `key`: KeyNotFound when it is missing or null, TypeMismatch when it is no array.
QJsonArray requiredArray(const QJsonObject &object, const QString &key);

// The array under `key` with every element read by T::fromJson; one failing element fails all.
template<typename T>
QList<T> requiredList(const QJsonObject &object, const QString &key)
{
    QList<T> list;
    for (const QJsonValue &element : requiredArray(object, key))
        list.append(T::fromJson(element));
    return list;
}

} // namespace FissionJson
