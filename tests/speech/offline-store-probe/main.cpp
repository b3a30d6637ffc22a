// Offline recording stores killed while they save, for the tests of what kills leave behind.
// Arguments: the stores' base folder, a file whose bytes each recording holds, the number of kills
// and a seed. For each kill a child process opens the store over the folder and saves in a loop,
// keeping three recordings (each later save removes the oldest, so that kills land in removals
// too), until it sends itself SIGKILL from another thread, at a moment the seed draws within
// `killWindow` after its first save. The probe exits 0 once every child has died of its SIGKILL.
// Children are forked, not started, to spare each kill the start of a program.
#include "speech/OfflineRecordingStore.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int keptRecordings = 3;
// A few saves on a quiet machine, one on a busy one.
constexpr std::chrono::microseconds killWindow{50000};

void save(OfflineRecordingStore &store, const QByteArray &recording)
{
    OfflineTranscriptionItem details;
    details.sessionID = QStringLiteral("probe");
    details.duration = 1;
    details.sampleRate = 16000;
    details.channelCount = 1;
    store.add(recording, details, std::nullopt);
    const OfflineRecordingStore::Items items = store.items();
    if (items.size() <= keptRecordings)
        return;
    const auto oldest = std::min_element(items.cbegin(), items.cend(),
                                         [](const auto &a, const auto &b) { return a.createdAt < b.createdAt; });
    store.remove(oldest.key());
}

[[noreturn]] void saveUntilKilled(const QString &baseFolder, const QByteArray &recording, std::chrono::microseconds delay)
{
    OfflineRecordingStore store(baseFolder);
    save(store, recording);
    std::thread([delay] {
        std::this_thread::sleep_for(delay);
        ::kill(::getpid(), SIGKILL);
    }).detach();
    for (;;)
        save(store, recording);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5)
        return 2;
    const QString baseFolder = QFile::decodeName(argv[1]);
    QFile source(QFile::decodeName(argv[2]));
    if (!source.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray recording = source.readAll();
    const long kills = std::strtol(argv[3], nullptr, 10);
    std::mt19937 random(unsigned(std::strtoul(argv[4], nullptr, 10)));

    for (long kill = 0; kill < kills; ++kill) {
        const std::chrono::microseconds delay(random() % killWindow.count());
        const pid_t child = ::fork();
        if (child < 0)
            return 1;
        if (child == 0)
            saveUntilKilled(baseFolder, recording, delay);
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return 1;
    }
    return 0;
}
