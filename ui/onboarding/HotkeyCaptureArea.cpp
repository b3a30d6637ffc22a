#include "ui/onboarding/HotkeyCaptureArea.h"

#include "core/Localization.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

using Kind = HotkeyCaptureStatus::Kind;

QFont messageFont()
{
    return viewstyle::systemFont(10);
}

qreal messageHeight()
{
    return QFontMetricsF(messageFont()).height();
}

} // namespace

HotkeyCaptureArea::HotkeyCaptureArea(const HotkeyCaptureStatus &status, const QString &displayText,
                                     const QStringList &displayTokens, std::function<void()> onTap, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
    , m_displayText(displayText)
    , m_displayTokens(displayTokens)
    , m_onTap(std::move(onTap))
    , m_scale(scale)
{
    const qreal messageRow = m_status.messageText() ? messageHeight() + 4 * scale : 0;
    setFixedSize(qRound(420 * scale), qCeil(messageRow + 52 * scale));
    setCursor(Qt::PointingHandCursor);
    if (showsCursor()) {
        // Fades out in 0.6 s and back in over the next 0.6 s, for as long as the field listens.
        m_blink = new QVariantAnimation(this);
        m_blink->setStartValue(1.0);
        m_blink->setEndValue(0.0);
        m_blink->setDuration(600);
        m_blink->setEasingCurve(QEasingCurve::InOutQuad);
        m_blink->setLoopCount(-1);
        connect(m_blink, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_cursorOpacity = value.toReal();
            update();
        });
        connect(m_blink, &QVariantAnimation::currentLoopChanged, this, [this] {
            m_blink->setDirection(m_blink->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                      : QAbstractAnimation::Forward);
        });
        m_blink->start();
    }
}

QRect HotkeyCaptureArea::fieldRect() const
{
    return QRect(0, height() - qRound(52 * m_scale), width(), qRound(52 * m_scale));
}

bool HotkeyCaptureArea::showsCursor() const
{
    return m_status.kind == Kind::listening && !m_displayTokens.isEmpty();
}

void HotkeyCaptureArea::mousePressEvent(QMouseEvent *event)
{
    if (fieldRect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
    event->accept();
}

void HotkeyCaptureArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QString> message = m_status.messageText()) {
        painter.setFont(messageFont());
        painter.setPen(m_status.isError() ? OnboardingPalette::errorText : OnboardingPalette::hintGrey);
        painter.drawText(QRectF(0, 0, width(), messageHeight()), Qt::AlignRight | Qt::AlignVCenter, *message);
    }
    const QRectF field = fieldRect();
    if (m_status.kind == Kind::idle)
        paintSelector(painter, field);
    else
        paintFieldContent(painter, field);
}

void HotkeyCaptureArea::paintSelector(QPainter &painter, const QRectF &field) const
{
    painter.setPen(QPen(OnboardingPalette::outlineBorder, 1));
    painter.drawRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 12 * m_scale, 12 * m_scale);
    painter.setPen(OnboardingPalette::ink);
    painter.setFont(viewstyle::systemFont(14));
    painter.drawText(field, Qt::AlignCenter, m_displayText);
}

void HotkeyCaptureArea::paintFieldContent(QPainter &painter, const QRectF &field) const
{
    const bool isError = m_status.isError();
    const bool showsTokens = m_status.kind == Kind::listening || m_status.kind == Kind::tooManyKeys;
    const QStringList tokens = showsTokens ? m_displayTokens : QStringList();
    painter.setPen(QPen(isError ? OnboardingPalette::errorBorder : OnboardingPalette::outlineBorder, 1));
    painter.drawRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 12 * m_scale, 12 * m_scale);
    const QFont font = viewstyle::systemFont(14);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    if (tokens.isEmpty()) {
        const QString placeholder = isError ? localizedString(QStringLiteral("onboarding_quorvane_hotkey_placeholder"))
                                            : QString();
        painter.setPen(OnboardingPalette::placeholderGrey);
        painter.drawText(field, Qt::AlignCenter, placeholder);
        return;
    }
    const qreal spacing = 4 * m_scale;
    const qreal cursorWidth = 2 * m_scale;
    qreal total = 0;
    for (const QString &token : tokens)
        total += metrics.horizontalAdvance(token) + spacing;
    total += showsCursor() ? cursorWidth : -spacing;
    qreal x = field.center().x() - total / 2;
    painter.setPen(OnboardingPalette::ink);
    for (const QString &token : tokens) {
        const qreal advance = metrics.horizontalAdvance(token);
        painter.drawText(QRectF(x, field.top(), advance, field.height()), Qt::AlignCenter, token);
        x += advance + spacing;
    }
    if (showsCursor()) {
        QColor cursor = OnboardingPalette::ink;
        cursor.setAlphaF(m_cursorOpacity);
        const qreal cursorHeight = 20 * m_scale;
        painter.fillRect(QRectF(x, field.center().y() - cursorHeight / 2, cursorWidth, cursorHeight), cursor);
    }
}

#include "moc_HotkeyCaptureArea.cpp"
