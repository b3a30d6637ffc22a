#include "ui/dashboard/history/HistoryActionMenuButton.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/SymbolImage.h"

#include "dashboard/HistoryPanelState.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

HistoryActionMenuButton::HistoryActionMenuButton(HistoryPanelState &state, QWidget *parent)
    : QAbstractButton(parent)
    , m_state(state)
    , m_hover(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("historyActionMenuButton"));
    setFixedSize(28, 28);
    setFocusPolicy(Qt::NoFocus);
    m_hover->setDuration(120);
    m_hover->setEasingCurve(QEasingCurve::InOutQuad);
    m_hover->setStartValue(0.0);
    m_hover->setEndValue(0.0);
    connect(m_hover, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, &HistoryActionMenuButton::toggleMenu);
}

void HistoryActionMenuButton::toggleMenu()
{
    if (m_state.isHistoryActionMenuPresented()) {
        m_state.setHistoryActionMenuPresented(false);
        return;
    }
    QTimer::singleShot(0, &m_state, [state = QPointer<HistoryPanelState>(&m_state)] {
        if (state)
            state->setHistoryActionMenuPresented(true);
    });
}

void HistoryActionMenuButton::animateHover(bool hovering)
{
    m_hover->stop();
    m_hover->setStartValue(m_hover->currentValue().isValid() ? m_hover->currentValue() : QVariant(0.0));
    m_hover->setEndValue(hovering ? 1.0 : 0.0);
    m_hover->start();
}

void HistoryActionMenuButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    animateHover(true);
}

void HistoryActionMenuButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    animateHover(false);
}

void HistoryActionMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = m_hover->currentValue().toReal();
    if (hover > 0) {
        QColor fill = dashboardpalette::hoverFill();
        fill.setAlphaF(hover);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, fill);
    }
    SymbolImage::paint(painter, QStringLiteral("ellipsis"), QRectF(7, 7, 14, 14), dashboardpalette::contentSecondaryText());
}

#include "moc_HistoryActionMenuButton.cpp"
