#pragma once

#include "async/Error.h"

#include <QAbstractSocket>

// The recognition socket failed at the network level: it did not open, or a frame could not be
// written. Domain "QAbstractSocket", the socket's error as the code, its description as the text;
// the route selector learns about it.
class ASRStreamingTransportError : public async::Error
{
public:
    ASRStreamingTransportError(QAbstractSocket::SocketError socketError, const QString &description);
    ~ASRStreamingTransportError() override;

    QAbstractSocket::SocketError socketError() const { return m_socketError; }

private:
    QAbstractSocket::SocketError m_socketError;
};
