#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvJSONCodingError.h"
#include "orv/OrvJSONValue.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>

// How a response body becomes a value of the caller's type T. The hook is a static member
//
//     static T fromJson(const QJsonValue &json);
//
// which throws OrvJSONCodingError (or any exception) when the JSON does not fit. The library
// turns such a failure into OrvNetworkError of kind DecodingFailed. Specialise OrvJSONDecodable
// for a type that cannot have the member; QJsonValue, QJsonObject, QJsonArray and OrvJSONValue
// are decodable as they are.
template<typename T>
struct OrvJSONDecodable
{
    static T fromJson(const QJsonValue &json) { return T::fromJson(json); }
};

template<>
struct OrvJSONDecodable<QJsonValue>
{
    static QJsonValue fromJson(const QJsonValue &json) { return json; }
};

template<>
struct OrvJSONDecodable<QJsonObject>
{
    static QJsonObject fromJson(const QJsonValue &json)
    {
        if (!json.isObject())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("Expected a JSON object"));
        return json.toObject();
    }
};

template<>
struct OrvJSONDecodable<QJsonArray>
{
    static QJsonArray fromJson(const QJsonValue &json)
    {
        if (!json.isArray())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("Expected a JSON array"));
        return json.toArray();
    }
};

template<>
struct OrvJSONDecodable<OrvJSONValue>
{
    static OrvJSONValue fromJson(const QJsonValue &json) { return OrvJSONValue(json); }
};

// Reads response bodies. Shared by reference (std::shared_ptr); the library never changes one.
class ORV_EXPORT OrvJSONDecoder
{
public:
    enum class KeyDecodingStrategy {
        UseDefaultKeys,
        // Object member names in snake_case are read as camelCase ("user_id" -> "userId").
        ConvertFromSnakeCase,
    };

    explicit OrvJSONDecoder(KeyDecodingStrategy keyDecodingStrategy = KeyDecodingStrategy::UseDefaultKeys);
    static std::shared_ptr<OrvJSONDecoder> make(KeyDecodingStrategy keyDecodingStrategy = KeyDecodingStrategy::UseDefaultKeys);

    KeyDecodingStrategy keyDecodingStrategy() const { return m_keyDecodingStrategy; }
    void setKeyDecodingStrategy(KeyDecodingStrategy strategy) { m_keyDecodingStrategy = strategy; }

    // The JSON text (any value, also a bare scalar) with the key strategy applied. Throws
    // OrvJSONCodingError of kind DataCorrupted for empty text or text that is not JSON.
    QJsonValue parse(const QByteArray &text) const;

    template<typename T>
    T decode(const QByteArray &text) const
    {
        return OrvJSONDecodable<T>::fromJson(parse(text));
    }

    static QString convertFromSnakeCase(const QString &key);

private:
    KeyDecodingStrategy m_keyDecodingStrategy;
};
