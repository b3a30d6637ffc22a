#include "ui/overlays/RecordingStatusView.h"

#include "ui/overlays/DictationCapsuleView.h"
#include "ui/overlays/MeetingCapsuleView.h"
#include "ui/overlays/RecordingStatusPresentation.h"

#include "overlays/RecordingViewModel.h"

#include <QPainter>

RecordingStatusView::RecordingStatusView(RecordingViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_dictation(new DictationCapsuleView(model, this))
    , m_meeting(new MeetingCapsuleView(model, this))
    , m_showsMeeting(model.meetingOverlay().has_value())
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_dictation->setVisible(!m_showsMeeting);
    m_meeting->setVisible(m_showsMeeting);
    connect(&model, &RecordingViewModel::objectWillChange, this, &RecordingStatusView::scheduleRefresh);
    // A change of the meeting overlay, its coming and its going take 0.2 s, eased in and out.
    const CapsuleAnimation animation = CapsuleAnimation::meetingOverlay();
    m_switch.setStartValue(0.0);
    m_switch.setEndValue(1.0);
    m_switch.setDuration(int(animation.duration.count()));
    m_switch.setEasingCurve(animation.easing);
    connect(&m_switch, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_switchProgress = value.toReal();
        update();
    });
    connect(&m_switch, &QVariantAnimation::finished, this, &RecordingStatusView::finishSwitch);
}

void RecordingStatusView::cancelHandsFree()
{
    if (m_model)
        RecordingStatusPresentation::cancelHandsFree(*m_model);
}

QPainterPath RecordingStatusView::capsuleShape() const
{
    return m_dictation->capsuleShape().translated(m_dictation->pos());
}

void RecordingStatusView::scheduleRefresh()
{
    // Announced before the value changes: the view reads the model once the change is made.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &RecordingStatusView::refresh, Qt::QueuedConnection);
}

void RecordingStatusView::refresh()
{
    m_refreshPending = false;
    if (!m_model)
        return;
    const bool toMeeting = m_model->meetingOverlay().has_value();
    const bool switching = toMeeting != m_showsMeeting;
    if (toMeeting)
        m_meeting->refresh(!switching && isVisible());
    else
        m_dictation->refresh(!switching && isVisible());
    if (switching)
        switchCapsule(toMeeting);
}

GlassCapsule *RecordingStatusView::shownCapsule() const
{
    return m_showsMeeting ? static_cast<GlassCapsule *>(m_meeting) : m_dictation;
}

void RecordingStatusView::switchCapsule(bool toMeeting)
{
    GlassCapsule *outgoing = shownCapsule();
    m_showsMeeting = toMeeting;
    GlassCapsule *incoming = shownCapsule();
    m_switch.stop();
    if (!isVisible()) {
        finishSwitch();
        return;
    }
    // Both capsules are drawn from pictures while they cross: the old one shrinks and fades
    // away, the new one grows and fades in.
    for (auto [capsule, picture] : {std::pair{outgoing, &m_outgoing}, std::pair{incoming, &m_incoming}}) {
        capsule->show();
        *picture = capsule->grab();
        capsule->hide();
    }
    m_switchProgress = 0;
    m_switch.start();
    update();
}

void RecordingStatusView::finishSwitch()
{
    m_outgoing = QPixmap();
    m_incoming = QPixmap();
    m_switchProgress = 1;
    m_dictation->setVisible(!m_showsMeeting);
    m_meeting->setVisible(m_showsMeeting);
    update();
}

void RecordingStatusView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The capsule sits at the bottom centre; its glow margin may reach past the view's edges.
    const QSize size = m_dictation->size();
    const QPoint position((width() - size.width()) / 2, height() - size.height() + GlassCapsule::glowMargin);
    m_dictation->move(position);
    m_meeting->move(position);
}

void RecordingStatusView::paintEvent(QPaintEvent *)
{
    if (m_outgoing.isNull() && m_incoming.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawScaled(painter, m_outgoing, 1 - m_switchProgress);
    drawScaled(painter, m_incoming, m_switchProgress);
}

void RecordingStatusView::drawScaled(QPainter &painter, const QPixmap &picture, qreal amount) const
{
    if (picture.isNull() || amount <= 0)
        return;
    const QPointF centre = QRectF(m_dictation->geometry()).center();
    painter.save();
    painter.setOpacity(amount);
    painter.translate(centre);
    painter.scale(amount, amount);
    painter.drawPixmap(QPointF(-m_dictation->width() / 2.0, -m_dictation->height() / 2.0), picture);
    painter.restore();
}

#include "moc_RecordingStatusView.cpp"
