#include "ui/dashboard/feedback/IdealResultTooltip.h"

#include "ui/dashboard/WrappedText.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetColors.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr qreal tooltipTextWidth = 256;
constexpr qreal tooltipHorizontalPadding = 22;
constexpr qreal tooltipVerticalPadding = 18;
constexpr qreal tooltipCornerRadius = 20;
constexpr qreal tooltipLineSpacing = 4;

QFont tooltipFont()
{
    return viewstyle::systemFont(14);
}

} // namespace

QPainterPath idealResultTooltipArrow(const QRectF &rect)
{
    QPainterPath path;
    path.moveTo(rect.center().x(), rect.bottom());
    path.lineTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.closeSubpath();
    return path;
}

IdealResultTooltip::IdealResultTooltip(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
    m_fade->setDuration(fadeDurationMs);
    m_fade->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &opacity) {
        m_opacity = opacity.toReal();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_opacity == 0)
            deleteLater();
    });
}

void IdealResultTooltip::fadeIn()
{
    show();
    raise();
    fadeTo(1);
}

void IdealResultTooltip::fadeOut()
{
    fadeTo(0);
}

void IdealResultTooltip::fadeTo(qreal opacity)
{
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

QSize IdealResultTooltip::sizeHint() const
{
    const qreal text = wrappedTextHeight(m_text, tooltipFont(), tooltipTextWidth, 0, tooltipLineSpacing);
    return QSize(width, int(std::ceil(text + 2 * tooltipVerticalPadding)) + arrowHeight);
}

QRectF IdealResultTooltip::bubbleRect() const
{
    const qreal bubbleWidth = tooltipTextWidth + 2 * tooltipHorizontalPadding;
    return QRectF((width - bubbleWidth) / 2, 0, bubbleWidth, height() - arrowHeight);
}

void IdealResultTooltip::placeAbove(const QRect &anchor)
{
    resize(sizeHint());
    move(anchor.center().x() + 1 - width / 2, anchor.top() - gapAboveAnchor - height());
}

void IdealResultTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF bubble = bubbleRect();
    QPainterPath shape;
    shape.addRoundedRect(bubble, tooltipCornerRadius, tooltipCornerRadius);
    shape.addPath(
        idealResultTooltipArrow(QRectF((width - arrowWidth) / 2.0, bubble.bottom() - 0.5, arrowWidth, arrowHeight + 0.5)));
    painter.fillPath(shape.simplified(), resultfeedbacksheetcolors::tooltipFill());
    drawWrappedText(
        painter, m_text, tooltipFont(), Qt::white,
        bubble.adjusted(tooltipHorizontalPadding, tooltipVerticalPadding, -tooltipHorizontalPadding, -tooltipVerticalPadding), 0,
        tooltipLineSpacing);
}

#include "moc_IdealResultTooltip.cpp"
