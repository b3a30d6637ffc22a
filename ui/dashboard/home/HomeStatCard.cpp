#include "ui/dashboard/home/HomeStatCard.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/home/HomeStatValue.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal cardCornerRadius = 10;

} // namespace

HomeStatCard::HomeStatCard(const HomeStatCardModel &card, homestatruns::TextMeasurer measure, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_value(new HomeStatValue(QString(), std::move(measure), this))
{
    setFixedHeight(cardHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(viewstyle::systemFont(12));
    viewstyle::setTextColor(*m_title, dashboardpalette::contentSecondaryText());
    column->addWidget(m_title);
    column->addWidget(m_value);
    column->addStretch(1);
    setCard(card);
}

void HomeStatCard::setCard(const HomeStatCardModel &card)
{
    if (card.imageName != m_card.imageName || m_image.isNull())
        m_image = localizedImage(card.imageName);
    m_card = card;
    m_title->setText(card.title);
    m_value->setText(card.value);
    update();
}

void HomeStatCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cardCornerRadius, cardCornerRadius);
    painter.fillPath(shape, dashboardpalette::statCardBackground());
    if (m_image.isNull())
        return;
    painter.setClipPath(shape);
    // Fitted into its frame, the frame in the bottom trailing corner, then moved by the offset.
    const QSizeF frame = m_card.imageSize;
    const QSizeF fitted = QSizeF(m_image.size()).scaled(frame, Qt::KeepAspectRatio);
    const QPointF frameOrigin(width() - frame.width() + m_card.imageOffset.width(),
                              height() - frame.height() + m_card.imageOffset.height());
    const QPointF origin = frameOrigin + QPointF((frame.width() - fitted.width()) / 2, (frame.height() - fitted.height()) / 2);
    painter.drawImage(QRectF(origin, fitted), m_image);
}

#include "moc_HomeStatCard.cpp"
