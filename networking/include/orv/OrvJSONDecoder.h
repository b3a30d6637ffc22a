#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvJSONCodingError.h"
#include "orv/OrvJSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <memory>

class OrvJSONDecoder;

// How a response body becomes a value of the caller's type T. The hook is a static member
//
//     static T fromJson(const QJsonValue &json, const OrvJSONDecoder &decoder);
//
// or, for a type that reads no dates or raw bytes, `static T fromJson(const QJsonValue &json)`.
// It throws OrvJSONCodingError (or any exception) when the JSON does not fit. A type reads its
// dates with decoder.decodeDate() and its raw bytes with decoder.decodeData(), so that the
// strategies of the decoder the request chose apply, and hands the decoder on to the types it
// contains. The library turns a failure into OrvNetworkError of kind DecodingFailed. Specialise
// OrvJSONDecodable for a type that cannot have the member; QJsonValue, QJsonObject, QJsonArray and
// OrvJSONValue are decodable as they are.
template<typename T>
struct OrvJSONDecodable
{
    static T fromJson(const QJsonValue &json, const OrvJSONDecoder &decoder)
    {
        if constexpr (requires { T::fromJson(json, decoder); })
            return T::fromJson(json, decoder);
        else
            return T::fromJson(json);
    }
};

template<>
struct OrvJSONDecodable<QJsonValue>
{
    static QJsonValue fromJson(const QJsonValue &json, const OrvJSONDecoder &) { return json; }
};

template<>
struct OrvJSONDecodable<QJsonObject>
{
    static QJsonObject fromJson(const QJsonValue &json, const OrvJSONDecoder &)
    {
        if (!json.isObject())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("Expected a JSON object"));
        return json.toObject();
    }
};

template<>
struct OrvJSONDecodable<QJsonArray>
{
    static QJsonArray fromJson(const QJsonValue &json, const OrvJSONDecoder &)
    {
        if (!json.isArray())
            throw OrvJSONCodingError::typeMismatch(QStringLiteral("Expected a JSON array"));
        return json.toArray();
    }
};

template<>
struct OrvJSONDecodable<OrvJSONValue>
{
    static OrvJSONValue fromJson(const QJsonValue &json, const OrvJSONDecoder &) { return OrvJSONValue(json); }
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

    // How decodeDate() reads a date.
    class ORV_EXPORT DateDecodingStrategy
    {
    public:
        enum class Kind {
            DeferredToDate,        // a number of seconds since 2001-01-01T00:00:00Z (the default)
            SecondsSince1970,      // a number of seconds since 1970-01-01T00:00:00Z
            MillisecondsSince1970, // a number of milliseconds since 1970-01-01T00:00:00Z
            ISO8601,               // an internet date-time without fractional seconds
            Custom,                // what the function makes of the value
        };
        // Throws (OrvJSONCodingError, or any exception) when the value is no date.
        using Function = std::function<QDateTime(const QJsonValue &value)>;

        DateDecodingStrategy() = default;
        static DateDecodingStrategy deferredToDate() { return {}; }
        static DateDecodingStrategy secondsSince1970() { return DateDecodingStrategy(Kind::SecondsSince1970); }
        static DateDecodingStrategy millisecondsSince1970() { return DateDecodingStrategy(Kind::MillisecondsSince1970); }
        static DateDecodingStrategy iso8601() { return DateDecodingStrategy(Kind::ISO8601); }
        static DateDecodingStrategy custom(Function function);

        Kind kind() const { return m_kind; }
        const Function &function() const { return m_function; }

    private:
        explicit DateDecodingStrategy(Kind kind, Function function = {});

        Kind m_kind = Kind::DeferredToDate;
        Function m_function;
    };

    // How decodeData() reads raw bytes.
    class ORV_EXPORT DataDecodingStrategy
    {
    public:
        enum class Kind {
            DeferredToData, // an array of byte values, 0 to 255
            Base64,         // a Base64 string (the default)
            Custom,         // what the function makes of the value
        };
        // Throws (OrvJSONCodingError, or any exception) when the value holds no bytes.
        using Function = std::function<QByteArray(const QJsonValue &value)>;

        DataDecodingStrategy() = default;
        static DataDecodingStrategy deferredToData() { return DataDecodingStrategy(Kind::DeferredToData); }
        static DataDecodingStrategy base64() { return {}; }
        static DataDecodingStrategy custom(Function function);

        Kind kind() const { return m_kind; }
        const Function &function() const { return m_function; }

    private:
        explicit DataDecodingStrategy(Kind kind, Function function = {});

        Kind m_kind = Kind::Base64;
        Function m_function;
    };

    explicit OrvJSONDecoder(KeyDecodingStrategy keyDecodingStrategy = KeyDecodingStrategy::UseDefaultKeys);
    static std::shared_ptr<OrvJSONDecoder> make(KeyDecodingStrategy keyDecodingStrategy = KeyDecodingStrategy::UseDefaultKeys);

    KeyDecodingStrategy keyDecodingStrategy() const { return m_keyDecodingStrategy; }
    void setKeyDecodingStrategy(KeyDecodingStrategy strategy) { m_keyDecodingStrategy = strategy; }
    const DateDecodingStrategy &dateDecodingStrategy() const { return m_dateDecodingStrategy; }
    void setDateDecodingStrategy(DateDecodingStrategy strategy) { m_dateDecodingStrategy = std::move(strategy); }
    const DataDecodingStrategy &dataDecodingStrategy() const { return m_dataDecodingStrategy; }
    void setDataDecodingStrategy(DataDecodingStrategy strategy) { m_dataDecodingStrategy = std::move(strategy); }

    // The JSON text (any value, also a bare scalar) with the key strategy applied. Throws
    // OrvJSONCodingError of kind DataCorrupted for empty text or text that is not JSON.
    QJsonValue parse(const QByteArray &text) const;

    template<typename T>
    T decode(const QByteArray &text) const
    {
        return OrvJSONDecodable<T>::fromJson(parse(text), *this);
    }

    // One value read with the date strategy, in UTC. Throws OrvJSONCodingError: TypeMismatch for
    // a value of the wrong JSON type, DataCorrupted for one that is no date (an ISO 8601 text in
    // another form, a number out of range); a custom function's own error passes unchanged.
    QDateTime decodeDate(const QJsonValue &value) const;
    // One value read with the data strategy. Throws OrvJSONCodingError: TypeMismatch for a value
    // of the wrong JSON type, DataCorrupted for text that is not Base64 or a number that is no
    // byte; a custom function's own error passes unchanged.
    QByteArray decodeData(const QJsonValue &value) const;

    static QString convertFromSnakeCase(const QString &key);

private:
    KeyDecodingStrategy m_keyDecodingStrategy;
    DateDecodingStrategy m_dateDecodingStrategy;
    DataDecodingStrategy m_dataDecodingStrategy;
};
