#include "ui/dashboard/feedback/ResultFeedbackSendButton.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetColors.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal buttonCornerRadius = 14;
constexpr qreal buttonFontSize = 14;
constexpr qreal buttonMinimumScale = 0.7;
constexpr qreal spinnerSize = 14;
constexpr qreal spinnerSpacing = 6;
constexpr qreal labelInset = 4;

} // namespace

ResultFeedbackSendButton::ResultFeedbackSendButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spin(new QVariantAnimation(this))
{
    setFixedSize(size);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ResultFeedbackSendButton::setState(const QString &title, bool isDisabled, bool isSubmitting)
{
    setText(title);
    // Clicks never reach a disabled button; the owner checks once more before it sends.
    setEnabled(!isDisabled);
    m_isSubmitting = isSubmitting;
    if (isSubmitting && m_spin->state() != QAbstractAnimation::Running)
        m_spin->start();
    else if (!isSubmitting)
        m_spin->stop();
    update();
}

void ResultFeedbackSendButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), buttonCornerRadius, buttonCornerRadius);
    painter.fillPath(shape,
                     isEnabled() ? dashboardpalette::sheetPrimaryButtonFill() : resultfeedbacksheetcolors::buttonDisabledFill());

    const qreal spinner = m_isSubmitting ? spinnerSize + spinnerSpacing : 0;
    const qreal room = width() - 2 * labelInset - spinner;
    QFont font = viewstyle::systemFont(buttonFontSize, QFont::Medium);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text());
    if (natural > room && natural > 0)
        font.setPixelSize(int(std::floor(buttonFontSize * std::max(buttonMinimumScale, room / natural))));
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, room);
    const qreal labelWidth = spinner + metrics.horizontalAdvance(shown);
    const qreal left = (width() - labelWidth) / 2;
    if (m_isSubmitting) {
        const QRectF ring(left + 1, (height() - spinnerSize) / 2 + 1, spinnerSize - 2, spinnerSize - 2);
        painter.setPen(QPen(dashboardpalette::sheetPrimaryButtonText(), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, int(-m_spin->currentValue().toReal() * 16), 270 * 16);
    }
    painter.setFont(font);
    painter.setPen(resultfeedbacksheetcolors::buttonForeground());
    painter.drawText(QPointF(left + spinner, (height() - metrics.height()) / 2 + metrics.ascent()), shown);
}

#include "moc_ResultFeedbackSendButton.cpp"
