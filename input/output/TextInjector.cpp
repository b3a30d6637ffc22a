#include "input/output/TextInjector.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "core/GraphemeText.h"
#include "core/RodaLogger.h"
#include "input/context/DictationContextCollector.h"
#include "input/context/TerminalLikeApplication.h"
#include "platform/ClipboardGuard.h"
#include "platform/KeySynthesizer.h"
#include "platform/Pasteboard.h"
#include "platform/PasteboardText.h"
#include "platform/WorkspaceWindows.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QThread>

#include <iterator>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds restoreDelay{1000};
constexpr milliseconds activationTimeout{800};
constexpr milliseconds activationPollInterval{30};
constexpr milliseconds pauseBeforePaste{80};
constexpr milliseconds pauseAfterPasteChord{15};
constexpr milliseconds pasteReadPollInterval{10};
constexpr milliseconds typingPauseAfterActivation{80};
// The pause after a chunk's key-down (1 ms) and key-up (2 ms): the synthesizer posts both at once.
constexpr milliseconds typingPauseAfterChunk{3};
constexpr milliseconds modifierPollInterval{20};
// How long a paste waits for the user's clipboard to be read, so that it can be put back: past
// that, the clipboard stays with its owner and the text is typed. The read began when the
// dictation did; a picture that takes longer to read than the dictation does not hold it up.
constexpr milliseconds pasteBorrowLimit{40};

QString bundleOf(const std::optional<RunningApplication> &application)
{
    return application && application->bundleIdentifier ? *application->bundleIdentifier : QStringLiteral("unknown");
}

// How the paste road ended.
enum class Paste {
    // The target read the text.
    Delivered,
    // Nothing was pasted: no target, the clipboard or the keys failed, or the target ignored the
    // chord. Typing may deliver the text.
    NotDelivered,
    // The chord was posted but whether the target read the text cannot be told.
    Unknown,
};

} // namespace

struct TextInjector::State
{
    Pasteboard &pasteboard;
    WorkspaceWindows &windows;
    KeySynthesizer &keys;
    Pauses pauses;
    QPointer<DictationContextCollector> contextCollector;
    RodaLogger logger{QStringLiteral("inject")};
    // The ticket of the last paste's pending clipboard restore.
    std::optional<quint64> pendingRestore;
    // Cancelled when the injector goes, which ends the waits of the pending restores.
    async::CancellationSource injectorGone;
};

namespace {

using State = TextInjector::State;

std::optional<RunningApplication> targetOrFrontmost(State &state, std::optional<RunningApplication> target)
{
    return target ? target : state.windows.frontmostApplication();
}

bool isTerminal(State &state, const std::optional<RunningApplication> &target)
{
    if (state.contextCollector)
        return state.contextCollector->isTerminalLikeApplication(target);
    return isTerminalLikeApplication(target);
}

void logRestore(State &state, ClipboardGuard::Restore restore)
{
    switch (restore) {
    case ClipboardGuard::Restore::Restored:
        state.logger.debug(QStringLiteral("Restored previous clipboard snapshot"));
        break;
    case ClipboardGuard::Restore::Cleared:
        state.logger.debug(QStringLiteral("Cleared temporary clipboard; no snapshot to restore"));
        break;
    case ClipboardGuard::Restore::KeptNewer:
        state.logger.debug(QStringLiteral("Clipboard changed since the paste; kept the newer content"));
        break;
    case ClipboardGuard::Restore::NotRetaken:
        state.logger.error(QStringLiteral("Another application took the clipboard as the previous snapshot was put back"));
        break;
    case ClipboardGuard::Restore::Skipped:
        break;
    }
}

// A pause of an injection, which runs to its end even when the injector goes.
QCoro::Task<void> pause(State &state, milliseconds duration)
{
    return state.pauses.wait(duration, async::CancellationToken());
}

QCoro::Task<void> restoreLater(std::shared_ptr<State> state, quint64 ticket, milliseconds delay)
{
    const async::CancellationToken injectorGone = state->injectorGone.token();
    try {
        co_await state->pauses.wait(delay, injectorGone);
    } catch (const async::CancelledError &) {
        // The injector went and restored the clipboard itself; what the state points at may be
        // gone as well.
        co_return;
    }
    if (state->pendingRestore != ticket)
        co_return; // a later paste's restore took over
    // Still pending while the restore reads the clipboard: an injector that goes meanwhile puts
    // the user's content back at once, and this restore then finds nothing left to do.
    QCoro::Task<ClipboardGuard::Restore> restoring = ClipboardGuard::restore(&state->pasteboard.guard(), ticket);
    const ClipboardGuard::Restore restored = co_await std::move(restoring);
    if (injectorGone.isCancelled())
        co_return;
    if (state->pendingRestore == ticket)
        state->pendingRestore.reset();
    logRestore(*state, restored);
}

// Starts the countdown to the restore when the paste is over, however it ends, rather than at the
// write: the activation can take most of the delay, and the application must still read the text.
struct RestoreWhenDone
{
    std::shared_ptr<State> state;
    ClipboardGuard::Loan loan;

    ~RestoreWhenDone()
    {
        if (const std::optional<quint64> ticket = loan.giveBackLater()) {
            state->pendingRestore = ticket;
            restoreLater(state, *ticket, restoreDelay);
        }
    }
};

// Written over the user's content, never emptied first: a clipboard manager would put its last
// content back meanwhile.
bool writeText(State &state, const QString &text)
{
    if (state.pasteboard.writeText(text))
        return true;
    state.logger.error(QStringLiteral("Failed to write text to pasteboard via setString, attempting writeObjects fallback"));
    if (state.pasteboard.writeItems({{{PasteboardText::plainTextType, text.toUtf8()}}}))
        return true;
    state.logger.error(QStringLiteral("Fallback writeObjects failed"));
    return false;
}

QCoro::Task<bool> waitForActivation(std::shared_ptr<State> state, qint32 processIdentifier, milliseconds timeout)
{
    // Ends at the deadline or after the polls that fit into the timeout, whichever comes first,
    // so that pauses shortened for a test do not spin for the whole timeout.
    const QDeadlineTimer deadline(timeout);
    for (milliseconds waited{0};; waited += activationPollInterval) {
        const std::optional<RunningApplication> front = state->windows.frontmostApplication();
        if (front && front->processIdentifier == processIdentifier)
            co_return true;
        if (waited >= timeout || deadline.hasExpired())
            co_return false;
        co_await pause(*state, activationPollInterval);
    }
}

// Waits until an application has read the clipboard since `readsBefore`: true then; false when
// none did within the limit.
QCoro::Task<bool> waitForPasteRead(std::shared_ptr<State> state, int readsBefore)
{
    const QDeadlineTimer deadline(TextInjector::pasteReadLimit);
    for (milliseconds waited{0};; waited += pasteReadPollInterval) {
        if (state->pasteboard.readCount() != readsBefore)
            co_return true;
        if (waited >= TextInjector::pasteReadLimit || deadline.hasExpired())
            co_return false;
        co_await pause(*state, pasteReadPollInterval);
    }
}

// Keys typed or a paste chord posted while the user still holds a modifier (Right Ctrl just after
// it ended hands-free, say) would arrive as chords: Ctrl+T swaps two letters in a terminal, Ctrl+C
// throws its line away. Waits a while for the user to let go, then releases what is still held.
QCoro::Task<void> waitForModifiersReleased(std::shared_ptr<State> state)
{
    const QDeadlineTimer deadline(TextInjector::modifierReleaseLimit);
    for (milliseconds waited{0};; waited += modifierPollInterval) {
        if (!state->keys.isModifierHeld())
            co_return;
        if (waited >= TextInjector::modifierReleaseLimit || deadline.hasExpired())
            break;
        co_await pause(*state, modifierPollInterval);
    }
    state->logger.info(QStringLiteral("A modifier is still held; it is released before the text goes out"));
    if (!state->keys.releaseHeldModifiers())
        state->logger.error(QStringLiteral("The held modifiers could not be released"));
}

struct ChordStep
{
    QList<KeySynthesizer::Event> events;
    milliseconds pause;
};

QCoro::Task<bool> postPasteShortcut(std::shared_ptr<State> state)
{
    using Key = KeySynthesizer::Key;
    // Control goes down and up with the chord's own pauses (it does not repeat), while the event
    // loop answers the target's request for the clipboard. V is tapped whole, its release spaced
    // by the X server: a V released only when this program comes back to it would, on a busy
    // machine, be held past the keyboard's repeat delay and paste the text again at every repeat.
    const ChordStep chord[] = {{{{Key::Control, true}}, 30ms},
                               {{{Key::V, true}, {Key::V, false, 15ms}}, 15ms + 30ms},
                               {{{Key::Control, false}}, pauseAfterPasteChord}};
    for (std::size_t step = 0; step < std::size(chord); ++step) {
        if (!state->keys.postKeys(chord[step].events)) {
            state->logger.error(QStringLiteral("Failed to create paste shortcut events"));
            // Control went down with the first step: no modifier stays held.
            if (step > 0)
                state->keys.postKeys({{Key::Control, false}});
            co_return false;
        }
        co_await pause(*state, chord[step].pause);
    }
    state->logger.info(QStringLiteral("Posted synthetic ⌘V events"));
    co_return true;
}

// Whether the clipboard, which another application holds now, holds the text.
QCoro::Task<bool> holdsText(std::shared_ptr<State> state, QString text)
{
    QCoro::Task<std::optional<Pasteboard::Content>> reading = state->pasteboard.read(Pasteboard::ReadScope::Text,
                                                                                     ClipboardGuard::takeOverReadLimit);
    const std::optional<Pasteboard::Content> content = co_await std::move(reading);
    if (!content)
        co_return false;
    co_return PasteboardText::read(*content) == text;
}

QCoro::Task<Paste> injectViaPasteboard(std::shared_ptr<State> state, QString text, std::optional<RunningApplication> targetApp)
{
    const std::optional<RunningApplication> target = targetOrFrontmost(*state, targetApp);
    if (!target) {
        state->logger.info(QStringLiteral("No target application for keyboard paste"));
        co_return Paste::NotDelivered;
    }
    const QString bundle = bundleOf(target);
    QCoro::Task<std::optional<ClipboardGuard::Loan>> borrowing = ClipboardGuard::borrow(&state->pasteboard.guard(),
                                                                                        pasteBorrowLimit);
    std::optional<ClipboardGuard::Loan> borrowed = co_await std::move(borrowing);
    if (!borrowed) {
        state->logger.info(
            QStringLiteral("The clipboard's content could not be read in time to be put back; it stays with its owner"));
        co_return Paste::NotDelivered;
    }
    ClipboardGuard::Loan loan = std::move(*borrowed);
    const int countBefore = state->pasteboard.changeCount();
    const bool writeSucceeded = writeText(*state, text);
    // What the program wrote there is the program's, not the user's.
    loan.noteOwnChange(writeSucceeded ? std::optional(text) : std::nullopt);
    if (!writeSucceeded) {
        logRestore(*state, loan.giveBack());
        co_return Paste::NotDelivered;
    }
    // Asked of the display server: the text is the clipboard's only while the program holds it.
    if (!state->pasteboard.holdsOwnContent()) {
        state->logger.error(QStringLiteral("Pasteboard verification failed: string unavailable"));
        logRestore(*state, loan.giveBack());
        co_return Paste::NotDelivered;
    }
    const int countAfter = state->pasteboard.changeCount();
    state->logger.debug(QStringLiteral("Pasteboard updated (change count %1 -> %2), length: %3")
                            .arg(countBefore)
                            .arg(countAfter)
                            .arg(GraphemeText::count(text)));
    RestoreWhenDone restore{state, std::move(loan)};

    const bool activated = state->windows.activate(*target);
    state->logger.info(
        QStringLiteral("Activation result for %1: %2").arg(bundle, activated ? QStringLiteral("true") : QStringLiteral("false")));
    co_await waitForActivation(state, target->processIdentifier, activationTimeout);
    co_await pause(*state, pauseBeforePaste);

    if (!state->keys.isAvailable()) {
        state->logger.error(QStringLiteral("Failed to create CGEventSource for ") + bundle);
        co_return Paste::NotDelivered;
    }
    const int readsBefore = state->pasteboard.readCount();
    if (!co_await postPasteShortcut(state)) {
        state->logger.error(QStringLiteral("Keyboard paste shortcut failed for ") + bundle);
        co_return Paste::NotDelivered;
    }
    if (co_await waitForPasteRead(state, readsBefore)) {
        state->logger.info(QStringLiteral("Keyboard paste shortcut succeeded for ") + bundle);
        co_return Paste::Delivered;
    }
    // Only the clipboard's owner sees a paste read it: once another application owns it, a paste
    // that read it went unseen. A clipboard manager that takes over what is copied holds the text
    // itself, and the paste read it from there.
    if (state->pasteboard.changeCount() != countAfter && co_await holdsText(state, text)) {
        state->logger.info(
            QStringLiteral("Keyboard paste shortcut posted for %1; a clipboard manager holds the text and answers the paste")
                .arg(bundle));
        // The manager's copy is the program's text: a restore replaces it without reading it
        // again, even one made at once as the program quits.
        restore.loan.noteOwnChange(text);
        co_return Paste::Delivered;
    }
    if (state->pasteboard.changeCount() != countAfter) {
        state->logger.error(
            QStringLiteral("Clipboard changed hands before a paste into %1 was seen; delivery unknown").arg(bundle));
        co_return Paste::Unknown;
    }
    state->logger.error(QStringLiteral("Paste into %1 was ignored: the clipboard was not read").arg(bundle));
    co_return Paste::NotDelivered;
}

bool typeChunks(State &state, const QString &text)
{
    for (const QString &chunk : TextInjector::typingChunks(text)) {
        if (!state.keys.typeText(chunk))
            return false;
        state.pauses.block(typingPauseAfterChunk);
    }
    return true;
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
    if (!typeChunks(state, text))
        return false;
    state.logger.debug(QStringLiteral("Injected text via keyboard typing fallback, length: %1").arg(GraphemeText::count(text)));
    return true;
}

// A terminal's text, typed: its keys go to the terminal only once the terminal is in front.
QCoro::Task<bool> typeIntoTerminal(std::shared_ptr<State> state, QString text, RunningApplication target)
{
    const QString bundle = bundleOf(target);
    if (!state->keys.isAvailable()) {
        state->logger.error(QStringLiteral("Failed to create CGEventSource for ") + bundle);
        co_return false;
    }
    state->windows.activate(target);
    if (!co_await waitForActivation(state, target.processIdentifier, activationTimeout)) {
        state->logger.error(QStringLiteral("Terminal %1 did not come to the front; nothing typed").arg(bundle));
        co_return false;
    }
    // A line break is Enter there, which would run what the user had half typed.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (!typeChunks(*state, text)) {
        state->logger.error(QStringLiteral("Typing into terminal %1 failed").arg(bundle));
        co_return false;
    }
    state->logger.info(QStringLiteral("Typed text into terminal %1, length: %2").arg(bundle).arg(GraphemeText::count(text)));
    co_return true;
}

QCoro::Task<bool> injectText(std::shared_ptr<State> state, QString text, std::optional<RunningApplication> preferred)
{
    const std::optional<RunningApplication> target = targetOrFrontmost(*state, preferred);
    state->logger.info(
        QStringLiteral("Injecting text (length: %1), bundle: %2").arg(GraphemeText::count(text)).arg(bundleOf(target)));
    co_await waitForModifiersReleased(state);
    if (target && isTerminal(*state, target)) {
        if (co_await typeIntoTerminal(state, text, *target))
            co_return true;
        state->logger.error(QStringLiteral("Text injection failed"));
        co_return false;
    }
    switch (co_await injectViaPasteboard(state, text, target)) {
    case Paste::Delivered:
        state->logger.info(QStringLiteral("Injected text via keyboard paste"));
        co_return true;
    case Paste::Unknown:
        // Typing as well could put the text in twice.
        state->logger.error(QStringLiteral("Text injection unconfirmed"));
        co_return false;
    case Paste::NotDelivered:
        break;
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
    return {[](milliseconds duration, async::CancellationToken token) { return async::sleepFor(duration, std::move(token)); },
            [](milliseconds duration) { QThread::msleep(static_cast<unsigned long>(duration.count())); }};
}

TextInjector::TextInjector(Pasteboard &pasteboard, WorkspaceWindows &windows, KeySynthesizer &keys, Pauses pauses,
                           DictationContextCollector *contextCollector)
    : m_state(std::make_shared<State>(State{pasteboard, windows, keys, std::move(pauses), contextCollector}))
{
}

TextInjector::~TextInjector()
{
    if (const std::optional<quint64> ticket = std::exchange(m_state->pendingRestore, std::nullopt))
        logRestore(*m_state, m_state->pasteboard.guard().restoreAtOnce(*ticket));
    m_state->injectorGone.cancel();
}

void TextInjector::prepareClipboard()
{
    m_state->pasteboard.guard().prepare();
}

QCoro::Task<bool> TextInjector::inject(QString text, std::optional<RunningApplication> preferredApplication)
{
    return injectText(m_state, std::move(text), std::move(preferredApplication));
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
