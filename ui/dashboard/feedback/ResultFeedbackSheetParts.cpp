#include "ui/dashboard/feedback/ResultFeedbackSheetParts.h"

#include "ui/dashboard/feedback/ResultFeedbackSheetColors.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

FeedbackSymbolButton::FeedbackSymbolButton(const QString &symbol, qreal symbolSize, QColor color, QSize frame, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_color(color)
    , m_frame(frame)
{
    setFixedSize(frame);
    setCursor(Qt::PointingHandCursor);
}

void FeedbackSymbolButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void FeedbackSymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(width() - m_symbolSize, height() - m_symbolSize) / 2, QSizeF(m_symbolSize, m_symbolSize));
    SymbolImage::paint(painter, m_symbol, box, m_color);
}

FeedbackInfoIcon::FeedbackInfoIcon(std::function<void(bool hovering)> onHover, QWidget *parent)
    : QWidget(parent)
    , m_onHover(std::move(onHover))
{
    setFixedSize(18, 18);
}

void FeedbackInfoIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, QStringLiteral("info.circle"), QRectF(2, 2, 14, 14), resultfeedbacksheetcolors::mutedIcon());
}

void FeedbackInfoIcon::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_onHover(true);
}

void FeedbackInfoIcon::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_onHover(false);
}

FeedbackFieldFrame::FeedbackFieldFrame(qreal cornerRadius, std::optional<QColor> fill, QWidget *parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
    , m_fill(std::move(fill))
{
}

void FeedbackFieldFrame::setBorderColor(const QColor &color)
{
    if (color == m_border)
        return;
    m_border = color;
    update();
}

void FeedbackFieldFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    if (m_fill)
        painter.fillPath(shape, *m_fill);
    painter.setPen(QPen(m_border, 1));
    painter.drawPath(shape);
}

FeedbackTextLine::FeedbackTextLine(QFont font, QColor color, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent)
    , m_font(std::move(font))
    , m_color(std::move(color))
    , m_alignment(alignment)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FeedbackTextLine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void FeedbackTextLine::setTextShown(bool shown)
{
    if (shown == m_isTextShown)
        return;
    m_isTextShown = shown;
    update();
}

QSize FeedbackTextLine::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(viewstyle::widgetLength(metrics.horizontalAdvance(m_text)), viewstyle::widgetLength(metrics.height()));
}

QSize FeedbackTextLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void FeedbackTextLine::paintEvent(QPaintEvent *)
{
    if (!m_isTextShown)
        return;
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    painter.drawText(QRectF(rect()), int(m_alignment | Qt::AlignTop), metrics.elidedText(m_text, Qt::ElideRight, width()));
}

#include "moc_ResultFeedbackSheetParts.cpp"
