#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace devservice {

// Reading back the records that the dev service keeps across restarts. Each gives nothing for a
// member that is missing or of another JSON type, so that a record with one wrong member is
// refused whole rather than read in part.
namespace kept {

std::optional<QString> text(const QJsonObject &record, const char *key);
std::optional<double> number(const QJsonObject &record, const char *key);
std::optional<qint64> integer(const QJsonObject &record, const char *key);
std::optional<bool> flag(const QJsonObject &record, const char *key);
// Absent: an empty optional inside; of another type: nothing.
std::optional<std::optional<QString>> optionalText(const QJsonObject &record, const char *key);

// Each element of an array read with `read` (a QJsonValue to a std::optional); nothing when the
// value is not an array or one of its elements cannot be read.
template<typename Read>
auto list(const QJsonValue &value, Read read) -> std::optional<QList<typename decltype(read(QJsonValue()))::value_type>>
{
    using Element = typename decltype(read(QJsonValue()))::value_type;
    if (!value.isArray())
        return std::nullopt;
    QList<Element> elements;
    for (const QJsonValue &element : value.toArray()) {
        std::optional<Element> readElement = read(element);
        if (!readElement)
            return std::nullopt;
        elements.append(std::move(*readElement));
    }
    return elements;
}

} // namespace kept

} // namespace devservice
