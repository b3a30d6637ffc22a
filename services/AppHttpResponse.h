#pragma once

#include "orv/OrvJSONDecoder.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace detail {

// The members of an envelope other than its payload, checked for type; throws
// OrvJSONCodingError when the value is not an object, "code" is missing or not an integer, or a
// present member has another type. `data` is Undefined or Null when there is no payload.
struct AppHttpEnvelope
{
    qint64 code = 0;
    std::optional<QString> msg;
    std::optional<QString> message;
    std::optional<qint64> time;
    std::optional<QString> trace;
    QJsonValue data;

    static AppHttpEnvelope read(const QJsonValue &json);
};

} // namespace detail

// The service's response envelope {code, msg, message, data, time, trace} around a payload of
// type T (decoded through OrvJSONDecodable<T>, with the decoder of the request, whose date and
// data strategies the payload's own types use). A JSON null "data" is no payload; a payload that
// does not decode as T fails the whole envelope.
template<typename T>
struct AppHttpResponse
{
    qint64 code = 0;
    std::optional<QString> msg;
    std::optional<QString> message;
    std::optional<T> data;
    std::optional<qint64> time;
    std::optional<QString> trace;

    // The server's error text: `message` when not empty, else `msg` when not empty.
    std::optional<QString> errorMessage() const
    {
        if (message && !message->isEmpty())
            return message;
        if (msg && !msg->isEmpty())
            return msg;
        return std::nullopt;
    }

    static AppHttpResponse fromJson(const QJsonValue &json, const OrvJSONDecoder &decoder)
    {
        detail::AppHttpEnvelope envelope = detail::AppHttpEnvelope::read(json);
        AppHttpResponse response{envelope.code, std::move(envelope.msg), std::move(envelope.message),
                                 std::nullopt,  envelope.time,           std::move(envelope.trace)};
        if (!envelope.data.isUndefined() && !envelope.data.isNull())
            response.data.emplace(OrvJSONDecodable<T>::fromJson(envelope.data, decoder));
        return response;
    }
};
