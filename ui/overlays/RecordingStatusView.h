#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class DictationCapsuleView;
class GlassCapsule;
class MeetingCapsuleView;
class RecordingViewModel;

// The content of the floating capsule panel: the dictation capsule, or the meeting overlay while
// the model has one, at the bottom centre of the view. It redraws after every published change
// of the model (once per turn of the event loop, however many changes came together).
class RecordingStatusView : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingStatusView(RecordingViewModel &model, QWidget *parent = nullptr);

    // Runs the model's hands-free cancel handler, if it has one.
    void cancelHandsFree();

    // The outline of the capsule in the view's coordinates: the card a panel without
    // translucency cuts itself to.
    QPainterPath capsuleShape() const;

    DictationCapsuleView *dictationCapsule() const { return m_dictation; }
    MeetingCapsuleView *meetingCapsule() const { return m_meeting; }
    // Whether the view shows (or is moving over to) the meeting overlay.
    bool showsMeetingOverlay() const { return m_showsMeeting; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void switchCapsule(bool toMeeting);
    void finishSwitch();
    GlassCapsule *shownCapsule() const;
    void drawScaled(QPainter &painter, const QPixmap &picture, qreal amount) const;

    QPointer<RecordingViewModel> m_model;
    DictationCapsuleView *m_dictation;
    MeetingCapsuleView *m_meeting;
    bool m_showsMeeting = false;
    bool m_refreshPending = false;
    // The two capsules' pictures while one gives way to the other (fading and scaling).
    QPixmap m_outgoing;
    QPixmap m_incoming;
    qreal m_switchProgress = 1;
    QVariantAnimation m_switch;
};
