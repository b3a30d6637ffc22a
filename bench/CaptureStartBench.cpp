// Capture start on a live microphone: the wall time from the start call to the first 16 kHz PCM
// chunk the capture controller delivers, each start a cold one (the stream is opened by the start
// call, as after every stop). Prints the mean, median and 95th percentile over 50 single starts,
// on the system default input and on the same microphone chosen by its id.
//
// Run it under bench/with-virtual-microphone.sh, which makes a private PulseAudio server whose
// default input is a virtual microphone hearing a steady 440 Hz tone. The tone plays before every
// start, so the first chunk must already carry it: a first chunk that is empty or quiet means the
// start lost or blanked the first audio, and ends the benchmark with an error.
#include "async/Error.h"
#include "audio/AudioCaptureController.h"
#include "audio/VoiceActivityDetector.h"
#include "platform/AudioCaptureBackend.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds firstChunkLimit{5};

// The root mean square of 16-bit PCM, in full scale. The tone the script plays (half scale, a
// root mean square of 0.35, 0.42 after the recording gain) is far above a tenth.
double rootMeanSquare(const QByteArray &pcm)
{
    const qsizetype samples = pcm.size() / 2;
    double sum = 0;
    for (qsizetype index = 0; index < samples; ++index) {
        const double sample = qFromLittleEndian<qint16>(pcm.constData() + 2 * index) / 32767.0;
        sum += sample * sample;
    }
    return samples > 0 ? std::sqrt(sum / double(samples)) : 0;
}

AudioCaptureDeviceLookup devicesOf(AudioCaptureBackend &backend)
{
    return {[&backend](const QString &uid) { return backend.openStream(uid) != nullptr; },
            [&backend]() -> std::optional<QString> {
                const std::unique_ptr<AudioCaptureStream> stream = backend.openStream(std::nullopt);
                return stream ? std::optional(stream->deviceName()) : std::nullopt;
            }};
}

// One start: the first chunk and when it came, or nothing within the limit.
struct FirstChunk
{
    QByteArray pcm;
    Clock::duration delay{};
};

std::optional<FirstChunk> startAndWaitForFirstChunk(AudioCaptureController &controller)
{
    std::optional<FirstChunk> first;
    QEventLoop loop;
    const Clock::time_point started = Clock::now();
    controller.onPCMChunk = [&](const QByteArray &chunk) {
        if (first)
            return;
        first = FirstChunk{chunk, Clock::now() - started};
        loop.quit();
    };
    const auto forget = qScopeGuard([&controller] { controller.onPCMChunk = nullptr; });
    controller.startRecordingInternal(false);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(firstChunkLimit);
    if (!first)
        loop.exec();
    controller.stopRecording();
    return first;
}

void BM_CaptureStart(benchmark::State &state, std::optional<QString> device)
{
    const std::unique_ptr<AudioCaptureBackend> backend = makeAudioCaptureBackend(PlatformBackend::Linux);
    VoiceActivityDetector vad({0.6f, 0.4f, 0.3, 0.6});
    AudioCaptureController controller(*backend, vad, RodaLogger(QStringLiteral("audio")), devicesOf(*backend));
    if (!controller.setPreferredInputDevice(device)) {
        state.SkipWithError("no input device with that id: run under bench/with-virtual-microphone.sh");
        return;
    }
    for (auto _ : state) {
        std::optional<FirstChunk> first;
        try {
            first = startAndWaitForFirstChunk(controller);
        } catch (const async::Error &error) {
            const std::string reason = std::string(error.what()) + ": run under bench/with-virtual-microphone.sh";
            state.SkipWithError(reason.c_str());
            return;
        }
        if (!first) {
            state.SkipWithError("no audio within 5 s of the start");
            return;
        }
        if (rootMeanSquare(first->pcm) < 0.1) {
            state.SkipWithError("the first chunk does not carry the tone: run under bench/with-virtual-microphone.sh");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(first->delay).count());
        state.counters["first_chunk_ms"] = double(first->pcm.size() / 2) / 16.0;
    }
}

// The time below which 95 of 100 starts got their first chunk.
double percentile95(const std::vector<double> &times)
{
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, std::size_t(0.95 * double(sorted.size())))];
}

} // namespace

BENCHMARK_CAPTURE(BM_CaptureStart, default_input, std::optional<QString>())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p95", percentile95)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_CaptureStart, chosen_device, std::optional(QStringLiteral("virtmic")))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p95", percentile95)
    ->DisplayAggregatesOnly(true);
