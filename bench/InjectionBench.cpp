// Injection into another application: the wall time from the inject call to the whole text shown
// in a line edit of another process (vendral_text_target) and the injection finished, for 20
// and 500 characters, through the clipboard and Ctrl+V and through typed key events. Real X11
// clipboard and XTEST key events; the target is already the frontmost application (the usual case
// of dictating into the focused window), so the activation wait ends at once.
//
// Prints the median time, the part of it that is waits the injector is told to make (pauses
// before and inside the paste chord, the typing road's pauses), their share, and the rest: our own
// overhead plus the target's time to take the text in. On the typing road the rest grows with the
// number of distinct characters: each one remaps a spare keycode, which every client answers by
// reloading the keymap, and a text with more distinct characters than spare keycodes (Xvfb has 19)
// waits before it reuses one. Run it under bench/with-x-server.sh.
#include "input/output/TextInjector.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "platform/testing/FakeWorkspaceWindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::chrono::seconds arrivalLimit{20};

// The other application, driven over its standard input and output.
class Target
{
public:
    bool start()
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VENDRAL_TEXT_TARGET), QStringList());
        return waitUntil([this] { return m_pid != 0; });
    }

    ~Target()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    qint32 pid() const { return m_pid; }
    qsizetype length() const { return m_length; }

    // Empties the line edit and waits for its answer, so that no late clear meets the next text.
    bool clear()
    {
        m_cleared = false;
        m_process.write("clear\n");
        return waitUntil([this] { return m_cleared; }) && m_length == 0;
    }

    QString text()
    {
        m_text.reset();
        m_process.write("show\n");
        waitUntil([this] { return m_text.has_value(); });
        return m_text.value_or(QString());
    }

    // Runs the event loop until the condition holds; false after the limit.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(arrivalLimit);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("ready "))
                m_pid = line.mid(6).toInt();
            else if (line == "cleared")
                m_cleared = true;
            else if (line.startsWith("text "))
                m_text = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
            else if (line.startsWith("length "))
                m_length = line.split(' ').value(1).toLongLong();
        }
    }

    QProcess m_process;
    qint32 m_pid = 0;
    qsizetype m_length = 0;
    bool m_cleared = false;
    std::optional<QString> m_text;
};

Target *target = nullptr;

// The real pauses, adding up what the injection asked for. The clipboard restore's delay (a
// second or more) runs after the injection and is left out.
TextInjector::Pauses countedPauses(std::shared_ptr<milliseconds> prescribed)
{
    const TextInjector::Pauses real = TextInjector::realPauses();
    return {[real, prescribed](milliseconds duration, async::CancellationToken token) {
                if (duration < std::chrono::seconds(1))
                    *prescribed += duration;
                return real.wait(duration, std::move(token));
            },
            [real, prescribed](milliseconds duration) {
                *prescribed += duration;
                real.block(duration);
            }};
}

// Mostly Latin text with some CJK, `length` UTF-16 units long.
QString sampleText(qsizetype length)
{
    const QString words = QStringLiteral("Dictated text arrives in the focused field, 你好世界, as typed. ");
    QString text;
    while (text.size() < length)
        text += words;
    return text.left(length);
}

void BM_Inject(benchmark::State &state, bool typing)
{
    if (!target || target->pid() == 0) {
        state.SkipWithError("no target window: run under bench/with-x-server.sh");
        return;
    }
    const QString text = sampleText(state.range(0));
    ClipboardPasteboard pasteboard;
    XTestKeySynthesizer keys;
    FakeWorkspaceWindows windows;
    const RunningApplication application{target->pid(), QStringLiteral("vendral_text_target"),
                                         QStringLiteral("Vendral_text_target"), std::nullopt};
    // Without an application the paste road gives up at once and the text is typed into the
    // window that has the focus.
    if (!typing)
        windows.frontmost = application;
    auto prescribed = std::make_shared<milliseconds>(0);
    TextInjector injector(pasteboard, windows, keys, countedPauses(prescribed));

    for (auto _ : state) {
        if (!target->clear()) {
            state.SkipWithError("the target did not clear its line edit");
            return;
        }
        *prescribed = milliseconds(0);
        std::optional<bool> delivered;
        const Clock::time_point started = Clock::now();
        QCoro::connect(injector.inject(text, typing ? std::nullopt : std::optional(application)), qApp,
                       [&delivered](bool result) { delivered = result; });
        const bool arrived = Target::waitUntil([&] { return delivered.has_value() && target->length() >= text.size(); });
        const Clock::duration elapsed = Clock::now() - started;
        if (!arrived || !*delivered || target->text() != text) {
            state.SkipWithError("the text did not arrive whole in the target");
            return;
        }
        const double elapsedMs = std::chrono::duration<double, std::milli>(elapsed).count();
        state.SetIterationTime(elapsedMs / 1000.0);
        state.counters["prescribed_waits_ms"] = double(prescribed->count());
        state.counters["rest_ms"] = elapsedMs - double(prescribed->count());
        state.counters["prescribed_share"] = double(prescribed->count()) / elapsedMs;
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Inject, paste, false)
    ->Arg(20)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Inject, typing, true)
    ->Arg(20)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->DisplayAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "com.kesto.agent.*.info=false");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Target window;
    if (window.start())
        target = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    target = nullptr;
    return 0;
}
