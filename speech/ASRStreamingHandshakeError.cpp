#include "speech/ASRStreamingHandshakeError.h"

#include <QRegularExpression>
#include <QWebSocket>

ASRStreamingHandshakeError::ASRStreamingHandshakeError(int httpStatus, const QString &description)
    : async::Error(QStringLiteral("ASRStreamingHandshake"), httpStatus, description)
{
}

ASRStreamingHandshakeError::~ASRStreamingHandshakeError() = default;

std::optional<int> ASRStreamingHandshakeError::refusedStatus(const QWebSocket &socket)
{
    static const QRegularExpression status(QStringLiteral("http status code: (\\d{3})\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = status.match(socket.errorString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}
