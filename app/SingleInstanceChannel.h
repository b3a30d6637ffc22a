#pragma once

#include "core/RodaLogger.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

// Keeps one `vendral` per user. The first instance listens on a local socket in the user's
// runtime folder, which only that user may connect to; a later one hands its URL arguments (or a
// reopen request when it has none) to the first and leaves. What arrives is checked before it is
// announced: one message of at most maxMessageBytes, one absolute URL or the word "reopen" per
// line; other lines are dropped with a log line that does not repeat them (a redirect carries a
// sign-in code). Main thread.
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    // What one message asks for, after the checks.
    struct Request
    {
        QList<QUrl> urls;
        bool reopen = false;
        int droppedLines = 0;
    };

    static constexpr qsizetype maxMessageBytes = 64 * 1024;

    // `socketPath` empty: the per-user path below.
    explicit SingleInstanceChannel(QString socketPath = {}, QObject *parent = nullptr);
    ~SingleInstanceChannel() override;

    // "<runtime folder>/vendral-instance".
    static QString defaultSocketPath();
    QString socketPath() const { return m_socketPath; }

    // True: this is the first instance and now listens. False: another instance of the user
    // runs and was handed `urls` (or a reopen request); this one should exit.
    bool listenOrForward(const QStringList &urls);

    static QByteArray encodeRequest(const QStringList &urls);
    // Complete lines only: a message cut short loses its unfinished last line.
    static Request decodeRequest(const QByteArray &message);

Q_SIGNALS:
    void urlsOpened(const QList<QUrl> &urls);
    void reopenRequested();

private:
    bool forward(const QStringList &urls);
    void listen();
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    void deliver(const QByteArray &message);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    RodaLogger m_logger{QStringLiteral("app.instance")};
};
