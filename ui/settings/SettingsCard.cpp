#include "ui/settings/SettingsCard.h"

#include "ui/settings/SettingsPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int padding = 24;
constexpr qreal radius = 24;
// The card keeps a margin around its shape for its shadow (black 4 %, 6 down).
constexpr int sideMargin = 4;
constexpr int bottomMargin = 10;
constexpr qreal shadowOffset = 6;

} // namespace

SettingsCard::SettingsCard(const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout)
{
    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    auto *titleLabel = new QLabel(title);
    titleLabel->setFont(viewstyle::systemFont(18, QFont::DemiBold));
    viewstyle::setTextColor(*titleLabel, settingspalette::primaryText);
    header->addWidget(titleLabel);
    if (!description.isEmpty()) {
        auto *descriptionLabel = new QLabel(description);
        descriptionLabel->setWordWrap(true);
        descriptionLabel->setFont(viewstyle::systemFont(12));
        viewstyle::setTextColor(*descriptionLabel, settingspalette::secondaryText);
        header->addWidget(descriptionLabel);
    }
    m_rows->setSpacing(12);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding + sideMargin, padding, padding + sideMargin, padding + bottomMargin);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addLayout(m_rows);
}

void SettingsCard::addRow(QWidget *row)
{
    m_rows->addWidget(row);
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(sideMargin, 0, -sideMargin, -bottomMargin);
    painter.setPen(Qt::NoPen);
    for (int ring = sideMargin; ring > 0; --ring) {
        painter.setBrush(QColor(0, 0, 0, 3));
        painter.drawRoundedRect(shape.translated(0, shadowOffset).adjusted(-ring, -ring, ring, ring), radius + ring,
                                radius + ring);
    }
    painter.setBrush(settingspalette::cardSurface);
    painter.setPen(QPen(settingspalette::cardBorder, 1));
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

#include "moc_SettingsCard.cpp"
