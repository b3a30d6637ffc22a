#include "input/context/DictationContextCollector.h"

#include "async/Sleep.h"
#include "core/SettingsStore.h"
#include "input/context/ContextLogPrefix.h"
#include "input/context/ContextText.h"
#include "input/context/CopyKeyPolicy.h"
#include "input/context/FrontmostApplication.h"
#include "input/context/TerminalLikeApplication.h"
#include "platform/ClipboardGuard.h"
#include "platform/KeySynthesizer.h"
#include "platform/Pasteboard.h"
#include "platform/PasteboardText.h"
#include "platform/PermissionProbe.h"
#include "platform/SelectionHolders.h"
#include "platform/WorkspaceWindows.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

// A target brought forward needs a moment to get there, and every target a moment to answer the
// copy: it is watched for that long at the most.
constexpr auto activationPause = 120ms;
constexpr auto copyPause = 180ms;
constexpr auto copyPollInterval = 10ms;
// How long the copy waits for the user's clipboard to be read, so that it can be put back: past
// that, the clipboard stays with its owner and nothing is copied.
constexpr auto copyBorrowLimit = 250ms;
// How long the copy's text and the primary selection's may take to read from the application
// that just answered the copy.
constexpr auto copiedTextReadLimit = 180ms;
// How long the clipboard's text for the context may take to read.
constexpr auto contextClipboardReadLimit = 1000ms;

QString describe(const std::optional<RunningApplication> &application)
{
    return DictationContextApplicationInfo::describe(application);
}

// The nearest grapheme boundary at or after (or at or before) a position, so that a cut-off
// never splits a character.
qsizetype boundaryAtOrAfter(const QString &text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary() ? position : finder.toNextBoundary();
}

qsizetype boundaryAtOrBefore(const QString &text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary() ? position : finder.toPreviousBoundary();
}

// Checks `done` now and every few milliseconds until it holds (true) or the time is up (false);
// false as well once the collector has gone, whose services `done` may read.
QCoro::Task<bool> pollUntil(QPointer<DictationContextCollector> collector, std::chrono::milliseconds limit,
                            std::function<bool()> done)
{
    const QDeadlineTimer deadline(limit);
    while (collector && !done()) {
        if (deadline.hasExpired())
            co_return false;
        co_await async::sleepFor(copyPollInterval);
    }
    co_return bool(collector);
}

// The answer of the dictation's copy when it was made in the application (a copy of it: a task's
// result is moved out of what it returns); absent when none was made there.
std::optional<std::optional<QString>> copiedBefore(const std::shared_ptr<CopiedSelection> &copy,
                                                   const RunningApplication &application)
{
    return copy ? copy->answerFor(application.processIdentifier) : std::nullopt;
}

std::optional<QString> nonEmptySlice(const QString &text, qsizetype from, qsizetype to)
{
    return to > from ? std::optional<QString>(text.mid(from, to - from)) : std::nullopt;
}

} // namespace

DictationContextCollector::DictationContextCollector(Services services, const SettingsStore &settings, QObject *parent,
                                                     BudgetedAccessibility::Clock clock)
    : QObject(parent)
    , m_services(services)
    , m_settings(settings)
    , m_applicationInfo(services.windows, services.facts, services.permissions, m_logger)
    , m_accessibility(services.accessibility, std::move(clock))
    , m_reader(m_accessibility, m_logger)
    , m_traversal(m_reader, m_logger)
{
}

QCoro::Task<std::optional<QString>> DictationContextCollector::selectedText(std::optional<RunningApplication> application,
                                                                            bool allowCopyFallback,
                                                                            std::shared_ptr<CopiedSelection> copy)
{
    if (blockedByPrivacy(QStringLiteral("selectedText"), application))
        co_return std::nullopt;
    if (canReadAccessibility(application)) {
        const SelectionProbe probe = accessibilitySelectedText(*application);
        if (probe.decided)
            co_return probe.text;
    }
    const QString app = describe(application);
    if (!allowCopyFallback) {
        m_logger.debug(contextLogPrefix + QStringLiteral("selectedText unavailableWithoutFallback app=") + app);
        co_return std::nullopt;
    }
    // A terminal is never copied from: only its own answer counts there.
    if (isTerminalLikeApplication(application)) {
        m_logger.info(QStringLiteral("Skip selection probe for terminal-like app: ")
                      + application->localizedName.value_or(QStringLiteral("unknown")) + QStringLiteral(" (")
                      + application->bundleIdentifier.value_or(QStringLiteral("unknown")) + u')');
        co_return std::nullopt;
    }
    if (!copiedBefore(copy, *application)) {
        if (!holdsPrimarySelection(application))
            co_return std::nullopt;
        if (const std::optional<QString> refusal = CopyKeyPolicy(m_services.libraries).refusal(*application)) {
            m_logger.debug(contextLogPrefix + QStringLiteral("selectedText source=copy app=") + app
                           + QStringLiteral(" result=nil reason=") + *refusal);
            co_return std::nullopt;
        }
        m_logger.debug(contextLogPrefix + QStringLiteral("selectedText fallback=copy app=") + app);
    }
    const QPointer<DictationContextCollector> self(this);
    const std::optional<QString> copied = co_await captureSelectedTextBySimulatedCopy(*application, copy);
    if (self)
        self->m_logger.debug(contextLogPrefix + QStringLiteral("selectedText source=copy app=") + app + QStringLiteral(" chars=")
                             + characterCountText(copied));
    co_return copied;
}

bool DictationContextCollector::holdsPrimarySelection(const std::optional<RunningApplication> &application) const
{
    // Selecting text takes the primary selection: an application that does not hold it has
    // nothing selected, and a copy there would copy something else (some editors copy the line)
    // or nothing, after pauses that only hold the dictation up.
    const std::optional<qint32> holder = m_services.selectionHolders.primaryHolder();
    if (application && holder == application->processIdentifier)
        return true;
    m_logger.debug(contextLogPrefix + QStringLiteral("selectedText source=primary app=") + describe(application)
                   + QStringLiteral(" result=nil reason=")
                   + (holder ? QStringLiteral("heldByAnother") : QStringLiteral("noOwner")));
    return false;
}

DictationContextCollector::SelectionProbe DictationContextCollector::accessibilitySelectedText(
    const RunningApplication &application) const
{
    const std::optional<Accessibility::Element> focused = m_reader.focusedElement(application);
    if (!focused)
        return {};
    const QString app = describe(application);
    // Neither read nor copied: a copy would put the password on the clipboard.
    if (m_reader.isSecureTextField(*focused)) {
        m_logger.debug(contextLogPrefix + QStringLiteral("selectedText app=") + app
                       + QStringLiteral(" result=nil reason=secureField"));
        return {true, std::nullopt};
    }
    const std::optional<QString> selected = m_reader.textAttribute(*focused, Accessibility::Attribute::SelectedText);
    if (!selected)
        return {};
    // The element says nothing is selected. A copy would not change that, and some editors copy
    // the whole line when nothing is selected, which would then pass for the selection.
    if (selected->isEmpty()) {
        m_logger.debug(contextLogPrefix + QStringLiteral("selectedText source=ax app=") + app
                       + QStringLiteral(" chars=0 reason=nothingSelected"));
        return {true, std::nullopt};
    }
    // A selection of blanks is the answer too: nothing usable is selected.
    const std::optional<QString> text = trimmedNonEmpty(selected);
    m_logger.debug(contextLogPrefix + QStringLiteral("selectedText source=ax app=") + app + QStringLiteral(" chars=")
                   + characterCountText(text));
    return {true, text};
}

QCoro::Task<std::optional<QString>> DictationContextCollector::captureSelectedTextBySimulatedCopy(
    RunningApplication application, std::shared_ptr<CopiedSelection> copy)
{
    if (const std::optional<std::optional<QString>> answer = copiedBefore(copy, application))
        co_return *answer;
    if (!m_services.keys.isAvailable()) {
        m_logger.debug(contextLogPrefix + QStringLiteral("captureSelectedTextBySimulatedCopy failed app=") + describe(application)
                       + QStringLiteral(" reason=noEventSource"));
        co_return std::nullopt;
    }
    const QPointer<DictationContextCollector> self(this);
    // The guard belongs to the pasteboard, which the composition root keeps beyond the collector;
    // the pointer says whether it is still there after each wait. One use of the clipboard at a
    // time: a copy that started during another copy or a paste would take the program's content
    // for the user's.
    const QPointer<ClipboardGuard> guard(&m_services.pasteboard.guard());
    std::optional<ClipboardGuard::Loan> borrowed = co_await ClipboardGuard::borrow(guard, copyBorrowLimit);
    if (!self)
        co_return std::nullopt;
    if (!borrowed) {
        self->m_logger.debug(contextLogPrefix + QStringLiteral("selectedText source=copy app=") + describe(application)
                             + QStringLiteral(" result=nil reason=clipboardUnread"));
        co_return std::nullopt;
    }
    ClipboardGuard::Loan loan = std::move(*borrowed);
    // Another read of the same dictation copied while this one waited for its turn.
    if (const std::optional<std::optional<QString>> answer = copiedBefore(copy, application))
        co_return *answer;
    const bool inFront = isFrontmostApplication(self->m_services.windows, application);
    self->m_services.windows.activate(application);
    if (!inFront) {
        co_await async::sleepFor(activationPause);
        if (!self)
            co_return std::nullopt;
    }
    // The clipboard is not emptied first: a clipboard manager would put its last content back,
    // which would then pass for the copy.
    Pasteboard &pasteboard = self->m_services.pasteboard;
    const std::unique_ptr<SelectionHolders::ClipboardWatch> watch = self->m_services.selectionHolders.watchClipboard();
    const int changesBefore = pasteboard.changeCount();
    loan.noteCopyRequested();
    self->postCopyKeystroke();
    // Until someone took the clipboard, or the application had its time; then until this program
    // has seen the change too, as its clipboard may still hold the program's own content and the
    // guard tells by the change whether to put the user's back.
    const std::function<bool()> takenBySomeone = [&watch] { return !watch->takers().isEmpty(); };
    const std::function<bool()> changeSeen = [&pasteboard, changesBefore] { return pasteboard.changeCount() != changesBefore; };
    if (co_await pollUntil(self, copyPause, takenBySomeone))
        co_await pollUntil(self, copyPause, changeSeen);
    // Gone with the collector: the platform services it used may be gone too. The loan puts the
    // clipboard back if they are not.
    if (!self)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> showing = self->selectionShownByCopy(application, watch->takers());
    const std::optional<QString> selection = co_await std::move(showing);
    loan.giveBack();
    if (copy)
        copy->record(application.processIdentifier, selection);
    co_return selection;
}

QCoro::Task<std::optional<QString>> DictationContextCollector::selectionShownByCopy(RunningApplication application,
                                                                                    QList<qint32> takers)
{
    const QString failure = contextLogPrefix + QStringLiteral("selectedText source=copy app=") + describe(application)
        + QStringLiteral(" result=nil reason=");
    if (takers.isEmpty()) {
        m_logger.debug(failure + QStringLiteral("nothingCopied"));
        co_return std::nullopt;
    }
    // A clipboard manager that puts content back, or takes over what was copied, comes after.
    if (takers.front() != application.processIdentifier) {
        m_logger.debug(failure + QStringLiteral("copiedByAnother"));
        co_return std::nullopt;
    }
    const QPointer<DictationContextCollector> self(this);
    QCoro::Task<std::optional<Pasteboard::Content>> readingCopy = m_services.pasteboard.read(Pasteboard::ReadScope::Text,
                                                                                             copiedTextReadLimit);
    const std::optional<Pasteboard::Content> copied = co_await std::move(readingCopy);
    if (!self)
        co_return std::nullopt;
    if (!copied) {
        self->m_logger.debug(failure + QStringLiteral("copyUnread"));
        co_return std::nullopt;
    }
    if (PasteboardText::isConcealed(*copied))
        co_return std::nullopt;
    // What the application selected last is its primary selection: a copy that gives anything
    // else (the line an editor copies when nothing is selected) is no selection.
    const std::optional<QString> copiedText = PasteboardText::read(*copied);
    QCoro::Task<std::optional<QString>> readingPrimary = self->m_services.selectionHolders.primaryText(copiedTextReadLimit);
    const std::optional<QString> primary = co_await std::move(readingPrimary);
    if (!self)
        co_return std::nullopt;
    if (!copiedText || copiedText != primary) {
        self->m_logger.debug(failure + QStringLiteral("notTheSelection"));
        co_return std::nullopt;
    }
    co_return trimmedNonEmpty(copiedText);
}

void DictationContextCollector::postCopyKeystroke()
{
    using Key = KeySynthesizer::Key;
    // Ctrl+Insert rather than Ctrl+C, which a field that passes keys to a program takes for an
    // interrupt. It is no more than a copy only where CopyKeyPolicy allows it, and is posted
    // nowhere else. In one call, so that no key stays down while this program is busy elsewhere.
    m_services.keys.postKeys({{Key::Control, true}, {Key::Insert, true}, {Key::Insert, false}, {Key::Control, false}});
}

std::optional<DictationTextCursorContext> DictationContextCollector::textCursorContext(
    const std::optional<RunningApplication> &application)
{
    if (!canReadAccessibility(application) || blockedByPrivacy(QStringLiteral("textCursorContext"), application))
        return std::nullopt;
    const QString app = describe(application);
    const QString failure = contextLogPrefix + QStringLiteral("textCursorContext app=") + app
        + QStringLiteral(" result=nil reason=");
    const std::optional<Accessibility::Element> focused = m_reader.focusedElement(*application);
    if (!focused) {
        m_logger.debug(failure + QStringLiteral("noFocusedElement"));
        return std::nullopt;
    }
    if (m_reader.isSecureTextField(*focused)) {
        m_logger.debug(failure + QStringLiteral("secureField"));
        return std::nullopt;
    }
    const QString description = m_reader.describeElement(*focused);
    m_logger.debug(contextLogPrefix + QStringLiteral("textCursorContext inspect app=") + app + u' ' + description);
    if (!m_reader.isTextualElement(*focused)) {
        m_logger.debug(failure + QStringLiteral("notTextualElement ") + description);
        return std::nullopt;
    }
    const std::optional<QString> value = m_reader.textAttribute(*focused, Accessibility::Attribute::Value);
    if (!value) {
        m_logger.debug(failure + QStringLiteral("noValue ") + description);
        return std::nullopt;
    }
    const std::optional<Accessibility::TextRange> range = m_accessibility.selectedRange(*focused);
    if (!range) {
        m_logger.debug(failure + QStringLiteral("noSelectedRange ") + description);
        return std::nullopt;
    }
    const qint64 units = value->size();
    const qint64 location = std::min(std::max<qint64>(range->location, 0), units);
    const qint64 length = std::min(units - location, std::max<qint64>(range->length, 0));
    DictationTextCursorContext context = buildCursorContext(*value, location, length);
    m_logger.debug(contextLogPrefix + QStringLiteral("textCursorContext app=") + app + QStringLiteral(" range=")
                   + QString::number(location) + u',' + QString::number(length) + QStringLiteral(" fullChars=")
                   + characterCountText(value) + QStringLiteral(" selectedChars=") + characterCountText(context.selectedText)
                   + QStringLiteral(" beforeChars=") + characterCountText(context.cursorBeforeText)
                   + QStringLiteral(" afterChars=") + characterCountText(context.cursorAfterText) + u' ' + description);
    return context;
}

DictationTextCursorContext DictationContextCollector::buildCursorContext(const QString &value, qint64 location, qint64 length)
{
    const qint64 end = location + length;
    const qsizetype beforeStart = location > maxCursorContextLength ? boundaryAtOrAfter(value, location - maxCursorContextLength)
                                                                    : 0;
    const qsizetype afterEnd = value.size() - end > maxCursorContextLength
        ? boundaryAtOrBefore(value, end + maxCursorContextLength)
        : value.size();
    DictationTextCursorContext context;
    context.hasTextInputFocus = true;
    context.selectionLocation = location;
    context.selectionLength = length;
    context.selectedText = nonEmptySlice(value, location, end);
    context.cursorBeforeText = nonEmptySlice(value, beforeStart, location);
    context.cursorAfterText = nonEmptySlice(value, end, afterEnd);
    return context;
}

bool DictationContextCollector::hasTextInputFocus(const std::optional<RunningApplication> &application)
{
    if (!canReadAccessibility(application))
        return false;
    const QString app = describe(application);
    const std::optional<Accessibility::Element> focused = m_reader.focusedElement(*application);
    if (!focused) {
        m_logger.debug(contextLogPrefix + QStringLiteral("hasTextInputFocus app=") + app
                       + QStringLiteral(" result=false reason=noFocusedElement"));
        return false;
    }
    const bool textual = m_reader.isTextualElement(*focused);
    m_logger.debug(contextLogPrefix + QStringLiteral("hasTextInputFocus app=") + app + QStringLiteral(" result=")
                   + (textual ? QStringLiteral("true") : QStringLiteral("false")));
    return textual;
}

QCoro::Task<std::optional<QString>> DictationContextCollector::clipboardText()
{
    if (m_settings.settings().privacyModeEnabled) {
        m_logger.debug(contextLogPrefix + QStringLiteral("clipboardText result=nil reason=privacyMode"));
        co_return std::nullopt;
    }
    const QPointer<DictationContextCollector> self(this);
    QCoro::Task<std::optional<Pasteboard::Content>> reading = m_services.pasteboard.read(Pasteboard::ReadScope::Text,
                                                                                         contextClipboardReadLimit);
    const std::optional<Pasteboard::Content> content = co_await std::move(reading);
    if (!self)
        co_return std::nullopt;
    if (!content) {
        self->m_logger.debug(contextLogPrefix + QStringLiteral("clipboardText result=nil reason=unanswered"));
        co_return std::nullopt;
    }
    if (PasteboardText::isConcealed(*content)) {
        self->m_logger.debug(contextLogPrefix + QStringLiteral("clipboardText result=nil reason=concealed"));
        co_return std::nullopt;
    }
    const std::optional<QString> text = trimmedNonEmpty(PasteboardText::read(*content));
    self->m_logger.debug(contextLogPrefix + QStringLiteral("clipboardText chars=") + characterCountText(text));
    co_return text;
}

std::optional<QString> DictationContextCollector::activeWindowText(const std::optional<RunningApplication> &application)
{
    if (!canReadAccessibility(application) || blockedByPrivacy(QStringLiteral("activeWindowText"), application))
        return std::nullopt;
    return m_traversal.activeWindowText(*application);
}

std::optional<QString> DictationContextCollector::windowTitle(const std::optional<RunningApplication> &application)
{
    if (canReadAccessibility(application) && blockedByPrivacy(QStringLiteral("windowTitle"), application))
        return std::nullopt;
    return m_applicationInfo.windowTitle(application);
}

std::optional<DictationContextApplicationInfo> DictationContextCollector::applicationInfo(
    const std::optional<RunningApplication> &application) const
{
    return m_applicationInfo.applicationInfo(application);
}

DictationContextSystemInfo DictationContextCollector::systemInfo() const
{
    return m_applicationInfo.systemInfo();
}

bool DictationContextCollector::isTerminalLikeApplication(const std::optional<RunningApplication> &application)
{
    return canReadAccessibility(application) ? ::isTerminalLikeApplication(application, m_reader)
                                             : ::isTerminalLikeApplication(application);
}

bool DictationContextCollector::canReadAccessibility(const std::optional<RunningApplication> &application) const
{
    return application && m_services.permissions.accessibilityTrusted();
}

bool DictationContextCollector::blockedByPrivacy(const QString &operation, const std::optional<RunningApplication> &application,
                                                 std::source_location location) const
{
    if (!m_settings.settings().privacyModeEnabled)
        return false;
    m_logger.debug(contextLogPrefix + operation + QStringLiteral(" app=") + describe(application)
                       + QStringLiteral(" result=nil reason=privacyMode"),
                   location);
    return true;
}

#include "moc_DictationContextCollector.cpp"
