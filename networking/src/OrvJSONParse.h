#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace orv::detail {

// QJsonDocument::fromJson with a one-entry cache per thread. A response body is parsed twice on
// the way to the caller, by the business-status interceptor and by the decoder, and both hold
// the same shared QByteArray: the second parse then reuses the first. The cache holds a reference
// to the bytes, and shared bytes cannot change without detaching, so the same data pointer means
// the same text. Only small bodies are kept, to bound what the cache holds on to.
QJsonDocument parseJSONDocument(const QByteArray &text, QJsonParseError *error);

// One JSON text, also a bare scalar such as 3 or null. Throws OrvJSONCodingError (DataCorrupted)
// for text that is not JSON.
QJsonValue parseJSONValue(const QByteArray &text);

} // namespace orv::detail
