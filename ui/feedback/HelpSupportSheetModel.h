#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppFeedbackService;
class FeedbackTelemetryStore;
class NetworkDiagnosticsService;
class TimerSource;
class UrlOpener;
class UsageStore;

// What the help and support sheet holds and does: the feedback being written (cut at 300
// characters), the send with its phases, the error of the last failed send, the success toast,
// and the network diagnostics collected once when the sheet comes into view. A send sends the
// text with the newest history as logs, the diagnostics, the running-copy facts and the buffered
// telemetry; it is not tied to the sheet: closing the sheet stops nothing, and a success empties
// the telemetry buffer and asks to close even when the sheet is gone. Waiting for diagnostics is
// bounded, so a hung collection never holds a send. Main thread only; the services, the timer
// source and the URL opener must outlive every send.
class HelpSupportSheetModel final : public QObject
{
    Q_OBJECT

public:
    enum class SubmitPhase {
        idle,
        collectingDiagnostics,
        submitting,
    };

    static constexpr qsizetype characterLimit = 300;
    static constexpr qsizetype historyLimit = 25;
    static constexpr std::chrono::milliseconds diagnosticsWaitLimit{10'000};
    static constexpr std::chrono::milliseconds closeDelay{400};
    static constexpr std::chrono::milliseconds toastDuration{2'200};
    static inline const QString source = QStringLiteral("settings_help_sheet");
    static inline const QString faqPath = QStringLiteral("/palvorin/#/faq");

    struct Services
    {
        UsageStore &usageStore;
        const AppFeedbackService &feedbackService;
        const NetworkDiagnosticsService &networkDiagnosticsService;
        FeedbackTelemetryStore &feedbackTelemetry;
        TimerSource &timers;
        UrlOpener &urlOpener;
        QUrl webHost; // the product's public web site
    };

    HelpSupportSheetModel(Services services, std::function<void()> onClose, QObject *parent = nullptr);
    ~HelpSupportSheetModel() override;

    const QString &feedbackText() const;
    // Cut to its first 300 characters when longer.
    void setFeedbackText(const QString &text);
    // "12/300", or nothing while the text is empty.
    std::optional<QString> counterText() const;
    bool counterAtLimit() const;

    bool isSendDisabled() const;
    bool isSubmitting() const;
    SubmitPhase submitPhase() const;
    const std::optional<QString> &errorMessage() const;
    bool showToast() const;
    const std::optional<QMap<QString, QString>> &cachedDiagnostics() const;

    // The send button's action; nothing while the text is blank or a send runs.
    void sendFeedback();
    void prefetchDiagnosticsIfNeeded();
    void cancelDiagnosticsPrefetch();
    // Asks the presenter to remove the sheet; at any time, also while a send runs.
    void close();
    // Opens the FAQ page in the browser; the sheet stays.
    void openFAQ();

    // The FAQ page on `webHost`, or an invalid address when it does not make one.
    static QUrl faqURL(const QUrl &webHost);

    // What the sheet holds, shared with a send still running.
    struct State;

Q_SIGNALS:
    void changed();

private:
    const std::shared_ptr<State> m_state;
};
