#include "input/output/TextInjector.h"

#include "async/Sleep.h"
#include "core/GraphemeText.h"
#include "core/PasteboardSnapshot.h"
#include "core/RodaLogger.h"
#include "input/context/TerminalLikeApplication.h"
#include "platform/KeySynthesizer.h"
#include "platform/Pasteboard.h"
#include "platform/WorkspaceWindows.h"

#include <QDeadlineTimer>
#include <QTextBoundaryFinder>
#include <QThread>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds restoreDelay{1000};
constexpr milliseconds slowRestoreDelay{1300};
constexpr milliseconds activationTimeout{800};
constexpr milliseconds activationPollInterval{30};
constexpr milliseconds pauseBeforePaste{80};
constexpr milliseconds slowPauseBeforePaste{300};
constexpr milliseconds typingPauseAfterActivation{80};
// The pause after a chunk's key-down (1 ms) and key-up (2 ms): the synthesizer posts both at once.
constexpr milliseconds typingPauseAfterChunk{3};

const QString plainTextType = QStringLiteral("text/plain");

// What the clipboard held before the application wrote to it.
struct SavedClipboard
{
    std::optional<PasteboardSnapshot> snapshot;
    std::optional<QString> text;
};

// The restore that a successful write left pending. A later injection that finds the clipboard
// still holding this write takes the saved content over, so the user's own clipboard is what
// finally comes back rather than an earlier dictation.
struct PendingRestore
{
    quint64 id = 0;
    SavedClipboard saved;
    int changeCountAfterWrite = 0;
};

QString bundleOf(const std::optional<RunningApplication> &application)
{
    return application && application->bundleIdentifier ? *application->bundleIdentifier : QStringLiteral("unknown");
}

} // namespace

struct TextInjector::State
{
    Pasteboard &pasteboard;
    WorkspaceWindows &windows;
    KeySynthesizer &keys;
    Pauses pauses;
    RodaLogger logger{QStringLiteral("inject")};
    std::optional<PendingRestore> pending;
    quint64 lastRestoreId = 0;
};

namespace {

using State = TextInjector::State;

std::optional<RunningApplication> targetOrFrontmost(State &state, std::optional<RunningApplication> target)
{
    return target ? target : state.windows.frontmostApplication();
}

// Clears the clipboard and writes back what it held; an empty clipboard stays empty.
void writeBack(State &state, const SavedClipboard &saved)
{
    state.pasteboard.clear();
    if (saved.snapshot) {
        PasteboardSnapshot::restore(state.pasteboard, *saved.snapshot);
        state.logger.debug(QStringLiteral("Restored previous clipboard snapshot"));
    } else if (saved.text) {
        state.pasteboard.writeText(*saved.text);
        state.logger.debug(
            QStringLiteral("Restored previous clipboard string, length: %1").arg(GraphemeText::count(*saved.text)));
    } else {
        state.logger.debug(QStringLiteral("Cleared temporary clipboard; no snapshot to restore"));
    }
}

// What to put back after this write: the content an earlier injection saved when the clipboard
// still holds that injection's text, else the clipboard as it is now. Either way the earlier
// injection's restore is dropped: its text is about to be replaced.
SavedClipboard takeOverOrCapture(State &state)
{
    std::optional<PendingRestore> earlier = std::exchange(state.pending, std::nullopt);
    if (earlier && earlier->changeCountAfterWrite == state.pasteboard.changeCount())
        return earlier->saved;
    return {PasteboardSnapshot::capture(state.pasteboard), state.pasteboard.text()};
}

QCoro::Task<void> restoreLater(std::shared_ptr<State> state, quint64 id, milliseconds delay)
{
    co_await state->pauses.wait(delay);
    if (!state->pending || state->pending->id != id)
        co_return; // taken over by a later injection, or already done
    const PendingRestore pending = *std::exchange(state->pending, std::nullopt);
    // Someone copied after our write: theirs stays.
    if (state->pasteboard.changeCount() != pending.changeCountAfterWrite)
        co_return;
    writeBack(*state, pending.saved);
}

// Starts the countdown to the restore when the paste is over, however it ends, rather than at the
// write: the activation can take most of the delay, and the application must still read the text.
struct RestoreWhenDone
{
    std::shared_ptr<State> state;
    quint64 id;
    milliseconds delay;

    ~RestoreWhenDone() { restoreLater(state, id, delay); }
};

bool writeText(State &state, const QString &text)
{
    state.pasteboard.clear();
    if (state.pasteboard.writeText(text))
        return true;
    state.logger.error(QStringLiteral("Failed to write text to pasteboard via setString, attempting writeObjects fallback"));
    if (state.pasteboard.writeItems({{{plainTextType, text.toUtf8()}}}))
        return true;
    state.logger.error(QStringLiteral("Fallback writeObjects failed"));
    return false;
}

QCoro::Task<void> waitForActivation(std::shared_ptr<State> state, qint32 processIdentifier, milliseconds timeout)
{
    // Ends at the deadline or after the polls that fit into the timeout, whichever comes first,
    // so that pauses shortened for a test do not spin for the whole timeout.
    const QDeadlineTimer deadline(timeout);
    for (milliseconds waited{0}; waited < timeout && !deadline.hasExpired(); waited += activationPollInterval) {
        const std::optional<RunningApplication> front = state->windows.frontmostApplication();
        if (front && front->processIdentifier == processIdentifier)
            co_return;
        co_await state->pauses.wait(activationPollInterval);
    }
}

struct ChordStep
{
    KeySynthesizer::Key key;
    bool down;
    milliseconds pause;
};

QList<ChordStep> pasteChord(bool terminal)
{
    using Key = KeySynthesizer::Key;
    if (!terminal)
        return {{Key::Control, true, 30ms}, {Key::V, true, 15ms}, {Key::V, false, 30ms}, {Key::Control, false, 15ms}};
    return {{Key::Control, true, 30ms}, {Key::Shift, true, 30ms},  {Key::V, true, 15ms},
            {Key::V, false, 30ms},      {Key::Shift, false, 15ms}, {Key::Control, false, 15ms}};
}

QCoro::Task<bool> postPasteShortcut(std::shared_ptr<State> state, bool terminal)
{
    QList<KeySynthesizer::Key> held;
    for (const ChordStep &step : pasteChord(terminal)) {
        if (!state->keys.postKey(step.key, step.down)) {
            state->logger.error(QStringLiteral("Failed to create paste shortcut events"));
            // Lets go of what went down, latest first, so that no modifier stays held.
            for (auto key = held.crbegin(); key != held.crend(); ++key)
                state->keys.postKey(*key, false);
            co_return false;
        }
        if (step.down)
            held.append(step.key);
        else
            held.removeOne(step.key);
        co_await state->pauses.wait(step.pause);
    }
    state->logger.info(QStringLiteral("Posted synthetic ⌘V events"));
    co_return true;
}

QCoro::Task<bool> injectViaPasteboard(std::shared_ptr<State> state, QString text, std::optional<RunningApplication> targetApp)
{
    const std::optional<RunningApplication> target = targetOrFrontmost(*state, targetApp);
    if (!target) {
        state->logger.info(QStringLiteral("No target application for keyboard paste"));
        co_return false;
    }
    const QString bundle = bundleOf(target);
    const bool slow = TextInjector::slowPasteBundleIdentifiers().contains(bundle);

    const SavedClipboard saved = takeOverOrCapture(*state);
    const int countBefore = state->pasteboard.changeCount();
    if (!writeText(*state, text)) {
        writeBack(*state, saved);
        co_return false;
    }
    const std::optional<QString> written = state->pasteboard.text();
    if (!written) {
        state->logger.error(QStringLiteral("Pasteboard verification failed: string unavailable"));
        writeBack(*state, saved);
        co_return false;
    }
    const int countAfter = state->pasteboard.changeCount();
    state->logger.debug(QStringLiteral("Pasteboard updated (change count %1 -> %2), length: %3")
                            .arg(countBefore)
                            .arg(countAfter)
                            .arg(GraphemeText::count(*written)));

    const quint64 restoreId = ++state->lastRestoreId;
    state->pending = PendingRestore{restoreId, saved, countAfter};
    const RestoreWhenDone restore{state, restoreId, slow ? slowRestoreDelay : restoreDelay};

    const bool activated = state->windows.activate(*target);
    state->logger.info(
        QStringLiteral("Activation result for %1: %2").arg(bundle, activated ? QStringLiteral("true") : QStringLiteral("false")));
    co_await waitForActivation(state, target->processIdentifier, activationTimeout);
    co_await state->pauses.wait(slow ? slowPauseBeforePaste : pauseBeforePaste);

    if (!state->keys.isAvailable()) {
        state->logger.error(QStringLiteral("Failed to create CGEventSource for ") + bundle);
        co_return false;
    }
    // The slow terminals are terminals too, whether or not their name says so (Konsole's does not).
    const bool terminal = slow
        || isTerminalLikeApplication(target->bundleIdentifier.value_or(QString()), target->localizedName.value_or(QString()));
    const bool pasted = co_await postPasteShortcut(state, terminal);
    if (pasted)
        state->logger.info(QStringLiteral("Keyboard paste shortcut succeeded for ") + bundle);
    else
        state->logger.error(QStringLiteral("Keyboard paste shortcut failed for ") + bundle);
    co_return pasted;
}

// Blocks the main thread for 80 ms plus 3 ms per chunk; chunks already typed stay typed when a
// later one fails.
bool injectViaKeyboardEvents(State &state, const QString &text, std::optional<RunningApplication> targetApp)
{
    if (text.isEmpty())
        return true;
    if (!state.keys.isAvailable()) {
        state.logger.debug(QStringLiteral("Failed to create CGEventSource for keyboard typing fallback"));
        return false;
    }
    if (const std::optional<RunningApplication> target = targetOrFrontmost(state, targetApp))
        state.windows.activate(*target);
    state.pauses.block(typingPauseAfterActivation);
    for (const QString &chunk : TextInjector::typingChunks(text)) {
        if (!state.keys.typeText(chunk))
            return false;
        state.pauses.block(typingPauseAfterChunk);
    }
    state.logger.debug(QStringLiteral("Injected text via keyboard typing fallback, length: %1").arg(GraphemeText::count(text)));
    return true;
}

QCoro::Task<bool> injectText(std::shared_ptr<State> state, QString text, std::optional<RunningApplication> preferred)
{
    const std::optional<RunningApplication> target = targetOrFrontmost(*state, preferred);
    state->logger.info(
        QStringLiteral("Injecting text (length: %1), bundle: %2").arg(GraphemeText::count(text)).arg(bundleOf(target)));
    if (co_await injectViaPasteboard(state, text, target)) {
        state->logger.info(QStringLiteral("Injected text via keyboard paste"));
        co_return true;
    }
    if (injectViaKeyboardEvents(*state, text, target)) {
        state->logger.info(QStringLiteral("Injected text via keyboard typing fallback"));
        co_return true;
    }
    state->logger.error(QStringLiteral("Text injection failed"));
    co_return false;
}

} // namespace

TextInjector::Pauses TextInjector::realPauses()
{
    return {[](milliseconds duration) { return async::sleepFor(duration); },
            [](milliseconds duration) { QThread::msleep(static_cast<unsigned long>(duration.count())); }};
}

TextInjector::TextInjector(Pasteboard &pasteboard, WorkspaceWindows &windows, KeySynthesizer &keys, Pauses pauses)
    : m_state(std::make_shared<State>(State{pasteboard, windows, keys, std::move(pauses)}))
{
}

TextInjector::~TextInjector()
{
    const std::optional<PendingRestore> pending = std::exchange(m_state->pending, std::nullopt);
    if (pending && m_state->pasteboard.changeCount() == pending->changeCountAfterWrite)
        writeBack(*m_state, pending->saved);
}

QCoro::Task<bool> TextInjector::inject(QString text, std::optional<RunningApplication> preferredApplication)
{
    return injectText(m_state, std::move(text), std::move(preferredApplication));
}

const QSet<QString> &TextInjector::slowPasteBundleIdentifiers()
{
    // GNOME Terminal and Konsole, by their windows' WM_CLASS class.
    static const QSet<QString> identifiers{QStringLiteral("Gnome-terminal"), QStringLiteral("konsole")};
    return identifiers;
}

QStringList TextInjector::typingChunks(const QString &text)
{
    QStringList chunks;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    qsizetype end = 0;
    for (qsizetype next = clusters.toNextBoundary(); next != -1; next = clusters.toNextBoundary()) {
        if (next - start > typingChunkLength && end > start) {
            chunks.append(text.mid(start, end - start));
            start = end;
        }
        end = next;
    }
    if (end > start)
        chunks.append(text.mid(start, end - start));
    return chunks;
}
