#include "tests/support/LocalHttpProxy.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

LocalHttpProxy::LocalHttpProxy(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpProxy::accept);
}

LocalHttpProxy::~LocalHttpProxy() = default;

quint16 LocalHttpProxy::listen()
{
    return m_server.listen(QHostAddress::LocalHost) ? m_server.serverPort() : 0;
}

QUrl LocalHttpProxy::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void LocalHttpProxy::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { readHead(client); });
    }
}

void LocalHttpProxy::readHead(QTcpSocket *client)
{
    QByteArray buffered = client->property("head").toByteArray() + client->readAll();
    const qsizetype end = buffered.indexOf("\r\n\r\n");
    if (end < 0) {
        client->setProperty("head", buffered);
        return;
    }
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    const QString requestLine = QString::fromLatin1(buffered.left(buffered.indexOf("\r\n")));
    m_requestLines.append(requestLine);
    const QStringList parts = requestLine.split(QLatin1Char(' '));
    const QString method = parts.value(0);
    QString hostAndPort = parts.value(1);
    if (method != QLatin1String("CONNECT")) {
        const QUrl target(hostAndPort);
        hostAndPort = QStringLiteral("%1:%2").arg(target.host()).arg(target.port(80));
    } else if (m_tunnelsRefused) {
        client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    // A tunnel starts after its head; a relayed request is passed on whole.
    QByteArray pending = method == QLatin1String("CONNECT") ? buffered.mid(end + 4) : buffered;
    QTimer::singleShot(m_delay, client,
                       [this, client, method, hostAndPort, pending] { relay(client, method, hostAndPort, pending); });
}

void LocalHttpProxy::relay(QTcpSocket *client, const QString &method, const QString &hostAndPort, QByteArray pending)
{
    const QString host = hostAndPort.section(QLatin1Char(':'), 0, -2);
    const quint16 port = m_redirects.value(hostAndPort, quint16(hostAndPort.section(QLatin1Char(':'), -1).toUInt()));
    const QString upstreamHost = m_redirects.contains(hostAndPort) ? QStringLiteral("127.0.0.1") : host;
    auto *upstream = new QTcpSocket(client);
    const bool tunnel = method == QLatin1String("CONNECT");
    auto reached = std::make_shared<bool>(false);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, tunnel, pending, reached] {
        *reached = true;
        if (tunnel)
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        upstream->write(pending);
        upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::errorOccurred, client, [client, reached] {
        if (!*reached)
            client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
    });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(upstreamHost, port);
}

#include "moc_LocalHttpProxy.cpp"
