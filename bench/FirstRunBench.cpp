// What a first run costs, and what it leaves behind: the program `vendral` started as a process
// for a user who has signed in but not been through the onboarding, against the dev service
// in-process. The benchmark clicks its way through the onboarding as a user would (the buttons
// found on the accessibility bus, the clicks posted through XTest), lets each step run for a few
// seconds (the permission steps play their demo clips), skips the practice, and then makes 40
// dictations into a Qt line edit of another application, holding Right Ctrl while the virtual
// microphone plays. At each point it prints the program's resident memory and thread count, and
// whether the software OpenGL rasteriser (LLVM) and FFmpeg's decoder are mapped. A second run does
// the same for a user whose onboarding is done, for comparison.
// Needs an X server, a session bus with a keyring and the accessibility bus, and a sound server;
// run it as (one line)
//   bench/with-x-server.sh tests/platform/with-secret-service.sh
//     env VENDRAL_TEST_ACCESSIBILITY_BUS=1 tests/platform/with-accessibility-bus.sh
//     bench/with-virtual-microphone.sh build/release/bench/bench_first_run
#include "bench/support/DictationLogLines.h"
#include "bench/support/EarlierSignIn.h"
#include "tests/endtoend/PhysicalKeyboard.h"
#include "tests/endtoend/ProgramUnderTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/desktop/TextTarget.h"
#include "tests/support/desktop/WindowManager.h"

#include "core/Localization.h"
#include "platform/linux/AtSpiAccessibility.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/RecognitionStreamScript.h"
#include "tools/dev-service/routes/Routes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Stream = devservice::RecognitionStreamScript;

constexpr int waitLimitMs = 30000;
constexpr int dictations = 40;
// How long each point is left alone before it is measured.
constexpr std::chrono::seconds settle(3);
constexpr std::chrono::seconds poolExpiry(32);
// A second of 16 kHz mono 16-bit audio.
constexpr qsizetype oneSecondOfAudio = 32000;

// Runs the event loop until `condition` holds; false when it has not within the limit.
bool waitUntil(const std::function<bool()> &condition, int limitMs = waitLimitMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start(10);
    if (!condition())
        loop.exec();
    return condition();
}

void idle(std::chrono::seconds duration)
{
    QDeadlineTimer deadline(duration);
    (void)waitUntil([&] { return deadline.hasExpired(); }, int(std::chrono::milliseconds(duration).count()) + 1000);
}

// What /proc says of a process.
struct ProcessFigures
{
    double residentMB = -1;
    int threads = -1;
    bool llvmMapped = false;
    bool decoderMapped = false;
    // The resident memory of its child processes (the clip decoder while a clip plays).
    double childrenMB = 0;
    // Its threads by name, with their number where there are several: "gmain, pool x2".
    QString threadNames;
};

QString threadNamesOf(qint64 pid)
{
    QMap<QString, int> counts;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task) + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly))
            ++counts[QString::fromUtf8(name.readAll().trimmed())];
    }
    QStringList names;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        names.append(it.value() > 1 ? QStringLiteral("%1 x%2").arg(it.key()).arg(it.value()) : it.key());
    return names.join(QStringLiteral(", "));
}

// The number after a field of /proc/<pid>/status ("VmRSS:", "Threads:"); -1 when absent.
double statusNumber(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').constFirst().toDouble();
        }
    }
    return -1;
}

ProcessFigures figuresOf(qint64 pid)
{
    ProcessFigures figures;
    figures.residentMB = statusNumber(pid, "VmRSS:") / 1024;
    figures.threads = int(statusNumber(pid, "Threads:"));
    figures.threadNames = threadNamesOf(pid);
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : children.readAll().simplified().split(' '))
            figures.childrenMB += child.isEmpty() ? 0 : std::max(statusNumber(child.toLongLong(), "VmRSS:"), 0.0) / 1024;
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (maps.open(QIODevice::ReadOnly)) {
        const QByteArray mapped = maps.readAll();
        figures.llvmMapped = mapped.contains("libLLVM");
        figures.decoderMapped = mapped.contains("libavcodec");
    }
    return figures;
}

// A mouse on its own connection to the X server, clicking through XTest.
class Mouse
{
public:
    Mouse()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~Mouse()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Mouse(const Mouse &) = delete;
    Mouse &operator=(const Mouse &) = delete;

    bool isValid() const { return m_display != nullptr; }

    void click(QPointF at)
    {
        XTestFakeMotionEvent(m_display, -1, qRound(at.x()), qRound(at.y()), CurrentTime);
        XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display *m_display;
};

// The dev service, the desktop around the program, and the program itself once started.
struct FirstRun
{
    FirstRun()
    {
        devservice::installRoutes(service);
        service.listen();
    }

    // Empty when all is set; otherwise what is missing.
    QString setUp(Onboarding onboarding)
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("VENDRAL_TEST_ACCESSIBILITY_BUS")
            || qEnvironmentVariableIsEmpty("VENDRAL_VIRTUAL_MICROPHONE"))
            return QStringLiteral("run it under the wrappers its heading names");
        if (!signInAsAnEarlierRunDid(service.baseUrl(), onboarding))
            return QStringLiteral("signing the test user in failed");
        if (!windowManager.waitUntilRunning())
            return QStringLiteral("the window manager did not start");
        if (!keyboard.isValid() || !mouse.isValid())
            return QStringLiteral("the X server has no XTest or no keyboard device");
        program.emplace(QStringList{
            QStringLiteral("VENDRAL_SERVICE_URL=") + service.baseUrl().toString(QUrl::StripTrailingSlash),
            QStringLiteral("QT_QPA_PLATFORM=xcb"),
            QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"),
            // The dictations' ends are read from the log.
            QStringLiteral("QT_LOGGING_RULES=com.kesto.agent.*.debug=true"),
        });
        // The line of the window it opens: the onboarding's or the dashboard's.
        const QString shown = onboarding == Onboarding::done ? QStringLiteral("已尝试显示设置窗口")
                                                             : QStringLiteral("新手引导窗口创建完成");
        return program->waitForLogLine(shown) ? QString() : QStringLiteral("the program showed no window");
    }

    // The program's push button titled with the text of `key`, in its active window; none when
    // it shows no such button.
    std::optional<Accessibility::Element> button(const QString &key)
    {
        const QString title = localizedString(key);
        const std::optional<Accessibility::Element> window = accessibility.focusedWindow(qint32(program->processId()));
        if (!window)
            return std::nullopt;
        QList<Accessibility::Element> pending{*window};
        for (int visited = 0; !pending.isEmpty() && visited < 2000; ++visited) {
            const Accessibility::Element element = pending.takeFirst();
            const auto role = accessibility.attribute(element, Accessibility::Attribute::Role);
            const auto name = accessibility.attribute(element, Accessibility::Attribute::Title);
            if (role && name && std::get_if<QString>(&*role) && *std::get_if<QString>(&*role) == QLatin1String("AXPushButton")
                && std::get_if<QString>(&*name) && *std::get_if<QString>(&*name) == title)
                return element;
            pending.append(accessibility.children(element, Accessibility::Children::Visible));
        }
        return std::nullopt;
    }

    // Clicks the button of `key` once it shows, then waits until it has gone (its step left).
    bool press(const QString &key)
    {
        std::optional<Accessibility::Element> found;
        if (!waitUntil([&] { return (found = button(key)).has_value(); }))
            return false;
        const std::optional<QRectF> bounds = accessibility.bounds(*found);
        if (!bounds)
            return false;
        mouse.click(bounds->center());
        return waitUntil([&] {
            const std::optional<Accessibility::Element> now = button(key);
            return !now || now->path != found->path;
        });
    }

    void print(const char *point)
    {
        const ProcessFigures figures = figuresOf(program->processId());
        std::printf("%-44s %8.1f MB %4d threads   LLVM %-3s  FFmpeg decoder %-3s  child processes %5.1f MB\n", point,
                    figures.residentMB, figures.threads, figures.llvmMapped ? "yes" : "no", figures.decoderMapped ? "yes" : "no",
                    figures.childrenMB);
        std::printf("    threads: %s\n", qPrintable(figures.threadNames));
        std::fflush(stdout);
    }

    // Holds Right Ctrl while the virtual microphone plays until a second of audio has been
    // streamed, releases it, and waits until the other application shows the text and the
    // dictation is complete.
    bool dictate()
    {
        Stream &streams = service.state().recognitionStream();
        const std::size_t before = streams.connections().size();
        const qsizetype logBefore = program->log().size();
        keyboard.press(XK_Control_R);
        const bool recorded = waitUntil([&] {
            for (std::size_t index = before; index < streams.connections().size(); ++index) {
                if (streams.connections()[index]->audio.size() >= oneSecondOfAudio)
                    return true;
            }
            return false;
        });
        streams.scriptAnswer(Stream::Answer::final(Stream::defaultFinalText));
        keyboard.release(XK_Control_R);
        const bool complete = recorded && waitUntil([&] {
                                  return !target->shown().isEmpty()
                                      && !program->log().mid(logBefore).filter(dictationCompleteLine).isEmpty();
                              });
        return complete && target->clear();
    }

    // Opens the other application, makes the dictations into it and closes it again.
    QString dictateIntoAnotherApplication()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        target.emplace(QStringList(), environment);
        if (!target->waitUntilFocused())
            return QStringLiteral("the other application never got the focus");
        // On a loaded machine a dictation now and then does not arrive in time (its stream
        // waits for the service); it is made again, up to twice, and counted.
        int retried = 0;
        for (int made = 0; made < dictations; ++made) {
            const qsizetype logBefore = program->log().size();
            bool arrived = dictate();
            for (int attempt = 0; attempt < 2 && !arrived; ++attempt) {
                ++retried;
                idle(settle);
                (void)target->clear();
                arrived = dictate();
            }
            if (!arrived) {
                for (const QString &line : program->log().mid(logBefore))
                    std::fprintf(stderr, "%s\n", qPrintable(line));
                return QStringLiteral("dictation %1 did not reach the other application").arg(made + 1);
            }
        }
        if (retried > 0)
            std::printf("(%d dictations made again after one that did not arrive in time)\n", retried);
        target.reset();
        return {};
    }

    devservice::DevService service;
    TestEnvironment folders;
    WindowManager windowManager;
    AtSpiAccessibility accessibility;
    PhysicalKeyboard keyboard;
    Mouse mouse;
    std::optional<ProgramUnderTest> program;
    std::optional<TextTarget> target;
};

// The steps of the onboarding, each left by the button of its key.
struct Step
{
    const char *point;
    const char *buttonKey;
};

const Step onboardingSteps[] = {
    {"onboarding: landing", "onboarding_quorvane_landing_action_start"},
    {"onboarding: microphone step (demo clip)", "onboarding_quorvane_common_next"},
    {"onboarding: accessibility step (demo clip)", "onboarding_quorvane_common_next"},
    {"onboarding: shortcut step", "onboarding_quorvane_common_next"},
    {"onboarding: practice step", "onboarding_quorvane_practice_skip"},
};

// Leaves the onboarding by its buttons, measuring each step before leaving it; empty when it
// closed, else what went wrong.
QString walkTheOnboarding(FirstRun &run)
{
    for (const Step &step : onboardingSteps) {
        const QString key = QString::fromLatin1(step.buttonKey);
        if (!waitUntil([&] { return run.button(key).has_value(); }))
            return QStringLiteral("no button on ") + QLatin1String(step.point);
        idle(settle);
        run.print(step.point);
        if (!run.press(key))
            return QStringLiteral("could not leave ") + QLatin1String(step.point);
    }
    idle(settle);
    run.print("onboarding closed");
    // The threads of Qt's shared pool end after 30 s without work.
    idle(poolExpiry);
    run.print("onboarding closed, half a minute later");
    return {};
}

QString stayIdle(FirstRun &run)
{
    idle(settle);
    run.print("signed-in start, idle");
    return {};
}

// Starts the program for the user, runs `first` (empty when it went well, else what failed),
// then makes the dictations and measures the program once it is idle again.
void measure(benchmark::State &state, Onboarding onboarding, const char *heading, const std::function<QString(FirstRun &)> &first)
{
    for (auto _ : state) {
        FirstRun run;
        QString failure = run.setUp(onboarding);
        if (failure.isEmpty()) {
            std::printf("\n%s\n", heading);
            failure = first(run);
        }
        if (failure.isEmpty())
            failure = run.dictateIntoAnotherApplication();
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }
        idle(settle);
        run.print("after 40 dictations, idle");
        // By then the pool's threads have ended and the heap has been trimmed.
        idle(poolExpiry);
        run.print("after 40 dictations, half a minute later");
        state.SetIterationTime(1);
    }
}

void BM_FirstRunThenDictations(benchmark::State &state)
{
    measure(state, Onboarding::notDone, "A user who has not been through the onboarding:", walkTheOnboarding);
}

void BM_SignedInStartThenDictations(benchmark::State &state)
{
    measure(state, Onboarding::done, "A user whose onboarding is done:", stayIdle);
}

} // namespace

BENCHMARK(BM_FirstRunThenDictations)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SignedInStartThenDictations)->UseManualTime()->Iterations(1);
