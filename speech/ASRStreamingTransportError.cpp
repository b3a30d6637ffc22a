#include "speech/ASRStreamingTransportError.h"

ASRStreamingTransportError::ASRStreamingTransportError(QAbstractSocket::SocketError socketError, const QString &description)
    : async::Error(QStringLiteral("QAbstractSocket"), int(socketError), description)
    , m_socketError(socketError)
{
}

ASRStreamingTransportError::~ASRStreamingTransportError() = default;
