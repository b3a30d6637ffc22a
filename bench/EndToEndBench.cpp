// A whole dictation as a user meets it: the program `vendral` started as a process and signed in,
// recording from a PulseAudio virtual microphone, and a Qt line edit in another application
// (vendral_text_target) that publishes itself on the accessibility bus and has the focus, with
// nothing selected. The dev service in-process sends the final 30 ms after the key's release, or
// as soon as the recording's "end" arrives when that is later (the program confirms a release after
// 20 ms).
// For each dictation, from Right Ctrl's release: when the program had stopped recording
// ("stopped_ms"), received the final ("final_received_ms"), finalised it and began to deliver it
// ("finalised_ms"), put it on the clipboard to paste it ("pasted_ms"), had posted the whole paste
// chord, its pauses included ("chord_posted_ms"), and when the line edit changed as the other
// application saw it ("seen_by_target_ms", whose median and 95th percentile are "median_ms" and
// "p95_ms"); "final_to_seen_ms" is the time after the final. Medians over the dictations, in ms.
// The program's times come from its log (Qt's "%{time boot}" field), the target's from its own
// report: both read the monotonic clock, as the key's release here does.
// Another application holds the user's clipboard, copied anew before each dictation: a text, a
// screenshot-sized picture (1920x1080) or a photo-sized one (2600x2600, about 18 MB as PNG), each
// picture encoded anew at every request for it, as toolkits do (vendral_clipboard_keeper); the
// photo once more from a holder that takes three seconds to answer, as a slower encoder does.
// Needs an X server, a session bus with a keyring and the accessibility bus, and a sound server;
// run it as (one line)
//   bench/with-x-server.sh tests/platform/with-secret-service.sh
//     env VENDRAL_TEST_ACCESSIBILITY_BUS=1 tests/platform/with-accessibility-bus.sh
//     bench/with-virtual-microphone.sh build/release/bench/bench_end_to_end
#include "bench/support/DictationLogLines.h"
#include "bench/support/EarlierSignIn.h"
#include "bench/support/MedianCounter.h"
#include "tests/endtoend/PhysicalKeyboard.h"
#include "tests/endtoend/ProgramUnderTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/desktop/ClipboardKeeper.h"
#include "tests/support/desktop/TextTarget.h"
#include "tests/support/desktop/WindowManager.h"

#include "tools/dev-service/DevService.h"
#include "tools/dev-service/RecognitionStreamScript.h"
#include "tools/dev-service/routes/Routes.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <X11/keysym.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

namespace {

using Stream = devservice::RecognitionStreamScript;
using std::chrono::milliseconds;

constexpr std::chrono::milliseconds finalAfterRelease(30);
constexpr int waitLimitMs = 30000;
// A second of 16 kHz mono 16-bit audio.
constexpr qsizetype oneSecondOfAudio = 32000;

// Each stage's name, and the line the program logs when it reaches it.
const std::pair<const char *, const char *> stageLines[] = {
    {"stopped_ms", "[recording.stop]"},  {"final_received_ms", "[preview.streaming.final]"}, {"finalised_ms", "[inject.prepare]"},
    {"pasted_ms", "Pasteboard updated"}, {"chord_posted_ms", "Posted synthetic ⌘V events"},
};

// Runs the event loop until `condition` holds; false when it has not within the limit. The loop
// sleeps only until the next event: the dev service in this process answers as it would on its
// own, not after a polling pause.
bool waitUntil(const std::function<bool()> &condition)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(waitLimitMs, &loop, &QEventLoop::quit);
    poll.start(5);
    if (!condition())
        loop.exec();
    return condition();
}

qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

// The time at the start of a log line written with the pattern "%{time boot} %{message}", in
// milliseconds; nullopt for a line without one.
std::optional<qint64> lineTime(const QString &line)
{
    const QStringList fields = line.trimmed().split(QLatin1Char(' '));
    const QStringList parts = fields.value(0).split(QLatin1Char('.'));
    bool seconds = false;
    bool milliseconds = false;
    const qint64 time = parts.value(0).toLongLong(&seconds) * 1000 + parts.value(1).toLongLong(&milliseconds);
    return parts.size() == 2 && seconds && milliseconds ? std::optional(time) : std::nullopt;
}

// The milliseconds from `since` to the first of `lines` holding `fragment`; nullopt when none does.
std::optional<qint64> firstLogged(const QStringList &lines, const QString &fragment, qint64 since)
{
    for (const QString &line : lines) {
        if (line.contains(fragment)) {
            if (const std::optional<qint64> time = lineTime(line))
                return *time - since;
        }
    }
    return std::nullopt;
}

// The program, signed in, in front of the other application, against the dev service.
struct Desktop
{
    Desktop()
    {
        devservice::installRoutes(service);
        service.listen();
    }

    // Empty when all is set; otherwise what is missing.
    QString setUp()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("VENDRAL_TEST_ACCESSIBILITY_BUS")
            || qEnvironmentVariableIsEmpty("VENDRAL_VIRTUAL_MICROPHONE"))
            return QStringLiteral("run it under the wrappers its heading names");
        if (!signInAsAnEarlierRunDid(service.baseUrl()))
            return QStringLiteral("signing the test user in failed");
        if (!windowManager.waitUntilRunning())
            return QStringLiteral("the window manager did not start");
        program.emplace(QStringList{
            QStringLiteral("VENDRAL_SERVICE_URL=") + service.baseUrl().toString(QUrl::StripTrailingSlash),
            QStringLiteral("QT_LOGGING_RULES=com.kesto.agent.*.debug=true"),
            QStringLiteral("QT_MESSAGE_PATTERN=%{time boot} %{message}"),
        });
        if (!program->waitForLogLine(QStringLiteral("已尝试显示设置窗口")))
            return QStringLiteral("the program did not show its window");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        target.emplace(QStringList(), environment);
        if (!target->waitUntilFocused())
            return QStringLiteral("the other application never got the focus");
        return keyboard.isValid() ? QString() : QStringLiteral("the X server has no XTest or no keyboard device");
    }

    // Holds Right Ctrl until the recording has streamed a second of audio; the stream, or null.
    std::shared_ptr<Stream::Connection> record()
    {
        Stream &streams = service.state().recognitionStream();
        const std::size_t before = streams.connections().size();
        keyboard.press(XK_Control_R);
        std::shared_ptr<Stream::Connection> recording;
        (void)waitUntil([&] {
            for (std::size_t index = before; index < streams.connections().size() && !recording; ++index) {
                if (streams.connections()[index]->audio.size() >= oneSecondOfAudio)
                    recording = streams.connections()[index];
            }
            return recording != nullptr;
        });
        return recording;
    }

    // The recording's "end" is answered with the final once `delay` has passed from now, or at once
    // when it comes later.
    void answerEndNotBefore(std::chrono::milliseconds delay)
    {
        Stream::Answer answer = Stream::Answer::final(Stream::defaultFinalText);
        answer.notBefore = QDeadlineTimer(delay, Qt::PreciseTimer);
        service.state().recognitionStream().scriptAnswer(answer);
    }

    // For a reader of a failed run: what the program wrote since line `from`.
    void printProgramLog(qsizetype from) const
    {
        for (const QString &line : program->log().mid(from))
            std::fprintf(stderr, "%s\n", qPrintable(line));
    }

    devservice::DevService service;
    TestEnvironment folders;
    WindowManager windowManager;
    std::optional<ProgramUnderTest> program;
    std::optional<TextTarget> target;
    PhysicalKeyboard keyboard;
};

// `holderArguments` are the clipboard holder's.
void BM_ReleaseToSeenByTarget(benchmark::State &state, const QStringList &holderArguments)
{
    // Before the other application: an application that starts may take the focus.
    ClipboardKeeper holder(holderArguments);
    if (!holder.waitUntilWatching()) {
        state.SkipWithError("the clipboard's holder did not start");
        return;
    }
    Desktop desktop;
    if (const QString missing = desktop.setUp(); !missing.isEmpty()) {
        state.SkipWithError(missing.toStdString().c_str());
        return;
    }
    MedianCounter median(state);
    for (auto _ : state) {
        if (!holder.ownAgain()) {
            state.SkipWithError("the clipboard's holder did not take the clipboard");
            return;
        }
        const qsizetype logBefore = desktop.program->log().size();
        if (!desktop.record()) {
            desktop.printProgramLog(logBefore);
            state.SkipWithError("holding Right Ctrl streamed no recording");
            return;
        }
        const qint64 released = monotonicMs();
        desktop.answerEndNotBefore(finalAfterRelease);
        desktop.keyboard.release(XK_Control_R);
        // Seen, and the dictation complete (its paste chord ends after the V key): the next one
        // starts on a quiet program. The clipboard is given back a second after the paste, while
        // the next recording runs, as when a user dictates again at once.
        const auto complete = [&] { return !desktop.program->log().mid(logBefore).filter(dictationCompleteLine).isEmpty(); };
        if (!waitUntil([&] { return !desktop.target->shown().isEmpty() && complete(); })) {
            desktop.printProgramLog(logBefore);
            std::fprintf(stderr, "the other application shows \"%s\"\n", qPrintable(desktop.target->shown()));
            state.SkipWithError("the text did not reach the other application, or the dictation did not complete");
            return;
        }
        const QStringList log = desktop.program->log().mid(logBefore);
        const qint64 releaseToSeen = desktop.target->changedAt() - released;
        median.add(milliseconds(releaseToSeen));
        median.addStage("seen_by_target_ms", milliseconds(releaseToSeen));
        const std::optional<qint64> final = firstLogged(log, QStringLiteral("[preview.streaming.final]"), released);
        for (const auto &[name, fragment] : stageLines) {
            if (const std::optional<qint64> at = firstLogged(log, QString::fromUtf8(fragment), released))
                median.addStage(name, milliseconds(*at));
        }
        if (final)
            median.addStage("final_to_seen_ms", milliseconds(releaseToSeen - *final));
        if (!desktop.target->clear()) {
            state.SkipWithError("the other application did not empty its line edit");
            return;
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_ReleaseToSeenByTarget, text_on_the_clipboard,
                  QStringList{QStringLiteral("--text"), QStringLiteral("the user's clipboard")})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_ReleaseToSeenByTarget, screenshot_on_the_clipboard,
                  QStringList{QStringLiteral("--picture"), QStringLiteral("1920x1080")})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_ReleaseToSeenByTarget, photo_on_the_clipboard,
                  QStringList{QStringLiteral("--picture"), QStringLiteral("2600x2600"), QStringLiteral("--photo")})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_ReleaseToSeenByTarget, slowly_encoded_photo_on_the_clipboard,
                  QStringList{QStringLiteral("--picture"), QStringLiteral("2600x2600"), QStringLiteral("--photo"),
                              QStringLiteral("--answer-delay"), QStringLiteral("3000")})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
