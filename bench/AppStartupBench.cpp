// The program itself, started as a user starts it, against the dev service in-process:
//   cold_start_to_window: from starting `vendral` (signed out) to its window on screen, median;
//   idle_resident_memory: the resident memory of `vendral` a few seconds after a signed-in start,
//   once it has loaded the user's personas and sits idle.
// Needs an X server and a Secret Service, and a sound server for the microphone check: run it as
// (one line)
//   bench/with-x-server.sh tests/platform/with-secret-service.sh bench/with-virtual-microphone.sh
//     build/release/bench/bench_app_startup
#include "bench/support/EarlierSignIn.h"
#include "tests/support/TestEnvironment.h"

#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The line the program writes once its dashboard window has been shown (at the debug level).
const QByteArray windowShownLine = QByteArrayLiteral("已尝试显示设置窗口");
const QString personasPath = QStringLiteral("/agent-asr/user/personas/v2");

// The dev service and a private world of folders, shared by the benchmarks of this program.
struct World
{
    World()
    {
        devservice::installRoutes(service);
        service.listen();
    }

    QProcess *start()
    {
        auto *process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VENDRAL_SERVICE_URL"), service.baseUrl().toString(QUrl::StripTrailingSlash));
        // Quiet but for the window line, a debug line of the delegate.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("com.kesto.agent.*.info=false;com.kesto.agent.delegate.debug=true"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(VENDRAL_APP), QStringList());
        return process;
    }

    TestEnvironment folders;
    devservice::DevService service;
};

bool waitFor(const std::function<bool()> &condition, std::chrono::seconds limit = std::chrono::seconds(30))
{
    QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void stop(QProcess *process)
{
    process->terminate();
    if (!process->waitForFinished(5000))
        process->kill();
    process->waitForFinished(5000);
    delete process;
}

qint64 residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    return -1;
}

void BM_ColdStartToWindow(benchmark::State &state)
{
    World world;
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        QProcess *process = world.start();
        QByteArray output;
        const bool shown = waitFor([&] {
            output += process->readAll();
            return output.contains(windowShownLine);
        });
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        stop(process);
        if (!shown) {
            state.SkipWithError("the program did not show its window");
            return;
        }
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
}

void BM_IdleResidentMemory(benchmark::State &state)
{
    World world;
    if (!signInAsAnEarlierRunDid(world.service.baseUrl())) {
        state.SkipWithError("signing the test user in failed");
        return;
    }
    for (auto _ : state) {
        const qsizetype personaRequests = world.service.receivedRequests(personasPath).size();
        QProcess *process = world.start();
        // Signed in: the program fetches the user's personas; then it is left alone for a while.
        const bool signedIn = waitFor([&] { return world.service.receivedRequests(personasPath).size() > personaRequests; });
        QDeadlineTimer idle(std::chrono::seconds(3));
        waitFor([&] { return idle.hasExpired(); });
        const qint64 kilobytes = residentKilobytes(process->processId());
        stop(process);
        if (!signedIn || kilobytes < 0) {
            state.SkipWithError("the program did not start signed in");
            return;
        }
        state.counters["rss_mb"] = double(kilobytes) / 1024;
        state.SetIterationTime(1);
    }
}

} // namespace

BENCHMARK(BM_ColdStartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_IdleResidentMemory)->UseManualTime()->Iterations(1);
