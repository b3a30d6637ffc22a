#pragma once

#include "orv/OrvExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <optional>

// One JSON value of any kind, nested to any depth. The library carries request parameters as
// this type: a caller's parameters are converted to it (from a QJsonValue or with the caller's
// own toJson()), merged with the common parameters, and written by a parameter encoder.
//
// Numbers keep the integer/floating distinction of the JSON text: 3 is Int, 3.5 and numbers beyond
// the 64-bit integer range are Double. Object members are unique and ordered by name.
//
// Parameters may also hold dates and raw bytes (date(), data()). They have no JSON form of their
// own: the JSON encoder that writes the parameters decides it with its date and data strategies,
// so that after the manager's merge (which goes through that encoder) only JSON kinds are left.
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
        Date,
        Data,
    };

    OrvJSONValue() = default; // null
    OrvJSONValue(std::nullptr_t) {}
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
    static OrvJSONValue date(const QDateTime &date);
    static OrvJSONValue data(const QByteArray &bytes);

    // Decodes one JSON text (also a bare scalar such as 3 or null). Throws OrvJSONCodingError:
    // DataCorrupted for text that is not JSON.
    static OrvJSONValue fromJsonText(const QByteArray &text);

    // The value of a JSON number that holds an integer fitting in 64 bits (410000 and 410000.0
    // alike); absent for fractions, other kinds and numbers out of range.
    static std::optional<qint64> integerValue(const QJsonValue &value);

    Kind kind() const;
    bool isObject() const { return kind() == Kind::Object; }
    bool isNull() const { return kind() == Kind::Null; }

    // The payload of each kind; a value of another kind gives the type's empty value (toInt()
    // also reads a whole Double, toDouble() an Int).
    QString toString() const;
    qint64 toInt() const;
    double toDouble() const;
    bool toBool() const;
    QMap<QString, OrvJSONValue> members() const;
    QList<OrvJSONValue> elements() const;
    QDateTime toDate() const;
    QByteArray toData() const;

    // As plain JSON, dates and bytes written as an encoder with default settings writes them.
    // Throws OrvJSONCodingError (InvalidValue) for an invalid date.
    QJsonValue toJsonValue() const;
    // Compact JSON text, as toJsonValue().
    QByteArray toJsonText() const;

private:
    explicit OrvJSONValue(QVariant value);

    // Null is the invalid QVariant; the other kinds hold QString, qint64, double, bool,
    // QVariantMap, QVariantList, QDateTime or QByteArray.
    QVariant m_value;
};
