#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <chrono>

class QTcpSocket;

// A forwarding HTTP proxy on 127.0.0.1 for tests of the proxied route. A request in absolute
// form ("GET http://host:port/path HTTP/1.1", plain HTTP) is relayed to its host as it stands;
// CONNECT opens a tunnel (HTTPS, WebSockets). Each connection may be held back by a delay,
// tunnels may be refused, and a target may be sent to another local port (a service that only
// the proxy can reach).
class LocalHttpProxy : public QObject
{
    Q_OBJECT

public:
    explicit LocalHttpProxy(QObject *parent = nullptr);
    ~LocalHttpProxy() override;

    // Listens on a free loopback port; returns it, 0 on failure.
    quint16 listen();
    // "http://127.0.0.1:<port>", the value for http_proxy.
    QUrl url() const;

    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    void setTunnelsRefused(bool refused) { m_tunnelsRefused = refused; }
    // Connections for "host:port" go to 127.0.0.1:`port` instead.
    void redirect(const QString &hostAndPort, quint16 port) { m_redirects.insert(hostAndPort, port); }

    // The first line of every request that opened a connection through the proxy, in order:
    // "GET http://127.0.0.1:1234/x HTTP/1.1", "CONNECT 127.0.0.1:1234 HTTP/1.1".
    QStringList requestLines() const { return m_requestLines; }

private:
    void accept();
    void readHead(QTcpSocket *client);
    void relay(QTcpSocket *client, const QString &method, const QString &hostAndPort, QByteArray pending);

    QTcpServer m_server;
    std::chrono::milliseconds m_delay{0};
    bool m_tunnelsRefused = false;
    QHash<QString, quint16> m_redirects;
    QStringList m_requestLines;
};
