#include "dictation/StreamingContext.h"

#include "core/GraphemeText.h"
#include "core/SettingsStore.h"
#include "dictation/DictationStreamingContextAccumulator.h"
#include "dictation/RodaCoordinator.h"
#include "input/context/ContextText.h"
#include "input/context/DictationContextCollector.h"
#include "input/output/VoiceAgentController.h"
#include "speech/ASRStreamingPreviewHandle.h"

#include <QPointer>

namespace {

// Trimmed (blank counts as absent), then its first `limit` characters.
std::optional<QString> firstOf(const std::optional<QString> &text, qsizetype limit)
{
    const std::optional<QString> trimmed = trimmedNonEmpty(text);
    return trimmed ? std::optional(GraphemeText::prefix(*trimmed, limit)) : std::nullopt;
}

// Untrimmed; an empty text counts as absent.
std::optional<QString> untrimmed(const std::optional<QString> &text, QString (*cut)(const QString &, qsizetype), qsizetype limit)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return cut(*text, limit);
}

void handOn(const std::weak_ptr<ASRStreamingPreviewHandle> &handle, const ASRStreamingContextPayload &payload)
{
    if (const std::shared_ptr<ASRStreamingPreviewHandle> open = handle.lock())
        open->updateContext(payload);
}

QCoro::Task<void> collectCursorContext(QPointer<RodaCoordinator> coordinator, std::optional<RunningApplication> application,
                                       std::optional<QString> selectedText,
                                       std::shared_ptr<DictationStreamingContextAccumulator> accumulator,
                                       std::weak_ptr<ASRStreamingPreviewHandle> handle, async::CancellationToken token)
{
    if (!coordinator)
        co_return;
    const std::optional<DictationTextCursorContext> context =
        co_await coordinator->environment().voiceAgent.peekTextCursorContext(application, selectedText, false, token);
    if (!coordinator)
        co_return;
    accumulator->merge(StreamingContext::makeCursorContextDelta(context, selectedText));
    handOn(handle, accumulator->payload());
}

// The clipboard's text, read without holding up the main thread: the application holding a
// picture may take seconds to answer, or never answer.
QCoro::Task<void> collectClipboardText(QPointer<RodaCoordinator> coordinator,
                                       std::shared_ptr<DictationStreamingContextAccumulator> accumulator,
                                       std::weak_ptr<ASRStreamingPreviewHandle> handle, async::CancellationToken token)
{
    if (!coordinator)
        co_return;
    QCoro::Task<std::optional<QString>> reading = coordinator->environment().contextCollector.clipboardText();
    const std::optional<QString> text = co_await std::move(reading);
    if (!coordinator || token.isCancelled())
        co_return;
    ASRStreamingContextPayload update;
    update.clipboardText = firstOf(text, StreamingContext::maxClipboardTextLength);
    accumulator->merge(update);
    handOn(handle, accumulator->payload());
}

} // namespace

StreamingContext::StreamingContext(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

ASRStreamingContextPayload StreamingContext::makeInitialStreamingContext(
    const std::optional<RunningApplication> &application) const
{
    ASRStreamingContextPayload payload;
    if (const auto info = m_coordinator.environment().contextCollector.applicationInfo(application)) {
        payload.appName = firstOf(info->name, maxAppNameLength).value_or(QStringLiteral("Unknown"));
        payload.appBundleID = firstOf(info->bundleIdentifier, maxBundleIDLength);
    }
    const ASRStreamingContextSystemInfo system = makeStreamingContextSystemInfo();
    if (system.hasAnyField())
        payload.systemInfo = system;
    return payload;
}

ASRStreamingContextSystemInfo StreamingContext::makeStreamingContextSystemInfo() const
{
    const DictationContextSystemInfo facts = m_coordinator.environment().contextCollector.systemInfo();
    ASRStreamingContextSystemInfo info;
    info.osVersion = firstOf(facts.osVersion, 64);
    info.osVersionString = firstOf(facts.osVersionString, 256);
    info.deviceModel = firstOf(facts.deviceModel, 64);
    info.machine = firstOf(facts.machine, 64);
    info.localeIdentifier = firstOf(facts.localeIdentifier, 64);
    info.appVersion = firstOf(facts.appVersion, 32);
    info.appBuild = firstOf(facts.appBuild, 32);
    return info;
}

ASRStreamingContextPayload StreamingContext::makeCursorContextDelta(const std::optional<DictationTextCursorContext> &context,
                                                                    const std::optional<QString> &selectedTextOverride)
{
    ASRStreamingContextPayload update;
    const std::optional<QString> selection = selectedTextOverride ? selectedTextOverride
                                                                  : (context ? context->selectedText : std::nullopt);
    update.selectedText = firstOf(selection, maxSelectedTextLength);
    if (context) {
        update.cursorBeforeText = untrimmed(context->cursorBeforeText, &GraphemeText::suffix, maxCursorTextLength);
        update.cursorAfterText = untrimmed(context->cursorAfterText, &GraphemeText::prefix, maxCursorTextLength);
    }
    return update;
}

void StreamingContext::sendStreamingContext(const std::shared_ptr<ASRStreamingPreviewHandle> &handle,
                                            const std::optional<RunningApplication> &application,
                                            const std::optional<QString> &selectedText)
{
    const auto accumulator = std::make_shared<DictationStreamingContextAccumulator>();
    accumulator->merge(makeInitialStreamingContext(application));
    if (selectedText) {
        ASRStreamingContextPayload selection;
        selection.selectedText = selectedText;
        accumulator->merge(selection);
    }
    handle->updateContext(accumulator->payload());
    // In privacy mode the user's texts stay on the machine: no title, clipboard, window text or
    // cursor text is read at all.
    if (m_coordinator.environment().settingsStore.settings().privacyModeEnabled)
        return;
    startStreamingContextTasks(application, accumulator, selectedText, handle);
}

void StreamingContext::startStreamingContextTasks(const std::optional<RunningApplication> &application,
                                                  const Accumulator &accumulator, const std::optional<QString> &selectedText,
                                                  const std::weak_ptr<ASRStreamingPreviewHandle> &handle)
{
    queueRead(
        [application](RodaCoordinator &coordinator) {
            ASRStreamingContextPayload update;
            update.windowTitle = firstOf(coordinator.environment().contextCollector.windowTitle(application),
                                         maxWindowTitleLength);
            return update;
        },
        accumulator, handle);
    queueRead(
        [application](RodaCoordinator &coordinator) {
            ASRStreamingContextPayload update;
            update.screenText = firstOf(coordinator.environment().contextCollector.activeWindowText(application),
                                        maxScreenTextLength);
            return update;
        },
        accumulator, handle);
    QPointer<RodaCoordinator> coordinator(&m_coordinator);
    m_clipboardTask = async::TaskHandle<>([coordinator, accumulator, handle](async::CancellationToken token) {
        return collectClipboardText(coordinator, accumulator, handle, std::move(token));
    });
    m_cursorTask = async::TaskHandle<>(
        [coordinator, application, selectedText, accumulator, handle](async::CancellationToken token) {
            return collectCursorContext(coordinator, application, selectedText, accumulator, handle, std::move(token));
        });
}

void StreamingContext::queueRead(Read read, Accumulator accumulator, std::weak_ptr<ASRStreamingPreviewHandle> handle)
{
    QMetaObject::invokeMethod(
        &m_coordinator,
        [this, read = std::move(read), accumulator = std::move(accumulator), handle = std::move(handle)] {
            accumulator->merge(read(m_coordinator));
            handOn(handle, accumulator->payload());
        },
        Qt::QueuedConnection);
}
