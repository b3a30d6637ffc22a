#pragma once

#include "core/RodaLogger.h"

#include "async/CancellationToken.h"
#include "async/TaskHandle.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class SerialWorker;

// Fetches a release's tarball into a private folder, publishing the progress, and hands it on
// only once its SHA-256 checksum and its Ed25519 signature by the trusted key both match. The
// checks read the whole file (state Verifying meanwhile), and can be cancelled like the transfer.
// One download at a time; main thread only.
//
// The transfer (the reply read and written as it arrives), the checks and every removal run in
// order on a thread of the downloader's own, so that neither the bytes nor the disk ever hold up
// the main thread, which only hears of the progress and the outcome (ReleaseFetch). A write that
// fails ends the download at once with the write's error.
//
// The partial file never outlives the downloader: a partial file that a kill or a crash left is
// removed when it is made, and destroying it (the program's quit, after which no event loop runs)
// removes the download's partial file before it returns. The destruction waits for the download
// thread's step under way: the transfer ends within 50 ms (or one write) of the cancellation, and
// the checksum between two of its pieces; the signature check reads the file in one pass that
// cannot be interrupted (under a second for 600 MiB).
//
// The file names are fixed ("update.tar.gz", written first as "update.tar.gz.part"), so nothing
// the service sends decides where a file goes. An address must be https (http only to the
// loopback interface, where the dev service runs), and so must every redirect; an answer other
// than 2xx is a failure, never a file. A transfer that stalls for 60 s fails, and so does a
// download that has not ended after 600 s in all.
class AppUpdateDownloader : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        enum class Kind {
            Idle,
            Downloading,
            Verifying,
            Failed,
        };
        Kind kind = Kind::Idle;
        // Of Downloading: 0 while the size is unknown.
        double progress = 0;
        // Of Failed, for people.
        QString message;

        bool operator==(const State &other) const = default;
        static State idle() { return {}; }
        static State downloading(double progress) { return {Kind::Downloading, progress, {}}; }
        static State verifying() { return {Kind::Verifying, 0, {}}; }
        static State failed(const QString &message) { return {Kind::Failed, 0, message}; }
    };

    static inline const QString fileName = QStringLiteral("update.tar.gz");
    static constexpr std::chrono::seconds downloadTimeLimit{600};

    // What the time limit waits with: async::sleepFor, or a clock a test moves by hand.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, async::CancellationToken)>;

    // `folder` is made (mode 0700) when a download starts; `trustedPublicKey` is the raw Ed25519
    // key that releases must be signed with. Removes a partial file of an earlier run.
    AppUpdateDownloader(QString folder, QByteArray trustedPublicKey, Sleep sleep = defaultSleep(), QObject *parent = nullptr);
    // Ends a download under way: waits for its step under way and removes its partial file.
    // The pending download() is resumed from the event loop, if it runs again.
    ~AppUpdateDownloader() override;

    State state() const { return m_state; }
    QString folder() const { return m_folder; }

    // The path of the verified tarball. Throws AppUpdateDownloadError (a download already
    // running gives DownloadFailed with the in-progress text and leaves it alone), or
    // async::CancelledError after cancelDownload().
    QCoro::Task<QString> download(QUrl url, std::optional<QString> expectedChecksum, QByteArray signature);
    // Stops the transfer, or stops waiting for the checks; the pending download() ends with
    // CancelledError, its file is removed and the state is Idle.
    void cancelDownload();

    // Whether the address may be fetched at all.
    static bool isAllowedURL(const QUrl &url);
    static Sleep defaultSleep();

Q_SIGNALS:
    void stateChanged(const AppUpdateDownloader::State &state);

private:
    struct TransferProgress;

    // Shows the progress that the download thread reported last.
    Q_INVOKABLE void showProgress();
    QString partPath() const;
    void setState(const State &state);
    // The pieces of download() once the transfer is under way.
    QCoro::Task<QString> transfer(QUrl url, std::optional<QString> expectedChecksum, QByteArray signature,
                                  async::CancellationToken token);
    void fail(const QString &stateText);
    [[noreturn]] void failWriting(const QString &text);
    // Ends a download whose wait was cancelled (or whose downloader is gone): fails it when it ran
    // out of time, and otherwise passes the cancellation on.
    [[noreturn]] static void abandon(const QPointer<AppUpdateDownloader> &self, const async::CancellationToken &token,
                                     std::exception_ptr cancelled);

    QString m_folder;
    QByteArray m_trustedPublicKey;
    Sleep m_sleep;
    State m_state;
    std::unique_ptr<async::CancellationSource> m_cancellation;
    async::TaskHandle<void> m_timeLimit;          // cancels the download's token as timed out
    std::shared_ptr<SerialWorker> m_worker;       // the download thread: transfers, checks and removals, in order
    std::shared_ptr<TransferProgress> m_progress; // of the transfer under way
    RodaLogger m_logger{QStringLiteral("update.downloader")};
};

Q_DECLARE_METATYPE(AppUpdateDownloader::State)
