#pragma once

#include "async/CancellationToken.h"

#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Fetches an address into a new file (mode 0600) on the calling thread, which is not the main
// thread: the reply is read and written there, in an event loop of its own, so that neither the
// bytes nor the disk ever hold up the main thread. A disk slower than the network slows the
// transfer down (the reply holds at most 1 MiB), and a write that fails ends it at once.
namespace ReleaseFetch {

struct Outcome
{
    // The file could not be made or written, for people; the transfer was ended then.
    std::optional<QString> fileFailure;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    int status = 0; // 0: no answer
    QUrl finalURL;  // after the redirects
};

// Whether the answer is one whose body is the file (2xx); another answer's body is read and dropped.
bool isSuccessStatus(int status);

// Replaces the file at `path` with what `url` answers, following only redirects that are no less
// safe, with a 60 s limit on a stalled transfer. Ends with the transfer, or within 50 ms of the
// token's cancellation (then with OperationCanceledError). `progress` is called on this thread
// with the bytes received so far and those announced (0 when unknown). The file stays, whatever
// the outcome, for the caller to keep or remove.
Outcome fetch(const QUrl &url, const QString &path, const async::CancellationToken &token,
              const std::function<void(qint64 received, qint64 total)> &progress);

} // namespace ReleaseFetch
