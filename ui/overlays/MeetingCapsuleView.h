#pragma once

#include "ui/overlays/GlassCapsule.h"

#include "overlays/MeetingOverlayState.h"

#include <QList>
#include <QPointer>

#include <optional>

class CapsuleIndicator;
class CapsuleTextLine;
class CircleButton;
class QAbstractButton;
class QBoxLayout;
class RecordingViewModel;

// The capsule of a meeting transcription, tinted by the meeting's phase: while the meeting runs
// or after it ended, a dot, one line about the meeting and the stop button; once it is completed,
// only the round buttons of the handlers the model has (summary, notes, transcript, assistant).
class MeetingCapsuleView : public GlassCapsule
{
    Q_OBJECT

public:
    explicit MeetingCapsuleView(RecordingViewModel &model, QWidget *parent = nullptr);

    // Shows the model's meeting overlay as it is now (nothing changes while there is none), with
    // its buttons built from the handlers set now. With `animate`, colours and text move over
    // to the new state.
    void refresh(bool animate);

    CapsuleTextLine *phaseLine() const { return m_text; }
    // The stop button; shown only while the meeting can be stopped.
    CircleButton *stopButton() const { return m_stopButton; }
    // The buttons of a completed meeting, in their order.
    const QList<QAbstractButton *> &actionButtons() const { return m_actionButtons; }

private:
    void rebuildActions();

    QPointer<RecordingViewModel> m_model;
    QWidget *m_statusRow;
    QWidget *m_actionRow;
    QBoxLayout *m_actionLayout;
    CapsuleIndicator *m_dot;
    CapsuleTextLine *m_text;
    CircleButton *m_stopButton;
    QList<QAbstractButton *> m_actionButtons;
    std::optional<MeetingOverlayState> m_shown;
};
