#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace orv::detail {

// Renames every object key of `value`, at every depth, with `convert`; arrays are walked, other
// values kept. The coders' key strategies share it.
template<typename Convert>
QJsonValue convertKeys(const QJsonValue &value, const Convert &convert)
{
    if (value.isObject()) {
        QJsonObject converted;
        const QJsonObject object = value.toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member)
            converted.insert(convert(member.key()), convertKeys(member.value(), convert));
        return converted;
    }
    if (value.isArray()) {
        QJsonArray converted;
        for (const QJsonValue &element : value.toArray())
            converted.append(convertKeys(element, convert));
        return converted;
    }
    return value;
}

} // namespace orv::detail
