#include "ui/settings/SettingsSwitch.h"

#include "ui/settings/SettingsPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>
#include <QPainterPath>

SettingsSwitch::SettingsSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(trackSize);
    setCursor(Qt::PointingHandCursor);
    m_slide.setDuration(180);
    m_slide.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

void SettingsSwitch::nextCheckState()
{
    // Only a click animates.
    m_slide.stop();
    m_slide.setStartValue(m_position);
    m_slide.setEndValue(isChecked() ? 0.0 : 1.0);
    QAbstractButton::nextCheckState();
    m_slide.start();
}

void SettingsSwitch::checkStateSet()
{
    if (m_slide.state() == QAbstractAnimation::Running && m_slide.endValue().toReal() == (isChecked() ? 1.0 : 0.0))
        return;
    m_slide.stop();
    m_position = isChecked() ? 1 : 0;
    update();
}

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF(0, 0), QSizeF(trackSize));
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(viewstyle::blend(settingspalette::switchOff, settingspalette::switchOn, m_position));
    painter.drawRoundedRect(track, radius, radius);

    const qreal travel = track.width() - knobSize - 2 * horizontalPadding;
    const QRectF knob(horizontalPadding + travel * m_position, (track.height() - knobSize) / 2, knobSize, knobSize);
    painter.setBrush(QColor(0, 0, 0, 31)); // shadow: black 12 %, one point down
    painter.drawEllipse(knob.translated(0, 1).adjusted(-0.75, -0.75, 0.75, 0.75));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, int(255 * (0.08 - 0.04 * m_position))), 0.5));
    painter.drawRoundedRect(track.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
}

#include "moc_SettingsSwitch.cpp"
