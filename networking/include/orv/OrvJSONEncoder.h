#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvJSONValue.h"

#include <QByteArray>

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

    explicit OrvJSONEncoder(KeyEncodingStrategy keyEncodingStrategy = KeyEncodingStrategy::UseDefaultKeys);
    static std::shared_ptr<OrvJSONEncoder> make(KeyEncodingStrategy keyEncodingStrategy = KeyEncodingStrategy::UseDefaultKeys);

    KeyEncodingStrategy keyEncodingStrategy() const { return m_keyEncodingStrategy; }
    void setKeyEncodingStrategy(KeyEncodingStrategy strategy) { m_keyEncodingStrategy = strategy; }

    // The value with the key strategy applied, as compact JSON text.
    QByteArray encode(const OrvJSONValue &value) const;
    QJsonValue encodeValue(const OrvJSONValue &value) const;

    static QString convertToSnakeCase(const QString &key);

private:
    KeyEncodingStrategy m_keyEncodingStrategy;
};
