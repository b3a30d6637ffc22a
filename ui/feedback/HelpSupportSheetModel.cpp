#include "ui/feedback/HelpSupportSheetModel.h"

#include "feedback/AppEnvManager.h"
#include "feedback/AppFeedbackService.h"
#include "ui/widgets/TimerSource.h"

#include "async/CancellationToken.h"
#include "async/Error.h"
#include "async/TaskHandle.h"
#include "core/FeedbackTelemetryStore.h"
#include "core/GraphemeText.h"
#include "platform/UrlOpener.h"
#include "services/NetworkDiagnosticsService.h"
#include "usage/FeedbackLogEntry.h"
#include "usage/UsageStore.h"

#include <QPointer>

using Diagnostics = QMap<QString, QString>;

struct HelpSupportSheetModel::State
{
    State(Services services, std::function<void()> onClose, HelpSupportSheetModel *model)
        : services(std::move(services))
        , onClose(std::move(onClose))
        , model(model)
    {
    }

    void notify() const
    {
        if (model)
            Q_EMIT model->changed();
    }

    Services services;
    const std::function<void()> onClose;
    QPointer<HelpSupportSheetModel> model;

    QString feedbackText;
    bool showToast = false;
    bool isSubmitting = false;
    std::optional<QString> errorMessage;
    SubmitPhase submitPhase = SubmitPhase::idle;
    std::optional<Diagnostics> cachedDiagnostics;
    std::optional<async::TaskHandle<>> diagnosticsTask;
    std::unique_ptr<TimerSource::Timer> closeTimer;
    std::unique_ptr<TimerSource::Timer> toastTimer;
};

namespace {

// The report, or none when the collection did not end within the limit or was ended.
QCoro::Task<std::optional<Diagnostics>> collectBounded(const NetworkDiagnosticsService &service, TimerSource &timers,
                                                       async::CancellationToken parent)
{
    async::CancellationSource source(parent);
    const std::unique_ptr<TimerSource::Timer> limit = timers.singleShot(
        HelpSupportSheetModel::diagnosticsWaitLimit, [source]() mutable { source.cancel(async::CancellationReason::TimedOut); });
    try {
        co_return co_await service.collectDiagnostics(source.token());
    } catch (...) {
        co_return std::nullopt;
    }
}

QString trimmed(const QString &text)
{
    return text.trimmed();
}

// Collects, sends and shows the outcome; holds the state until it is done, so that a closed
// sheet's send still ends.
QCoro::Task<void> performSubmission(std::shared_ptr<HelpSupportSheetModel::State> state, QString comment)
{
    using SubmitPhase = HelpSupportSheetModel::SubmitPhase;
    QList<UsageHistoryEntry> entries = state->services.usageStore.history();
    if (entries.size() > HelpSupportSheetModel::historyLimit)
        entries.resize(HelpSupportSheetModel::historyLimit);
    const QList<FeedbackLogEntry> logs = feedbackLogEntries(entries);
    const std::optional<QString> logsText = feedbackLogsText(entries);

    Diagnostics extra;
    if (!state->cachedDiagnostics) {
        state->submitPhase = SubmitPhase::collectingDiagnostics;
        state->notify();
        const std::optional<Diagnostics> report = co_await collectBounded(state->services.networkDiagnosticsService,
                                                                          state->services.timers, async::CancellationToken());
        if (report) {
            state->cachedDiagnostics = report;
            extra = *report;
        }
    } else {
        extra = *state->cachedDiagnostics;
    }
    state->submitPhase = SubmitPhase::submitting;
    state->notify();

    extra.insert(QStringLiteral("component"), HelpSupportSheetModel::source);
    extra.insert(AppEnvManager::instanceDiagnosticsFields(AppEnvManager::currentInstanceDiagnostics()));
    const FeedbackTelemetryStore::Export telemetry = state->services.feedbackTelemetry.exportJSON(false, 60, 12'000);
    if (telemetry.json) {
        extra.insert(QStringLiteral("telemetry_events"), *telemetry.json);
        extra.insert(QStringLiteral("telemetry_count"), QString::number(telemetry.count));
    }

    std::optional<QString> failure;
    try {
        co_await state->services.feedbackService.submitFeedback(comment, 5, logsText, logs, std::nullopt, extra,
                                                                HelpSupportSheetModel::source);
    } catch (...) {
        failure = async::describeError(std::current_exception());
    }
    state->isSubmitting = false;
    state->submitPhase = SubmitPhase::idle;
    if (failure) {
        state->errorMessage = failure;
        state->notify();
        co_return;
    }
    state->services.feedbackTelemetry.clear();
    state->feedbackText.clear();
    state->showToast = true;
    state->notify();
    const std::weak_ptr<HelpSupportSheetModel::State> weak = state;
    state->closeTimer = state->services.timers.singleShot(HelpSupportSheetModel::closeDelay, [weak] {
        if (const auto alive = weak.lock(); alive && alive->onClose)
            alive->onClose();
    });
    state->toastTimer = state->services.timers.singleShot(HelpSupportSheetModel::toastDuration, [weak] {
        if (const auto alive = weak.lock()) {
            alive->showToast = false;
            alive->notify();
        }
    });
}

} // namespace

HelpSupportSheetModel::HelpSupportSheetModel(Services services, std::function<void()> onClose, QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>(std::move(services), std::move(onClose), this))
{
}

HelpSupportSheetModel::~HelpSupportSheetModel() = default;

const QString &HelpSupportSheetModel::feedbackText() const
{
    return m_state->feedbackText;
}

void HelpSupportSheetModel::setFeedbackText(const QString &text)
{
    const QString cut = GraphemeText::count(text) > characterLimit ? GraphemeText::prefix(text, characterLimit) : text;
    if (cut == m_state->feedbackText)
        return;
    m_state->feedbackText = cut;
    m_state->notify();
}

std::optional<QString> HelpSupportSheetModel::counterText() const
{
    if (m_state->feedbackText.isEmpty())
        return std::nullopt;
    const qsizetype count = std::min(GraphemeText::count(m_state->feedbackText), characterLimit);
    return QStringLiteral("%1/%2").arg(count).arg(characterLimit);
}

bool HelpSupportSheetModel::counterAtLimit() const
{
    return GraphemeText::count(m_state->feedbackText) >= characterLimit;
}

bool HelpSupportSheetModel::isSendDisabled() const
{
    return trimmed(m_state->feedbackText).isEmpty() || m_state->isSubmitting;
}

bool HelpSupportSheetModel::isSubmitting() const
{
    return m_state->isSubmitting;
}

HelpSupportSheetModel::SubmitPhase HelpSupportSheetModel::submitPhase() const
{
    return m_state->submitPhase;
}

const std::optional<QString> &HelpSupportSheetModel::errorMessage() const
{
    return m_state->errorMessage;
}

bool HelpSupportSheetModel::showToast() const
{
    return m_state->showToast;
}

const std::optional<Diagnostics> &HelpSupportSheetModel::cachedDiagnostics() const
{
    return m_state->cachedDiagnostics;
}

void HelpSupportSheetModel::sendFeedback()
{
    if (isSendDisabled())
        return;
    const QString comment = trimmed(m_state->feedbackText);
    m_state->isSubmitting = true;
    m_state->errorMessage.reset();
    m_state->notify();
    // Runs to its end by itself; nothing cancels it, closing the sheet included.
    performSubmission(m_state, comment);
}

void HelpSupportSheetModel::prefetchDiagnosticsIfNeeded()
{
    if (m_state->cachedDiagnostics || m_state->diagnosticsTask)
        return;
    const std::weak_ptr<State> weak = m_state;
    m_state->diagnosticsTask.emplace([weak](async::CancellationToken token) -> QCoro::Task<void> {
        const NetworkDiagnosticsService *service = nullptr;
        TimerSource *timers = nullptr;
        if (const std::shared_ptr<State> state = weak.lock()) {
            service = &state->services.networkDiagnosticsService;
            timers = &state->services.timers;
        } else {
            co_return;
        }
        const std::optional<Diagnostics> report = co_await collectBounded(*service, *timers, token);
        const std::shared_ptr<State> state = weak.lock();
        if (state && report && !token.isCancelled()) {
            state->cachedDiagnostics = report;
            state->notify();
        }
    });
}

void HelpSupportSheetModel::cancelDiagnosticsPrefetch()
{
    if (m_state->diagnosticsTask)
        m_state->diagnosticsTask->cancel();
    m_state->diagnosticsTask.reset();
}

void HelpSupportSheetModel::close()
{
    if (m_state->onClose)
        m_state->onClose();
}

void HelpSupportSheetModel::openFAQ()
{
    const QUrl url = faqURL(m_state->services.webHost);
    if (url.isValid())
        m_state->services.urlOpener.open(url);
}

QUrl HelpSupportSheetModel::faqURL(const QUrl &webHost)
{
    if (webHost.host().isEmpty())
        return QUrl();
    return QUrl(webHost.toString(QUrl::StripTrailingSlash) + faqPath, QUrl::StrictMode);
}

#include "moc_HelpSupportSheetModel.cpp"
