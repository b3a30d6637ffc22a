#include "ui/onboarding/CompletedStatusRow.h"

#include "core/Localization.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QString completedText()
{
    return localizedString(QStringLiteral("onboarding_quorvane_completed"));
}

} // namespace

CompletedStatusRow::CompletedStatusRow(qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    const qreal textWidth = QFontMetricsF(viewstyle::systemFont(14)).horizontalAdvance(completedText());
    setFixedSize(qCeil(32 * scale + textWidth), qCeil(24 * scale + 24 * scale));
}

void CompletedStatusRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal badge = 20 * m_scale;
    const QRectF circle(0, (height() - badge) / 2, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnboardingPalette::successGreen);
    painter.drawEllipse(circle);
    SymbolImage::paint(painter, QStringLiteral("checkmark"), circle.adjusted(badge / 4, badge / 4, -badge / 4, -badge / 4),
                       Qt::white);
    painter.setPen(OnboardingPalette::darkText);
    painter.setFont(viewstyle::systemFont(14));
    painter.drawText(QRectF(badge + 12 * m_scale, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, completedText());
}

#include "moc_CompletedStatusRow.cpp"
