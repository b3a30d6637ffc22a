#include "account/OAuthCallbackPayload.h"

#include <QHash>
#include <QStringDecoder>
#include <QUrlQuery>

namespace {

using Parameters = QHash<QString, QString>;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value with its percent escapes decoded, or the value unchanged when a "%" does not start a
// valid escape or the decoded bytes are not UTF-8.
QString percentDecodedOrSame(const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '%')
            continue;
        if (i + 2 >= bytes.size() || !isHexDigit(bytes.at(i + 1)) || !isHexDigit(bytes.at(i + 2)))
            return value;
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArray::fromPercentEncoding(bytes));
    return decoder.hasError() ? value : decoded;
}

Parameters queryParameters(const QUrl &url)
{
    Parameters parameters;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        parameters.insert(name, value);
    return parameters;
}

Parameters fragmentParameters(const QString &fragment)
{
    Parameters parameters;
    for (QString piece : fragment.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        while (start < piece.size() && piece.at(start) == QLatin1Char('='))
            ++start;
        piece = piece.mid(start);
        if (piece.isEmpty())
            continue;
        const qsizetype separator = piece.indexOf(QLatin1Char('='));
        if (separator < 0)
            parameters.insert(piece, QString());
        else
            parameters.insert(piece.left(separator), percentDecodedOrSame(piece.mid(separator + 1)));
    }
    return parameters;
}

std::optional<QString> parameter(const Parameters &parameters, const QString &name)
{
    const auto it = parameters.constFind(name);
    if (it == parameters.constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace

OAuthCallbackPayload OAuthCallbackPayload::fromUrl(const QUrl &url)
{
    if (!url.isValid())
        return {};
    Parameters parameters = queryParameters(url);
    if (parameters.isEmpty()) {
        const QString fragment = url.fragment(QUrl::FullyDecoded);
        if (!fragment.isEmpty())
            parameters = fragmentParameters(fragment);
    }
    OAuthCallbackPayload payload;
    payload.code = parameter(parameters, QStringLiteral("code"));
    payload.state = parameter(parameters, QStringLiteral("state"));
    payload.error = parameter(parameters, QStringLiteral("error"));
    payload.errorDescription = parameter(parameters, QStringLiteral("error_description"));
    return payload;
}
