#include "update/ReleaseFetch.h"

#include "services/NetworkMode.h"
#include "services/NetworkSessionFactory.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

constexpr int transferTimeoutMs = 60000;
// What the reply holds for this thread to read: past it, the transfer waits for the disk.
constexpr qint64 replyBufferBytes = 1024 * 1024;
// How often the event loop looks at the token, which is cancelled on the main thread.
constexpr std::chrono::milliseconds cancellationCheck{50};

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}

// Writes the whole of `bytes`. A short write is followed by another, which gives the system's
// error (a short one gives none).
bool writeAll(QFile &file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace

namespace ReleaseFetch {

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

Outcome fetch(const QUrl &url, const QString &path, const async::CancellationToken &token,
              const std::function<void(qint64 received, qint64 total)> &progress)
{
    Outcome outcome;
    QFile::remove(path);
    QFile file(path);
    // Unbuffered: the bytes go to the system as they come, and its errors with them.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, QFile::ReadOwner | QFile::WriteOwner)) {
        outcome.fileFailure = file.errorString();
        return outcome;
    }
    // Made first: it gives this thread the event dispatcher that the manager and the timer use.
    QEventLoop loop;
    std::unique_ptr<QNetworkAccessManager> manager = NetworkSessionFactory::createPinnedNetworkAccessManager(NetworkMode::proxy);
    QNetworkReply *reply = manager->get(requestFor(url)); // deleted with the manager
    reply->setReadBufferSize(replyBufferBytes);
    const auto keep = [&] {
        if (!isSuccessStatus(statusOf(*reply))) {
            reply->skip(reply->bytesAvailable());
            return;
        }
        const QByteArray bytes = reply->readAll();
        if (!outcome.fileFailure && !writeAll(file, bytes)) {
            outcome.fileFailure = file.errorString();
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, keep);
    QObject::connect(reply, &QNetworkReply::downloadProgress, progress);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    watch.setInterval(cancellationCheck);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (token.isCancelled())
            reply->abort();
    });
    watch.start();
    if (!reply->isFinished())
        loop.exec();
    keep();
    file.close();
    if (!outcome.fileFailure && file.error() != QFileDevice::NoError)
        outcome.fileFailure = file.errorString();
    outcome.error = reply->error();
    outcome.errorText = reply->errorString();
    outcome.status = statusOf(*reply);
    outcome.finalURL = reply->url();
    manager.reset();
    // What the manager left to be deleted later on this thread, whose event loop has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return outcome;
}

} // namespace ReleaseFetch
