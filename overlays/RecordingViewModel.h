#pragma once

#include "overlays/MeetingOverlayState.h"
#include "overlays/PersonaDisplay.h"
#include "overlays/RecordingPreviewSegment.h"
#include "overlays/RecordingStatus.h"
#include "overlays/RecordingStatusPill.h"

#include <QObject>

#include <functional>
#include <optional>

// The whole state of the recording capsule. The dictation writes it, the capsule views and the
// floating panel observe it. One instance lives for the whole program; main thread only.
//
// Every published property announces a change with objectWillChange() before the value changes
// and with its own xChanged(value) after it; writing the value it already has announces nothing.
// The handlers are not published: they are read when a button is pressed or the capsule is drawn.
class RecordingViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RecordingStatus status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(QString previewText READ previewText WRITE setPreviewText NOTIFY previewTextChanged)
    Q_PROPERTY(QList<RecordingPreviewSegment> previewSegments READ previewSegments WRITE setPreviewSegments NOTIFY
                   previewSegmentsChanged)
    Q_PROPERTY(QString streamingText READ streamingText WRITE setStreamingText NOTIFY streamingTextChanged)
    Q_PROPERTY(float meterLevel READ meterLevel WRITE setMeterLevel NOTIFY meterLevelChanged)
    Q_PROPERTY(bool privacyModeEnabled READ privacyModeEnabled WRITE setPrivacyModeEnabled NOTIFY privacyModeEnabledChanged)
    Q_PROPERTY(QList<RecordingStatusPill> pills READ pills WRITE setPills NOTIFY pillsChanged)
    Q_PROPERTY(QString hintText READ hintText WRITE setHintText NOTIFY hintTextChanged)
    Q_PROPERTY(QString hotkeyDisplay READ hotkeyDisplay WRITE setHotkeyDisplay NOTIFY hotkeyDisplayChanged)
    Q_PROPERTY(double polishingProgress READ polishingProgress WRITE setPolishingProgress NOTIFY polishingProgressChanged)
    Q_PROPERTY(bool isStreamingEnabled READ isStreamingEnabled WRITE setStreamingEnabled NOTIFY isStreamingEnabledChanged)
    Q_PROPERTY(std::optional<MeetingOverlayState> meetingOverlay READ meetingOverlay WRITE setMeetingOverlay NOTIFY
                   meetingOverlayChanged)
    Q_PROPERTY(std::optional<QString> activeRequestID READ activeRequestID WRITE setActiveRequestID NOTIFY activeRequestIDChanged)
    Q_PROPERTY(std::optional<PersonaDisplay> activePersona READ activePersona WRITE setActivePersona NOTIFY activePersonaChanged)
    Q_PROPERTY(bool handsFreeActive READ handsFreeActive NOTIFY handsFreeActiveChanged)
    Q_PROPERTY(std::optional<QString> toastText READ toastText WRITE setToastText NOTIFY toastTextChanged)

public:
    using Handler = std::function<void()>;

    // The idle hint is looked up once, in the language current now.
    explicit RecordingViewModel(QObject *parent = nullptr);

    const RecordingStatus &status() const { return m_status; }
    void setStatus(const RecordingStatus &status);
    const QString &previewText() const { return m_previewText; }
    void setPreviewText(const QString &text);
    const QList<RecordingPreviewSegment> &previewSegments() const { return m_previewSegments; }
    void setPreviewSegments(const QList<RecordingPreviewSegment> &segments);
    const QString &streamingText() const { return m_streamingText; }
    void setStreamingText(const QString &text);
    // The input level of the capture; the capsule does not draw it.
    float meterLevel() const { return m_meterLevel; }
    void setMeterLevel(float level);
    bool privacyModeEnabled() const { return m_privacyModeEnabled; }
    void setPrivacyModeEnabled(bool enabled);
    const QList<RecordingStatusPill> &pills() const { return m_pills; }
    void setPills(const QList<RecordingStatusPill> &pills);
    const QString &hintText() const { return m_hintText; }
    void setHintText(const QString &text);
    // How the push-to-talk shortcut is written in the idle prompt.
    const QString &hotkeyDisplay() const { return m_hotkeyDisplay; }
    void setHotkeyDisplay(const QString &text);
    double polishingProgress() const { return m_polishingProgress; }
    void setPolishingProgress(double progress);
    // Whether the dictation opens a streaming preview; mirrors the settings.
    bool isStreamingEnabled() const { return m_isStreamingEnabled; }
    void setStreamingEnabled(bool enabled);
    // While present, the capsule shows the meeting overlay instead of the dictation.
    const std::optional<MeetingOverlayState> &meetingOverlay() const { return m_meetingOverlay; }
    void setMeetingOverlay(const std::optional<MeetingOverlayState> &overlay);
    const std::optional<QString> &activeRequestID() const { return m_activeRequestID; }
    void setActiveRequestID(const std::optional<QString> &requestID);
    const std::optional<PersonaDisplay> &activePersona() const { return m_activePersona; }
    void setActivePersona(const std::optional<PersonaDisplay> &persona);
    bool handsFreeActive() const { return m_handsFreeActive; }
    const std::optional<QString> &toastText() const { return m_toastText; }
    void setToastText(const std::optional<QString> &text);

    Handler meetingStopHandler;
    Handler meetingOpenSummaryHandler;
    Handler meetingOpenNotesHandler;
    Handler meetingOpenTranscriptHandler;
    Handler meetingChatHandler;
    const Handler &handsFreeCancelHandler() const { return m_handsFreeCancelHandler; }
    Handler toastDismissHandler;

    // Clears the state of the last dictation before the next one. Keeps the meeting overlay, the
    // settings mirrors, the hint, the hotkey text, the active persona and the toast's dismiss
    // handler.
    void reset();
    // Stores the cancel handler (also an empty one) and publishes the flag. When the flag already
    // has the value, the views are still told to redraw (a bare objectWillChange()).
    void setHandsFreeActive(bool active, Handler cancelHandler);
    // Applies `change` to a copy of the meeting overlay and writes it back, as one change; does
    // nothing while no overlay is shown.
    void updateMeetingOverlay(const std::function<void(MeetingOverlayState &)> &change);
    // Notes on a live meeting overlay that the meeting window is not in front.
    void noteMeetingWindowNotForeground();

Q_SIGNALS:
    void objectWillChange();
    void statusChanged(const RecordingStatus &status);
    void previewTextChanged(const QString &text);
    void previewSegmentsChanged(const QList<RecordingPreviewSegment> &segments);
    void streamingTextChanged(const QString &text);
    void meterLevelChanged(float level);
    void privacyModeEnabledChanged(bool enabled);
    void pillsChanged(const QList<RecordingStatusPill> &pills);
    void hintTextChanged(const QString &text);
    void hotkeyDisplayChanged(const QString &text);
    void polishingProgressChanged(double progress);
    void isStreamingEnabledChanged(bool enabled);
    void meetingOverlayChanged(const std::optional<MeetingOverlayState> &overlay);
    void activeRequestIDChanged(const std::optional<QString> &requestID);
    void activePersonaChanged(const std::optional<PersonaDisplay> &persona);
    void handsFreeActiveChanged(bool active);
    void toastTextChanged(const std::optional<QString> &text);

private:
    // Writes `value` into `field` when it differs, announcing the change around the write.
    template<typename T, typename Signal>
    void publish(T &field, const T &value, Signal changed);

    RecordingStatus m_status;
    QString m_previewText;
    QList<RecordingPreviewSegment> m_previewSegments;
    QString m_streamingText;
    float m_meterLevel = 0;
    bool m_privacyModeEnabled = false;
    QList<RecordingStatusPill> m_pills;
    QString m_hintText;
    QString m_hotkeyDisplay;
    double m_polishingProgress = 0;
    bool m_isStreamingEnabled = true;
    std::optional<MeetingOverlayState> m_meetingOverlay;
    std::optional<QString> m_activeRequestID;
    std::optional<PersonaDisplay> m_activePersona;
    bool m_handsFreeActive = false;
    std::optional<QString> m_toastText;
    Handler m_handsFreeCancelHandler;
};
