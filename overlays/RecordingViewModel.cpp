#include "overlays/RecordingViewModel.h"

#include "core/HotkeyDescriptor.h"
#include "core/Localization.h"

RecordingViewModel::RecordingViewModel(QObject *parent)
    : QObject(parent)
    , m_hintText(localizedString(QStringLiteral("recording_status_hold_fn_to_speak_release_to")))
    // The Fn role is played by Right Ctrl here, and the prompt names the key the user presses.
    , m_hotkeyDisplay(HotkeyDescriptor::fnKey().displayString())
{
}

template<typename T, typename Signal>
void RecordingViewModel::publish(T &field, const T &value, Signal changed)
{
    if (field == value)
        return;
    Q_EMIT objectWillChange();
    field = value;
    Q_EMIT(this->*changed)(field);
}

void RecordingViewModel::setStatus(const RecordingStatus &status)
{
    publish(m_status, status, &RecordingViewModel::statusChanged);
}

void RecordingViewModel::setPreviewText(const QString &text)
{
    publish(m_previewText, text, &RecordingViewModel::previewTextChanged);
}

void RecordingViewModel::setPreviewSegments(const QList<RecordingPreviewSegment> &segments)
{
    publish(m_previewSegments, segments, &RecordingViewModel::previewSegmentsChanged);
}

void RecordingViewModel::setStreamingText(const QString &text)
{
    publish(m_streamingText, text, &RecordingViewModel::streamingTextChanged);
}

void RecordingViewModel::setMeterLevel(float level)
{
    publish(m_meterLevel, level, &RecordingViewModel::meterLevelChanged);
}

void RecordingViewModel::setPrivacyModeEnabled(bool enabled)
{
    publish(m_privacyModeEnabled, enabled, &RecordingViewModel::privacyModeEnabledChanged);
}

void RecordingViewModel::setPills(const QList<RecordingStatusPill> &pills)
{
    publish(m_pills, pills, &RecordingViewModel::pillsChanged);
}

void RecordingViewModel::setHintText(const QString &text)
{
    publish(m_hintText, text, &RecordingViewModel::hintTextChanged);
}

void RecordingViewModel::setHotkeyDisplay(const QString &text)
{
    publish(m_hotkeyDisplay, text, &RecordingViewModel::hotkeyDisplayChanged);
}

void RecordingViewModel::setPolishingProgress(double progress)
{
    publish(m_polishingProgress, progress, &RecordingViewModel::polishingProgressChanged);
}

void RecordingViewModel::setStreamingEnabled(bool enabled)
{
    publish(m_isStreamingEnabled, enabled, &RecordingViewModel::isStreamingEnabledChanged);
}

void RecordingViewModel::setMeetingOverlay(const std::optional<MeetingOverlayState> &overlay)
{
    publish(m_meetingOverlay, overlay, &RecordingViewModel::meetingOverlayChanged);
}

void RecordingViewModel::setActiveRequestID(const std::optional<QString> &requestID)
{
    publish(m_activeRequestID, requestID, &RecordingViewModel::activeRequestIDChanged);
}

void RecordingViewModel::setActivePersona(const std::optional<PersonaDisplay> &persona)
{
    publish(m_activePersona, persona, &RecordingViewModel::activePersonaChanged);
}

void RecordingViewModel::setToastText(const std::optional<QString> &text)
{
    publish(m_toastText, text, &RecordingViewModel::toastTextChanged);
}

void RecordingViewModel::reset()
{
    setStatus(RecordingStatus::idle());
    setPreviewText(QString());
    setPreviewSegments({});
    setStreamingText(QString());
    setMeterLevel(0);
    setPolishingProgress(0);
    setPills({});
    meetingStopHandler = nullptr;
    meetingOpenSummaryHandler = nullptr;
    meetingOpenNotesHandler = nullptr;
    meetingOpenTranscriptHandler = nullptr;
    meetingChatHandler = nullptr;
    setActiveRequestID(std::nullopt);
    publish(m_handsFreeActive, false, &RecordingViewModel::handsFreeActiveChanged);
    m_handsFreeCancelHandler = nullptr;
    setToastText(std::nullopt);
}

void RecordingViewModel::setHandsFreeActive(bool active, Handler cancelHandler)
{
    m_handsFreeCancelHandler = std::move(cancelHandler);
    if (m_handsFreeActive == active) {
        Q_EMIT objectWillChange();
        return;
    }
    publish(m_handsFreeActive, active, &RecordingViewModel::handsFreeActiveChanged);
}

void RecordingViewModel::updateMeetingOverlay(const std::function<void(MeetingOverlayState &)> &change)
{
    if (!m_meetingOverlay)
        return;
    MeetingOverlayState copy = *m_meetingOverlay;
    change(copy);
    setMeetingOverlay(copy);
}

void RecordingViewModel::noteMeetingWindowNotForeground()
{
    updateMeetingOverlay([](MeetingOverlayState &overlay) {
        if (overlay.isLive())
            overlay.detailText = localizedString(QStringLiteral("app_meeting_window_not_foreground_still_listening"));
    });
}

#include "moc_RecordingViewModel.cpp"
