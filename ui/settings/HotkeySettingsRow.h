#pragma once

#include "ui/settings/HotkeyToken.h"
#include "ui/settings/HotkeyTooltip.h"

#include "core/HotkeyDescriptor.h"

#include <QWidget>

class EditableHotkeyArea;
class GlobalKeyboard;
class HotkeyCaptureField;
class HotkeyCaptureSlotState;
class HotkeyTooltipState;
class QLabel;
class RecordingViewModel;
class SettingsViewModel;

// A row in which the user sees and records one of the two dictation shortcuts: the push-to-talk
// row (slot voice) or the hands-free row (slot handsFree). The rows of one host share a capture
// slot, so at most one records at a time. An accepted shortcut goes to the settings model, which
// checks, stores and registers it; its refusals show under the field once recording has ended.
class HotkeySettingsRow final : public QWidget
{
    Q_OBJECT

public:
    // Why the last recording gave no shortcut, or that the row records.
    struct Status
    {
        enum class Kind {
            idle,
            listening,
            reserved,
            invalid,
            tooManyKeys,
        };
        Kind kind = Kind::idle;
        HotkeyDescriptor reserved; // of Kind::reserved

        friend bool operator==(const Status &, const Status &) = default;
    };

    // Everything but the row is the host's and outlives it.
    HotkeySettingsRow(HotkeyCaptureSlot slot, SettingsViewModel &model, HotkeyCaptureSlotState &captureSlot,
                      HotkeyTooltipState &tooltips, RecordingViewModel &recording, GlobalKeyboard &keyboard,
                      QWidget *parent = nullptr);

    const Status &status() const { return m_status; }
    bool isRecording() const;
    EditableHotkeyArea &field() const { return *m_field; }
    // The line under the field; empty when there is none.
    QString errorLine() const;
    QString subtitle() const;
    QList<HotkeyToken> tokens() const;

    // What the field's click does: records, unless a dictation is under way.
    void startRecording();
    // What the capture field reports.
    void capture(const HotkeyDescriptor &descriptor);
    void refuse(const Status &status);
    void finishRecording();
    void resetToDefault();
    void disableShortcut();

private:
    HotkeyDescriptor shownShortcut() const;
    bool canDisable() const;
    void change(const HotkeyDescriptor &descriptor);
    void slotChanged();
    void setStatus(const Status &status);
    void refresh();
    void placeCaptureField();

    const HotkeyCaptureSlot m_slot;
    SettingsViewModel &m_model;
    HotkeyCaptureSlotState &m_captureSlot;
    RecordingViewModel &m_recording;
    Status m_status;
    QLabel *m_title;
    QLabel *m_subtitle;
    EditableHotkeyArea *m_field;
    QLabel *m_error;
    HotkeyCaptureField *m_captureField;
};
