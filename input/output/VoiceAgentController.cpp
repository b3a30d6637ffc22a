#include "input/output/VoiceAgentController.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "input/context/ContextLogPrefix.h"
#include "input/context/ContextText.h"
#include "input/context/DictationContextCollector.h"
#include "input/context/FrontmostApplication.h"
#include "input/context/TerminalLikeApplication.h"
#include "input/output/PolisherError.h"
#include "input/output/TextInjector.h"
#include "input/output/VoiceAgentError.h"
#include "input/output/VoiceCommandProcessor.h"
#include "platform/WorkspaceWindows.h"

#include <QPointer>

namespace {

// An operation whose controller was destroyed while it waited ends as if cancelled.
void requireAlive(const QPointer<VoiceAgentController> &controller)
{
    if (!controller)
        throw async::CancelledError();
}

QString nameOrNil(const std::optional<RunningApplication> &application)
{
    return application ? application->localizedName.value_or(QStringLiteral("nil")) : QStringLiteral("nil");
}

// The context of a selection read without a text input to go with it.
DictationTextCursorContext selectionOnlyContext(const std::optional<QString> &selection)
{
    DictationTextCursorContext context;
    context.selectionLength = selection ? selection->size() : 0;
    context.selectedText = selection;
    return context;
}

} // namespace

VoiceAgentController::VoiceAgentController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

QCoro::Task<QString> VoiceAgentController::runSelectionCommand(QString instruction,
                                                               std::optional<RunningApplication> preferredApplication,
                                                               std::optional<QString> existingSelection,
                                                               async::CancellationToken token)
{
    const QPointer<VoiceAgentController> self(this);
    if (preferredApplication)
        co_await activate(*preferredApplication, token);
    std::optional<QString> selection = existingSelection;
    if (!selection) {
        requireAlive(self);
        selection = co_await self->m_services.contextCollector.selectedText(preferredApplication, true);
    }
    requireAlive(self);
    if (!selection) {
        self->m_logger.error(contextLogPrefix + QStringLiteral("voiceAgent.selection unavailable app=")
                             + nameOrNil(preferredApplication));
        throw VoiceAgentError(VoiceAgentError::Kind::SelectionUnavailable);
    }
    if (selection->trimmed().isEmpty())
        throw VoiceAgentError(VoiceAgentError::Kind::SelectionEmpty);
    const QString result = self->applyInstruction(*selection, instruction);
    const bool delivered = co_await self->m_services.textInjector.inject(result, preferredApplication);
    if (!delivered)
        throw VoiceAgentError(VoiceAgentError::Kind::InjectionFailed);
    if (self)
        self->recordReplacement(preferredApplication);
    co_return result;
}

QCoro::Task<void> VoiceAgentController::replaceSelection(QString text, std::optional<RunningApplication> preferredApplication,
                                                         async::CancellationToken token)
{
    const QString replacement = text.trimmed();
    if (replacement.isEmpty())
        throw VoiceAgentError(VoiceAgentError::Kind::SelectionEmpty);
    const QPointer<VoiceAgentController> self(this);
    if (preferredApplication)
        co_await activate(*preferredApplication, token);
    requireAlive(self);
    const bool delivered = co_await self->m_services.textInjector.inject(replacement, preferredApplication);
    if (!delivered)
        throw VoiceAgentError(VoiceAgentError::Kind::InjectionFailed);
    if (self)
        self->recordReplacement(preferredApplication);
}

QCoro::Task<std::optional<QString>> VoiceAgentController::peekSelection(std::optional<RunningApplication> preferredApplication,
                                                                        async::CancellationToken token,
                                                                        std::shared_ptr<CopiedSelection> copy)
{
    const std::optional<RunningApplication> target = preferredApplication ? preferredApplication
                                                                          : m_services.windows.frontmostApplication();
    if (m_services.contextCollector.isTerminalLikeApplication(target)) {
        m_logger.info(QStringLiteral("Skip selection probe for terminal-like app: ")
                      + target->localizedName.value_or(QStringLiteral("unknown")) + QStringLiteral(" (")
                      + target->bundleIdentifier.value_or(QStringLiteral("unknown")) + u')');
        co_return std::nullopt;
    }
    const QPointer<VoiceAgentController> self(this);
    if (target) {
        const std::optional<QString> stopped = co_await activateForPeek(*target, token);
        if (!self)
            co_return std::nullopt;
        if (stopped) {
            self->m_logger.debug(QStringLiteral("Peek selection failed: ") + *stopped);
            co_return std::nullopt;
        }
    }
    co_return co_await self->m_services.contextCollector.selectedText(preferredApplication, true, std::move(copy));
}

QCoro::Task<std::optional<DictationTextCursorContext>> VoiceAgentController::peekTextCursorContext(
    std::optional<RunningApplication> preferredApplication, std::optional<QString> selectedTextOverride, bool allowSelectionProbe,
    async::CancellationToken token)
{
    const QPointer<VoiceAgentController> self(this);
    if (preferredApplication) {
        const std::optional<QString> stopped = co_await activateForPeek(*preferredApplication, token);
        if (!self)
            co_return std::nullopt;
        if (stopped) {
            self->m_logger.debug(QStringLiteral("Peek text cursor context failed: ") + *stopped);
            co_return std::nullopt;
        }
    }
    DictationContextCollector &collector = self->m_services.contextCollector;
    std::optional<DictationTextCursorContext> context = collector.textCursorContext(preferredApplication);
    if (!context) {
        if (selectedTextOverride)
            co_return selectionOnlyContext(selectedTextOverride);
        if (!allowSelectionProbe)
            co_return DictationTextCursorContext{};
        const std::optional<QString> probed = co_await collector.selectedText(preferredApplication, true);
        co_return selectionOnlyContext(probed);
    }
    if (selectedTextOverride)
        context->selectedText = selectedTextOverride;
    else if (!context->selectedText && allowSelectionProbe && context->selectionLength >= 1)
        context->selectedText = co_await collector.selectedText(preferredApplication, true);
    if (self) {
        self->m_logger.debug(contextLogPrefix + QStringLiteral("voiceAgent.peekTextCursorContext selectedChars=")
                             + characterCountText(context->selectedText) + QStringLiteral(" beforeChars=")
                             + characterCountText(context->cursorBeforeText) + QStringLiteral(" afterChars=")
                             + characterCountText(context->cursorAfterText) + QStringLiteral(" app=")
                             + nameOrNil(preferredApplication));
    }
    co_return context;
}

bool VoiceAgentController::isTerminalLikeApplication(const std::optional<RunningApplication> &application)
{
    return ::isTerminalLikeApplication(application);
}

QCoro::Task<void> VoiceAgentController::activate(RunningApplication application, async::CancellationToken token)
{
    const bool inFront = isFrontmostApplication(m_services.windows, application);
    m_services.windows.activate(application);
    if (inFront)
        token.throwIfCancelled();
    else
        co_await async::sleepFor(activationDelay, token);
}

QCoro::Task<std::optional<QString>> VoiceAgentController::activateForPeek(RunningApplication application,
                                                                          async::CancellationToken token)
{
    try {
        co_await activate(std::move(application), std::move(token));
    } catch (const async::CancelledError &error) {
        co_return error.localizedDescription();
    } catch (const async::TimeoutError &error) {
        co_return error.localizedDescription();
    }
    co_return std::nullopt;
}

QString VoiceAgentController::applyInstruction(const QString &selection, const QString &instruction) const
{
    QString result;
    try {
        result = m_services.commandProcessor.processVoiceCommand(selection, instruction);
    } catch (const PolisherError &error) {
        switch (error.kind()) {
        case PolisherError::Kind::NotAuthenticated:
        case PolisherError::Kind::Unauthorized:
        case PolisherError::Kind::PermissionDenied:
            throw VoiceAgentError(VoiceAgentError::Kind::CredentialsExpired);
        case PolisherError::Kind::Disabled:
            m_logger.error(QStringLiteral("Unexpected disabled error from processVoiceCommand"));
            throw VoiceAgentError(VoiceAgentError::Kind::RemotePolisherDisabled);
        case PolisherError::Kind::PrivacyModeEnabled:
        case PolisherError::Kind::InvalidResponse:
            throw;
        }
    }
    // Putting the selection back as it was would report a command that did nothing as done.
    if (result.trimmed() == selection.trimmed()) {
        m_logger.error(QStringLiteral("Voice command left the selection unchanged"));
        throw VoiceAgentError(VoiceAgentError::Kind::CommandNotApplied);
    }
    if (result.trimmed().isEmpty())
        throw VoiceAgentError(VoiceAgentError::Kind::SelectionEmpty);
    return result;
}

void VoiceAgentController::recordReplacement(const std::optional<RunningApplication> &application)
{
    m_undoStack.append({application, QDateTime::currentDateTimeUtc()});
    if (m_undoStack.size() > maxUndoSnapshots)
        m_undoStack.removeFirst();
}

#include "moc_VoiceAgentController.cpp"
