// The dictation coordinator's own share of a dictation's latency, against the dev service
// in-process answering the final at once, with the injector's platform parts faked (its pauses
// are real in the release figures):
//  - release to delivered: from the push-to-talk release to the text pasted into the focused
//    field (stop, "end", the streamed final, finalising, delivery, the history row), with the
//    median time from the release to each step of the dictation's trace on the way and from the
//    final to the paste; for a field that answers that nothing is selected (as a Qt or GTK field
//    does over AT-SPI), one that does not answer while nobody holds the primary selection, and
//    one that does not answer while its own application holds it (the copy fallback's case);
//  - key-down to first sample: from the push-to-talk press to the first captured chunk handed to
//    the coordinator for recognition, on the fake microphone and, when the process runs under
//    bench/with-virtual-microphone.sh, on the system default input as well.
// Medians and 95th percentiles over the iterations, in milliseconds; the key-down figures also
// tell when the recording had started, the main thread's share.
#include "bench/support/MedianCounter.h"
#include "tests/dictation/DictationRig.h"

#include "core/UsageAnalyticsService.h"
#include "platform/AudioCaptureBackend.h"
#include "platform/KeySynthesizer.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The fake synthesizer takes a chord's events at once; the display server spaces them, so the
// field sees the paste when the chord's V goes down, its spacing after the call.
Clock::duration spacingUntilPaste(const QList<KeySynthesizer::Event> &posted)
{
    Clock::duration spacing{};
    for (auto event = posted.crbegin(); event != posted.crend(); ++event) {
        if (event->key == KeySynthesizer::Key::V && event->down) {
            for (; event != posted.crend() && event->after.count() > 0; ++event)
                spacing += event->after;
            break;
        }
    }
    return spacing;
}

// The dev service, the request layer pointed at it, and a signed-in rig with a focused text field,
// its coordinator started.
// What the focused field of the target says about its selection.
enum class Selection {
    NothingSelected,     // the field answers: none
    Unanswered,          // the field does not tell, and nobody holds the primary selection
    UnansweredWhileHeld, // the field does not tell, and its application holds the primary selection
};

struct Bench
{
    explicit Bench(AudioCaptureBackend *backend = nullptr, Selection selection = Selection::NothingSelected)
    {
        devservice::installRoutes(service);
        service.listen();
        AppConfiguration configuration = AppConfiguration::defaults();
        const QString base = service.baseUrl().toString(QUrl::StripTrailingSlash);
        for (const OrvDomainKey &key : AppDomainKey::all)
            configuration.domains[configuration.environment].insert(key, base);
        analytics = std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("bench")},
                                                            reporter, RodaLogger(QStringLiteral("analytics")));
        AppNetworkConfig::setupNetwork(analytics, configuration);
        rig.captureBackend = backend;
        rig.injectorPauses = TextInjector::realPauses();
        rig.build(analytics, configuration);
        ready = rig.signIn();
        if (ready)
            rig.defaults->setBoolean(QStringLiteral("OnboardingCompleted_") + rig.authManager->state().session->userID, true);
        rig.recordingViewModel.setStreamingEnabled(true);
        rig.focusTextField(QString(),
                           selection == Selection::NothingSelected ? std::optional(QString()) : std::optional<QString>());
        if (selection == Selection::UnansweredWhileHeld)
            rig.selectionHolders.primary = rig.editor().processIdentifier;
        rig.coordinator().start();
        rig.clock->runDue();
        live = backend != nullptr;
    }
    ~Bench() { rig.tearDown(); }

    // Presses push-to-talk and lets a second of speech reach this dictation's streaming session.
    bool pressAndWaitForAudio()
    {
        const auto &script = service.state().recognitionStream();
        const std::size_t earlier = script.connections().size();
        rig.hotkeyManager->onKeyDown();
        if (!rig.waitFor([this] { return rig.state().isRecording; }))
            return false;
        speak();
        return rig.waitFor(
            [&script, earlier] { return script.connections().size() > earlier && !script.lastConnection()->audio.isEmpty(); });
    }

    // The fake microphone hears a second of its tone; a live one hears what it hears.
    void speak()
    {
        if (!live)
            rig.microphone.play(16000);
    }

    devservice::DevService service;
    RecordingAnalyticsReporter reporter;
    std::shared_ptr<UsageAnalyticsService> analytics;
    DictationRig rig;
    bool ready = false;
    bool live = false;
};

// The steps of the dictation's trace as they happen, each with the time it was logged: the trace
// lines are read off the log while the benchmark runs.
class TraceSteps
{
public:
    TraceSteps()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("com.kesto.agent.debug.trace.debug=true"));
        s_current = this;
        m_previous = qInstallMessageHandler(&TraceSteps::handle);
    }
    ~TraceSteps()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    void clear() { m_steps.clear(); }
    // When the step was first logged since the last clear().
    std::optional<Clock::time_point> first(const QString &step) const
    {
        const auto found = std::find_if(m_steps.cbegin(), m_steps.cend(), [&](const auto &each) { return each.first == step; });
        return found == m_steps.cend() ? std::nullopt : std::optional(found->second);
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        static const QRegularExpression line(QStringLiteral("\\[req:[^\\]]*\\] \\[dictation\\] \\[([^\\]]+)\\]"));
        if (const QRegularExpressionMatch match = line.match(message); match.hasMatch() && s_current)
            s_current->m_steps.emplace_back(match.captured(1), Clock::now());
    }

    static inline TraceSteps *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::vector<std::pair<QString, Clock::time_point>> m_steps;
};

void BM_ReleaseToDelivered(benchmark::State &state, Selection selection)
{
    TraceSteps trace;
    Bench bench(nullptr, selection);
    if (!bench.ready) {
        state.SkipWithError("could not sign in at the dev service");
        return;
    }
    MedianCounter median(state);
    for (auto _ : state) {
        if (!bench.pressAndWaitForAudio()) {
            state.SkipWithError("the recording did not start");
            return;
        }
        const qsizetype before = bench.rig.pastedTexts.size();
        trace.clear();
        const Clock::time_point released = Clock::now();
        bench.rig.hotkeyManager->onKeyUp();
        if (!bench.rig.waitFor([&bench, before] { return bench.rig.pastedTexts.size() > before; })) {
            state.SkipWithError("the text was not delivered");
            return;
        }
        const Clock::time_point pasted = Clock::now() + spacingUntilPaste(bench.rig.keys.keys);
        median.add(pasted - released);
        // Release to each step: stopped, final received, recognition settled, injection begun.
        for (const char *step : {"recording.stop", "preview.streaming.final", "asr.success", "inject.prepare"}) {
            if (const std::optional<Clock::time_point> at = trace.first(QString::fromLatin1(step)))
                median.addStage(std::string(step) + "_ms", *at - released);
        }
        if (const std::optional<Clock::time_point> finalAt = trace.first(QStringLiteral("preview.streaming.final")))
            median.addStage("final_to_pasted_ms", pasted - *finalAt);
        // The next press must not find the previous dictation still finishing: its paste chord
        // goes on after the V key, and the next paste would wait for the clipboard.
        (void)bench.rig.waitFor(
            [&bench] { return !bench.rig.state().activeRequestID && !bench.rig.state().transcriptionTask.isActive(); });
    }
}

void BM_KeyDownToFirstSample(benchmark::State &state, bool liveMicrophone)
{
    std::unique_ptr<AudioCaptureBackend> live;
    if (liveMicrophone) {
        if (qEnvironmentVariableIsEmpty("VENDRAL_VIRTUAL_MICROPHONE")) {
            state.SkipWithError("no virtual microphone: run under bench/with-virtual-microphone.sh");
            return;
        }
        live = makeAudioCaptureBackend(PlatformBackend::Linux);
    }
    Bench bench(live.get());
    if (!bench.ready) {
        state.SkipWithError("could not sign in at the dev service");
        return;
    }
    AudioCaptureController &capture = *bench.rig.audioController;
    const std::function<void(const QByteArray &)> forward = capture.onPCMChunk;
    // The capture may call from its own thread: the first chunk's time is kept atomically.
    std::atomic<Clock::rep> firstChunk{0};
    capture.onPCMChunk = [&firstChunk, forward](const QByteArray &chunk) {
        Clock::rep none = 0;
        firstChunk.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
        forward(chunk);
    };
    MedianCounter median(state);
    for (auto _ : state) {
        firstChunk = 0;
        const Clock::time_point pressed = Clock::now();
        bench.rig.hotkeyManager->onKeyDown();
        if (!bench.rig.waitFor([&bench] { return bench.rig.state().isRecording; })) {
            state.SkipWithError("the recording did not start");
            return;
        }
        // The start of the recording runs on the main thread: as long as it takes, the press is
        // being handled.
        median.addStage("recording_started_ms", Clock::now() - pressed);
        bench.speak();
        if (!bench.rig.waitFor([&firstChunk] { return firstChunk.load() != 0; })) {
            state.SkipWithError("no audio reached the coordinator");
            return;
        }
        median.add(Clock::time_point(Clock::duration(firstChunk.load())) - pressed);
        bench.rig.hotkeyManager->onKeyUp();
        (void)bench.rig.waitFor([&bench] { return !bench.rig.state().activeRequestID; });
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_ReleaseToDelivered, nothing_selected, Selection::NothingSelected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_ReleaseToDelivered, unanswered_nobody_selecting, Selection::Unanswered)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_ReleaseToDelivered, unanswered_selection_held, Selection::UnansweredWhileHeld)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_KeyDownToFirstSample, fake_microphone, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_KeyDownToFirstSample, virtual_microphone, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
