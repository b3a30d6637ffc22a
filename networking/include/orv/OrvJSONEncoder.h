#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvJSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>

#include <functional>
#include <memory>

// Writes parameters as JSON text. Shared by reference (std::shared_ptr) between configurations,
// requests and parameter encoders; the library never changes one.
class ORV_EXPORT OrvJSONEncoder
{
public:
    enum class KeyEncodingStrategy {
        UseDefaultKeys,
        // Object member names in camelCase are written in snake_case ("userId" -> "user_id").
        ConvertToSnakeCase,
    };

    // How a date value (OrvJSONValue::date()) is written.
    class ORV_EXPORT DateEncodingStrategy
    {
    public:
        enum class Kind {
            DeferredToDate,        // seconds since 2001-01-01T00:00:00Z, a number (the default)
            SecondsSince1970,      // seconds since 1970-01-01T00:00:00Z, a number
            MillisecondsSince1970, // milliseconds since 1970-01-01T00:00:00Z, a number
            ISO8601,               // "2025-01-02T03:04:05Z": UTC, whole seconds
            Custom,                // the JSON that the function gives, as it is
        };
        using Function = std::function<QJsonValue(const QDateTime &date)>;

        DateEncodingStrategy() = default;
        static DateEncodingStrategy deferredToDate() { return {}; }
        static DateEncodingStrategy secondsSince1970() { return DateEncodingStrategy(Kind::SecondsSince1970); }
        static DateEncodingStrategy millisecondsSince1970() { return DateEncodingStrategy(Kind::MillisecondsSince1970); }
        static DateEncodingStrategy iso8601() { return DateEncodingStrategy(Kind::ISO8601); }
        // `function` may throw to fail the encoding.
        static DateEncodingStrategy custom(Function function);

        Kind kind() const { return m_kind; }
        const Function &function() const { return m_function; }

    private:
        explicit DateEncodingStrategy(Kind kind, Function function = {});

        Kind m_kind = Kind::DeferredToDate;
        Function m_function;
    };

    // How raw bytes (OrvJSONValue::data()) are written.
    class ORV_EXPORT DataEncodingStrategy
    {
    public:
        enum class Kind {
            DeferredToData, // an array of the byte values, 0 to 255
            Base64,         // a Base64 string (the default)
            Custom,         // the JSON that the function gives, as it is
        };
        using Function = std::function<QJsonValue(const QByteArray &bytes)>;

        DataEncodingStrategy() = default;
        static DataEncodingStrategy deferredToData() { return DataEncodingStrategy(Kind::DeferredToData); }
        static DataEncodingStrategy base64() { return {}; }
        // `function` may throw to fail the encoding.
        static DataEncodingStrategy custom(Function function);

        Kind kind() const { return m_kind; }
        const Function &function() const { return m_function; }

    private:
        explicit DataEncodingStrategy(Kind kind, Function function = {});

        Kind m_kind = Kind::Base64;
        Function m_function;
    };

    explicit OrvJSONEncoder(KeyEncodingStrategy keyEncodingStrategy = KeyEncodingStrategy::UseDefaultKeys);
    static std::shared_ptr<OrvJSONEncoder> make(KeyEncodingStrategy keyEncodingStrategy = KeyEncodingStrategy::UseDefaultKeys);

    KeyEncodingStrategy keyEncodingStrategy() const { return m_keyEncodingStrategy; }
    void setKeyEncodingStrategy(KeyEncodingStrategy strategy) { m_keyEncodingStrategy = strategy; }
    const DateEncodingStrategy &dateEncodingStrategy() const { return m_dateEncodingStrategy; }
    void setDateEncodingStrategy(DateEncodingStrategy strategy) { m_dateEncodingStrategy = std::move(strategy); }
    const DataEncodingStrategy &dataEncodingStrategy() const { return m_dataEncodingStrategy; }
    void setDataEncodingStrategy(DataEncodingStrategy strategy) { m_dataEncodingStrategy = std::move(strategy); }

    // The value with the strategies applied, as compact JSON text. Throws OrvJSONCodingError
    // (InvalidValue) for an invalid date, and whatever a custom function throws.
    QByteArray encode(const OrvJSONValue &value) const;
    QJsonValue encodeValue(const OrvJSONValue &value) const;

    static QString convertToSnakeCase(const QString &key);

private:
    QJsonValue encodeDate(const QDateTime &date) const;
    QJsonValue encodeData(const QByteArray &bytes) const;

    KeyEncodingStrategy m_keyEncodingStrategy;
    DateEncodingStrategy m_dateEncodingStrategy;
    DataEncodingStrategy m_dataEncodingStrategy;
};
