#pragma once

#include "dashboard/DelayedCalls.h"
#include "dashboard/OneShotResult.h"

#include "feedback/ResultFeedbackManager.h"
#include "usage/ResultFeedbackContext.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class DashboardToasts;

// Rating one transcription from the history: opens the feedback sheet for a record that has
// feedback data, gathers the network diagnostics while the sheet is open (for at most
// diagnosticsWaitLimit), and hands the comment with the diagnostics to the feedback manager.
// Sent or queued feedback closes the sheet with a toast; a refusal or a failure keeps the sheet
// and what was typed, with the reason under it. The sheet can be closed at any time; a
// submission still running then reports its outcome as a toast. Main thread only.
class ResultFeedbackFlow : public QObject
{
    Q_OBJECT

public:
    using Diagnostics = QMap<QString, QString>;
    using Outcome = ResultFeedbackManager::SubmitOutcome;

    struct Services
    {
        std::function<std::optional<ResultFeedbackContext>(const QUuid &historyID)> resultFeedbackContext;
        std::function<QCoro::Task<Diagnostics>()> collectDiagnostics;
        std::function<QCoro::Task<Outcome>(ResultFeedbackContext context, QString comment, std::optional<QString> ideal,
                                           std::optional<Diagnostics> diagnostics)>
            submit;
    };

    static constexpr qsizetype commentLimit = 300;
    static constexpr qsizetype idealTextLimit = 5000;
    static constexpr std::chrono::milliseconds diagnosticsWaitLimit{20000};

    ResultFeedbackFlow(Services services, DashboardToasts &toasts, DelayedCalls &delays, QObject *parent = nullptr);

    // Whether a record has the data feedback needs; the history offers feedback only then.
    bool canOfferFeedback(const QUuid &historyID) const;

    const std::optional<ResultFeedbackContext> &activeContext() const { return m_activeContext; }
    bool isPresenting() const { return m_isPresenting; }
    const QString &feedbackText() const { return m_feedbackText; }
    const QString &idealText() const { return m_idealText; }
    bool isIdealExpanded() const { return m_isIdealExpanded; }
    bool didUseIdealEditor() const { return m_didUseIdealEditor; }
    bool didEditIdealText() const { return m_didEditIdealText; }
    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<QString> &error() const { return m_error; }
    bool isWaitingForDiagnostics() const { return m_diagnostics && !m_diagnostics->hasValue(); }

    // The sheet's bindings.
    void setFeedbackText(const QString &text);
    void setIdealText(const QString &text);
    void setDidEditIdealText(bool edited);

    void presentResultFeedback(const QUuid &historyID);
    void toggleIdealEditor();
    void dismissResultFeedback();
    void submitResultFeedback();

Q_SIGNALS:
    void changed();

private:
    using Self = QPointer<ResultFeedbackFlow>;

    void startDiagnostics();
    static QCoro::Task<void> collect(QCoro::Task<Diagnostics> collection, OneShotResult<Diagnostics> result);
    static QCoro::Task<void> send(Self self, QPointer<DashboardToasts> toasts, quint64 showing, ResultFeedbackContext context,
                                  QString comment, std::optional<QString> ideal,
                                  std::optional<OneShotResult<Diagnostics>> diagnostics);
    void finishSubmission(quint64 showing, const Outcome &outcome, DashboardToasts *toasts);
    template<typename T>
    void set(T &field, T value);

    const Services m_services;
    DashboardToasts &m_toasts;
    DelayedCalls &m_delays;

    std::optional<ResultFeedbackContext> m_activeContext;
    bool m_isPresenting = false;
    QString m_feedbackText;
    QString m_idealText;
    bool m_isIdealExpanded = false;
    bool m_didUseIdealEditor = false;
    bool m_didEditIdealText = false;
    bool m_isSubmitting = false;
    std::optional<QString> m_error;
    std::optional<OneShotResult<Diagnostics>> m_diagnostics;
    // Counts the sheet's openings, so that a late outcome knows whether its sheet is still up.
    quint64 m_showing = 0;
};
