#include "dashboard/ResultFeedbackFlow.h"

#include "dashboard/DashboardToasts.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"

#include <QDebug>

ResultFeedbackFlow::ResultFeedbackFlow(Services services, DashboardToasts &toasts, DelayedCalls &delays, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_toasts(toasts)
    , m_delays(delays)
{
}

template<typename T>
void ResultFeedbackFlow::set(T &field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT changed();
}

bool ResultFeedbackFlow::canOfferFeedback(const QUuid &historyID) const
{
    return m_services.resultFeedbackContext(historyID).has_value();
}

void ResultFeedbackFlow::setFeedbackText(const QString &text)
{
    set(m_feedbackText, text);
}

void ResultFeedbackFlow::setIdealText(const QString &text)
{
    set(m_idealText, text);
}

void ResultFeedbackFlow::setDidEditIdealText(bool edited)
{
    set(m_didEditIdealText, edited);
}

void ResultFeedbackFlow::presentResultFeedback(const QUuid &historyID)
{
    std::optional<ResultFeedbackContext> context = m_services.resultFeedbackContext(historyID);
    if (!context) {
        m_toasts.showHomeToast(localizedString(QStringLiteral("roda_dashboard_result_feedback_missing_context")));
        return;
    }
    if (m_isPresenting && m_activeContext && m_activeContext->historyID == context->historyID)
        return;
    ++m_showing;
    m_activeContext = std::move(context);
    m_feedbackText.clear();
    m_idealText.clear();
    m_isIdealExpanded = false;
    m_didUseIdealEditor = false;
    m_didEditIdealText = false;
    m_error.reset();
    m_isSubmitting = false;
    startDiagnostics();
    m_isPresenting = true;
    Q_EMIT changed();
}

void ResultFeedbackFlow::toggleIdealEditor()
{
    if (!m_activeContext)
        return;
    if (!m_didUseIdealEditor) {
        // Filled with the transcript on the first opening only; later openings keep the edits.
        m_idealText = m_activeContext->transcriptText;
        m_didUseIdealEditor = true;
        m_didEditIdealText = false;
    }
    m_isIdealExpanded = !m_isIdealExpanded;
    Q_EMIT changed();
}

void ResultFeedbackFlow::dismissResultFeedback()
{
    // A send keeps the sheet open until its outcome is known, whoever asks: its close button and
    // its backdrop alike.
    if (m_isSubmitting)
        return;
    ++m_showing;
    m_isPresenting = false;
    m_activeContext.reset();
    m_error.reset();
    m_feedbackText.clear();
    m_idealText.clear();
    m_isIdealExpanded = false;
    m_didUseIdealEditor = false;
    m_didEditIdealText = false;
    m_isSubmitting = false;
    m_diagnostics.reset();
    Q_EMIT changed();
}

void ResultFeedbackFlow::submitResultFeedback()
{
    if (m_isSubmitting || !m_activeContext)
        return;
    const QString comment = m_feedbackText.trimmed();
    if (comment.isEmpty() || GraphemeText::count(comment) > commentLimit)
        return;
    if (m_didEditIdealText && GraphemeText::count(m_idealText) > idealTextLimit)
        return;
    // A pre-filled ideal text that was left as it is says nothing.
    std::optional<QString> ideal;
    if (m_didUseIdealEditor && m_idealText != m_activeContext->transcriptText)
        ideal = m_idealText;
    m_isSubmitting = true;
    m_error.reset();
    Q_EMIT changed();
    send(Self(this), QPointer<DashboardToasts>(&m_toasts), m_showing, *m_activeContext, comment, ideal, m_diagnostics);
}

void ResultFeedbackFlow::startDiagnostics()
{
    OneShotResult<Diagnostics> result;
    m_diagnostics = result;
    // The service gives no time-out of its own: past the limit the submission goes on with a
    // note in place of the report, rather than waiting for the report or collecting it again.
    m_delays.after(diagnosticsWaitLimit, this, [result]() mutable {
        result.set({{QStringLiteral("network_diagnostics"), QStringLiteral("timed out")}});
    });
    collect(m_services.collectDiagnostics(), result);
}

QCoro::Task<void> ResultFeedbackFlow::collect(QCoro::Task<Diagnostics> collection, OneShotResult<Diagnostics> result)
{
    Diagnostics diagnostics;
    try {
        diagnostics = co_await std::move(collection);
    } catch (const std::exception &error) {
        qWarning("Network diagnostics for result feedback failed: %s", error.what());
    }
    result.set(std::move(diagnostics));
}

QCoro::Task<void> ResultFeedbackFlow::send(Self self, QPointer<DashboardToasts> toasts, quint64 showing,
                                           ResultFeedbackContext context, QString comment, std::optional<QString> ideal,
                                           std::optional<OneShotResult<Diagnostics>> diagnostics)
{
    std::optional<Diagnostics> prefetched;
    if (diagnostics)
        prefetched = co_await *diagnostics;
    if (!self)
        co_return;
    QCoro::Task<Outcome> submission = self->m_services.submit(context, comment, ideal, prefetched);
    const Outcome outcome = co_await std::move(submission);
    if (self)
        self->finishSubmission(showing, outcome, toasts.data());
}

void ResultFeedbackFlow::finishSubmission(quint64 showing, const Outcome &outcome, DashboardToasts *toasts)
{
    const bool sheetStillOpen = showing == m_showing;
    if (sheetStillOpen)
        set(m_isSubmitting, false);
    std::optional<QString> toast;
    std::optional<QString> error;
    switch (outcome.kind) {
    case Outcome::Kind::Submitted:
        toast = localizedString(QStringLiteral("roda_dashboard_result_feedback_success_toast"));
        break;
    case Outcome::Kind::Queued:
        toast = localizedString(QStringLiteral("roda_dashboard_result_feedback_cached_toast"));
        break;
    case Outcome::Kind::RequiresLogin:
        error = localizedString(QStringLiteral("roda_dashboard_result_feedback_requires_login"));
        break;
    case Outcome::Kind::Failed:
        error = outcome.message;
        break;
    }
    if (toast) {
        if (sheetStillOpen)
            dismissResultFeedback();
        if (toasts)
            toasts->showHomeToast(*toast);
        return;
    }
    // Nothing was kept: the sheet keeps what was typed and says why; a sheet closed meanwhile
    // hears it as a toast.
    if (sheetStillOpen)
        set(m_error, error);
    else if (toasts)
        toasts->showRetryToast(*error);
}

#include "moc_ResultFeedbackFlow.cpp"
