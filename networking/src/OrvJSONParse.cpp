#include "OrvJSONParse.h"

#include "orv/OrvJSONCodingError.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orv::detail {

namespace {

constexpr qsizetype maxCachedSize = 64 * 1024;

struct ParseCache
{
    QByteArray text;
    QJsonDocument document;
    QJsonParseError error;
};

} // namespace

QJsonDocument parseJSONDocument(const QByteArray &text, QJsonParseError *error)
{
    thread_local ParseCache cache;
    // Bytes that the array does not own (fromRawData) may change behind its back: never cached.
    const auto owner = [](const QByteArray &bytes) { return const_cast<QByteArray &>(bytes).data_ptr().d_ptr(); };
    const bool cacheable = text.size() <= maxCachedSize && owner(text) != nullptr;
    if (cacheable && owner(text) == owner(cache.text) && text.constData() == cache.text.constData()
        && text.size() == cache.text.size()) {
        *error = cache.error;
        return cache.document;
    }
    QJsonDocument document = QJsonDocument::fromJson(text, error);
    if (cacheable)
        cache = ParseCache{text, document, *error};
    return document;
}

QJsonValue parseJSONValue(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = parseJSONDocument(text, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return document.object();
        return document.array();
    }
    // The document parser takes only objects and arrays at the top; a one-element array holds
    // any other value, and a text that smuggles in a second element is rejected by the size check.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        throw OrvJSONCodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON"));
    return wrapped.array().first();
}

} // namespace orv::detail
