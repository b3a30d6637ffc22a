// The self-update's download of a 600 MiB release over loopback, as the update card starts it: the
// longest pause of a 16 ms timer on the main thread (the program's GUI thread) from the start of
// the download until the verified tarball is in place, and how long the download took. The dev
// service runs on a thread of its own, so that serving the bytes is no pause of the main thread.
// Each iteration downloads the release once into a fresh folder on the temporary folder's disk.
// Then the same timer's longest pause with nothing else to do, for comparison.
#include "tests/update/ReleaseFixture.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/ReleaseFeed.h"
#include "tools/dev-service/routes/Routes.h"
#include "update/AppUpdateDownloader.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qsizetype releaseSize = qsizetype(600) * 1024 * 1024;
constexpr std::chrono::milliseconds tick{16};
constexpr std::chrono::seconds idleSpan{6};

using devservice::ReleaseFeed;

ReleaseFeed::Release bigRelease()
{
    ReleaseFeed::Release release;
    release.version = QStringLiteral("9.0.0");
    release.build = QStringLiteral("900");
    release.tarball = QByteArray(releaseSize, Qt::Uninitialized);
    QRandomGenerator(600).fillRange(reinterpret_cast<quint32 *>(release.tarball.data()), releaseSize / 4);
    return release;
}

// The dev service, made, used and destroyed on a thread of its own.
class ServiceThread
{
public:
    explicit ServiceThread(ReleaseFeed::Release release)
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_anchor,
            [this, &release] {
                m_service = std::make_unique<devservice::DevService>();
                devservice::installRoutes(*m_service);
                m_service->listen();
                m_downloadURL = m_service->baseUrl().resolved(
                    QUrl(ReleaseFeed::downloadsPath + QStringLiteral("stable/") + ReleaseFeed::tarballName(release)));
                m_service->state().releases().publish(QStringLiteral("stable"), std::move(release));
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServiceThread()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { m_service.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ServiceThread(const ServiceThread &) = delete;
    ServiceThread &operator=(const ServiceThread &) = delete;

    QUrl downloadURL() const { return m_downloadURL; }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<devservice::DevService> m_service;
    QUrl m_downloadURL;
};

// The longest time between two ticks of a timer of the main thread while it runs: about the tick
// when nothing holds the thread up.
class PauseMeter
{
public:
    PauseMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(tick);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_last = Clock::now();
        m_timer.start();
    }
    Clock::duration longest() const { return std::max(m_longest, Clock::now() - m_last); }

private:
    QTimer m_timer;
    Clock::time_point m_last;
    Clock::duration m_longest{};
};

struct Outcome
{
    bool done = false;
    std::exception_ptr failure;
};

QCoro::Task<void> download(AppUpdateDownloader *downloader, QUrl url, QString checksum, QByteArray signature, Outcome *outcome,
                           QEventLoop *loop)
{
    try {
        co_await downloader->download(std::move(url), std::move(checksum), std::move(signature));
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->done = true;
    loop->quit();
}

double milliseconds(Clock::duration time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

void BM_UpdateDownload600MiB(benchmark::State &state)
{
    const releasefixture::KeyPair keys = releasefixture::newKeyPair();
    ReleaseFeed::Release release = bigRelease();
    const QString checksum = releasefixture::sha256Hex(release.tarball);
    const QByteArray signature = releasefixture::sign(keys, release.tarball);
    const ServiceThread service(std::move(release));

    std::vector<double> pauses;
    for (auto _ : state) {
        const QTemporaryDir scratch;
        AppUpdateDownloader downloader(scratch.filePath(QStringLiteral("update")), keys.publicKey);
        Outcome outcome;
        QEventLoop loop;
        const Clock::time_point start = Clock::now();
        const PauseMeter meter;
        download(&downloader, service.downloadURL(), checksum, signature, &outcome, &loop);
        if (!outcome.done)
            loop.exec();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        pauses.push_back(milliseconds(meter.longest()));
        if (outcome.failure) {
            state.SkipWithError("the download failed");
            return;
        }
    }
    std::sort(pauses.begin(), pauses.end());
    state.counters["longest_pause_ms"] = pauses.back();
    state.counters["median_longest_pause_ms"] = pauses[pauses.size() / 2];
}

BENCHMARK(BM_UpdateDownload600MiB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same timer with nothing else to do for as long as a download takes: what the machine's own
// load makes of it, for comparison.
void BM_IdleMainThread(benchmark::State &state)
{
    std::vector<double> pauses;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(idleSpan, &loop, &QEventLoop::quit);
        const PauseMeter meter;
        loop.exec();
        pauses.push_back(milliseconds(meter.longest()));
    }
    std::sort(pauses.begin(), pauses.end());
    state.counters["longest_pause_ms"] = pauses.back();
    state.counters["median_longest_pause_ms"] = pauses[pauses.size() / 2];
}

BENCHMARK(BM_IdleMainThread)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
