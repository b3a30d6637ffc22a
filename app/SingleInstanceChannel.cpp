#include "app/SingleInstanceChannel.h"

#include "app/LaunchArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace {

const QByteArray reopenLine = QByteArrayLiteral("reopen");
// A running instance answers at once; these only bound a wait on one that hangs.
constexpr int connectWaitMs = 2000;
constexpr int writeWaitMs = 2000;
// The lock is held only while an instance looks for a listener and listens, but instances
// started together take it one after another, each while the machine may be busy starting them
// all. A wait that runs out lets this one look while the holder has not listened yet, and both
// listen; a long wait costs only a launch whose sibling hangs with the lock (one that crashed
// leaves a stale lock, which is taken over at once).
constexpr int lockWaitMs = 60000;

} // namespace

SingleInstanceChannel::SingleInstanceChannel(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath.isEmpty() ? defaultSocketPath() : std::move(socketPath))
{
}

SingleInstanceChannel::~SingleInstanceChannel() = default;

QString SingleInstanceChannel::defaultSocketPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vendral-instance");
}

bool SingleInstanceChannel::listenOrForward(const QStringList &urls)
{
    QDir().mkpath(QFileInfo(m_socketPath).absolutePath());
    // Two programs started at the same moment would both find nobody listening and both listen;
    // the lock makes looking and listening one step. A lock left by a crashed run is taken over.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs))
        m_logger.error(QStringLiteral("Could not take the instance lock (error %1); going on without it").arg(int(lock.error())));
    if (forward(urls))
        return false;
    listen();
    return true;
}

bool SingleInstanceChannel::forward(const QStringList &urls)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectWaitMs))
        return false;
    socket.write(encodeRequest(urls));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(writeWaitMs)) {
    }
    if (socket.bytesToWrite() > 0)
        m_logger.error(QStringLiteral("The running instance did not take the request: %1").arg(socket.errorString()));
    else
        m_logger.info(urls.isEmpty() ? QStringLiteral("Asked the running instance to reopen")
                                     : QStringLiteral("Handed %1 URL(s) to the running instance").arg(urls.size()));
    socket.disconnectFromServer();
    return true;
}

void SingleInstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::acceptConnections);
    // Nobody answered on the path, so a socket found there is left from a run that ended without
    // closing it.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        // The program still runs; only what later instances hand over cannot reach it.
        m_logger.error(QStringLiteral("Cannot listen for other instances: %1").arg(m_server->errorString()));
    }
}

void SingleInstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection())
        readFrom(socket);
}

void SingleInstanceChannel::readFrom(QLocalSocket *socket)
{
    // A message ends when its sender disconnects.
    auto message = std::make_shared<QByteArray>();
    auto take = [this, socket, message] {
        message->append(socket->readAll());
        if (message->size() <= maxMessageBytes)
            return true;
        m_logger.error(QStringLiteral("Dropped a request from another instance longer than %1 bytes").arg(maxMessageBytes));
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return false;
    };
    auto finish = [this, socket, message, take] {
        if (!take())
            return;
        socket->disconnect(this);
        socket->deleteLater();
        deliver(*message);
    };
    connect(socket, &QLocalSocket::readyRead, this, take);
    connect(socket, &QLocalSocket::disconnected, this, finish);
    if (socket->state() == QLocalSocket::UnconnectedState)
        finish();
}

void SingleInstanceChannel::deliver(const QByteArray &message)
{
    const Request request = decodeRequest(message);
    if (request.droppedLines > 0)
        m_logger.error(
            QStringLiteral("Dropped %1 line(s) from another instance that are not absolute URLs").arg(request.droppedLines));
    if (!request.urls.isEmpty())
        Q_EMIT urlsOpened(request.urls);
    if (request.reopen)
        Q_EMIT reopenRequested();
}

QByteArray SingleInstanceChannel::encodeRequest(const QStringList &urls)
{
    QByteArray message;
    for (const QString &text : urls) {
        if (const std::optional<QUrl> url = LaunchArguments::absoluteUrl(text))
            message += url->toEncoded() + '\n';
    }
    return message.isEmpty() ? reopenLine + '\n' : message;
}

SingleInstanceChannel::Request SingleInstanceChannel::decodeRequest(const QByteArray &message)
{
    Request request;
    QList<QByteArray> lines = message.split('\n');
    if (!lines.constLast().isEmpty())
        ++request.droppedLines;
    lines.removeLast();
    for (const QByteArray &line : std::as_const(lines)) {
        if (line == reopenLine) {
            request.reopen = true;
        } else if (const std::optional<QUrl> url = LaunchArguments::absoluteUrl(QString::fromUtf8(line))) {
            request.urls.append(*url);
        } else if (!line.isEmpty()) {
            ++request.droppedLines;
        }
    }
    return request;
}

#include "moc_SingleInstanceChannel.cpp"
