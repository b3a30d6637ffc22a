#pragma once

#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>

// The service's answer to hiding built-in personas: the user's hidden ones, by key and by id.
// Unlike the request body, its keys are camel case ("builtinKeys", "builtinIDs").
struct BuiltinPersonaHiddenResponse
{
    std::optional<QStringList> builtinKeys;
    std::optional<QList<qint64>> builtinIDs;

    // Throws OrvJSONCodingError when the value is not an object or a present list is not a list
    // of strings, respectively of 64-bit integers.
    static BuiltinPersonaHiddenResponse fromJson(const QJsonValue &json);

    friend bool operator==(const BuiltinPersonaHiddenResponse &, const BuiltinPersonaHiddenResponse &) = default;
};
