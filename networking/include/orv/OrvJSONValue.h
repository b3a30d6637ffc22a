#pragma once

#include "orv/OrvExport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

// One JSON value of any kind, nested to any depth. The library carries request parameters as
// this type: a caller's parameters are converted to it (from a QJsonValue or with the caller's
// own toJson()), merged with the common parameters, and written by a parameter encoder.
//
// Numbers keep the integer/floating distinction of the JSON text: 3 is Int, 3.5 and numbers beyond
// the 64-bit integer range are Double. Object members are unique and ordered by name.
class ORV_EXPORT OrvJSONValue
{
public:
    enum class Kind {
        String,
        Int,
        Double,
        Bool,
        Object,
        Array,
        Null,
    };

    OrvJSONValue() = default; // null
    OrvJSONValue(std::nullptr_t) { }
    OrvJSONValue(const QString &value);
    OrvJSONValue(const char *value);
    OrvJSONValue(qint64 value);
    OrvJSONValue(int value);
    OrvJSONValue(double value);
    OrvJSONValue(bool value);
    OrvJSONValue(const QJsonObject &value);
    OrvJSONValue(const QJsonArray &value);
    OrvJSONValue(const QJsonValue &value);

    static OrvJSONValue object(const QMap<QString, OrvJSONValue> &members);
    static OrvJSONValue array(const QList<OrvJSONValue> &elements);

    // Decodes one JSON text (also a bare scalar such as 3 or null). Throws OrvJSONCodingError:
    // DataCorrupted for text that is not JSON.
    static OrvJSONValue fromJsonText(const QByteArray &text);

    // The value of a JSON number that holds an integer fitting in 64 bits (410000 and 410000.0
    // alike); absent for fractions, other kinds and numbers out of range.
    static std::optional<qint64> integerValue(const QJsonValue &value);

    Kind kind() const;
    bool isObject() const { return m_value.isObject(); }
    bool isNull() const { return m_value.isNull(); }

    // The payload of each kind; a value of another kind gives the type's empty value.
    QString toString() const { return m_value.toString(); }
    qint64 toInt() const { return m_value.toInteger(); }
    double toDouble() const { return m_value.toDouble(); }
    bool toBool() const { return m_value.toBool(); }
    QMap<QString, OrvJSONValue> members() const;
    QList<OrvJSONValue> elements() const;

    const QJsonValue &toJsonValue() const { return m_value; }
    // Compact JSON text.
    QByteArray toJsonText() const;

private:
    QJsonValue m_value = QJsonValue(QJsonValue::Null);
};
