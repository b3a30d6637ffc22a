#include "ui/dashboard/PersonaSaveErrorDialog.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/account/FilledButton.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal errorCardCornerRadius = 28;

class WarningIcon final : public QWidget
{
public:
    explicit WarningIcon(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dashboardpalette::warningIconBackground());
        painter.drawEllipse(rect());
        SymbolImage::paint(painter, QStringLiteral("exclamationmark.triangle.fill"), QRectF(9.5, 9.5, 15, 15),
                           dashboardpalette::warningIconTint());
    }
};

} // namespace

PersonaSaveErrorDialog::PersonaSaveErrorDialog(const QString &title, const QString &message, const QString &actionTitle,
                                               std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
{
    setMaximumWidth(maximumWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 26, 28, 26);
    column->setSpacing(18);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new WarningIcon(this));
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setFont(viewstyle::systemFont(20, QFont::DemiBold));
    viewstyle::setTextColor(*titleLabel, dashboardpalette::dashboardPrimaryText());
    titleRow->addWidget(titleLabel, 1);
    column->addLayout(titleRow);
    auto *messageLabel = new QLabel(message, this);
    messageLabel->setWordWrap(true);
    messageLabel->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*messageLabel, dashboardpalette::dashboardSecondaryText());
    column->addWidget(messageLabel);
    auto *button = new FilledButton(actionTitle, dashboardpalette::destructiveAccent(), Qt::white, 14, this);
    button->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    button->setFixedHeight(14 + 22);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, [onDismiss = std::move(onDismiss)] { onDismiss(); });
    column->addWidget(button);
    setGraphicsEffect(new CardShadowEffect(errorCardCornerRadius, {{0.12, 26, 16}}, this));
}

void PersonaSaveErrorDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), errorCardCornerRadius, errorCardCornerRadius);
    painter.fillPath(shape, dashboardpalette::cardBackground());
    painter.setPen(QPen(dashboardpalette::cardBorder(), 1));
    painter.drawPath(shape);
}

#include "moc_PersonaSaveErrorDialog.cpp"
