#include "ui/dashboard/personas/PersonaDeleteConfirmationDialog.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/account/FilledButton.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal confirmationCardRadius = 24;

class CloseButton final : public QAbstractButton
{
public:
    explicit CloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImage::paint(painter, QStringLiteral("xmark"), QRectF(9, 9, 14, 14), dashboardpalette::contentTertiaryText());
    }
};

// The confirm button lifts a little while the pointer is over it: faint shadows, same fill.
class ConfirmButton final : public FilledButton
{
public:
    ConfirmButton(const QString &title, QWidget *parent)
        : FilledButton(title, dashboardpalette::sheetPrimaryButtonFill(), dashboardpalette::sheetPrimaryButtonText(), 14, parent)
    {
        auto *shadow = new CardShadowEffect(14, {{0.02, 12, 4}, {0.02, 4, 6}, {0.02, 2, 4}}, this);
        shadow->setEnabled(false);
        setGraphicsEffect(shadow);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        FilledButton::enterEvent(event);
        graphicsEffect()->setEnabled(true);
    }
    void leaveEvent(QEvent *event) override
    {
        FilledButton::leaveEvent(event);
        graphicsEffect()->setEnabled(false);
    }
};

// Cancel and Confirm share the row's width and are 44 points high.
FilledButton *asActionButton(FilledButton *button)
{
    button->setFont(viewstyle::systemFont(14, QFont::Medium));
    button->setFixedHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

PersonaDeleteConfirmationDialog::PersonaDeleteConfirmationDialog(std::function<void()> onCancel, std::function<void()> onConfirm,
                                                                 QWidget *parent)
    : QWidget(parent)
{
    setMaximumWidth(maximumWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(64);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 0, 16, 0);
    headerRow->setSpacing(12);
    auto *title = new QLabel(localizedString(QStringLiteral("roda_dashboard_confirm_delete")), header);
    title->setFont(viewstyle::systemFont(16, QFont::DemiBold));
    viewstyle::setTextColor(*title, dashboardpalette::contentPrimaryText());
    headerRow->addWidget(title, 1);
    auto *close = new CloseButton(header);
    headerRow->addWidget(close);
    column->addWidget(header);

    auto *message = new QLabel(localizedString(QStringLiteral("roda_dashboard_are_you_sure_you_want_to")), this);
    message->setFont(viewstyle::systemFont(14));
    message->setFixedHeight(24);
    viewstyle::setTextColor(*message, dashboardpalette::contentSecondaryText());
    message->setContentsMargins(24, 0, 24, 0);
    column->addWidget(message);
    column->addSpacing(20);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 0, 20, 20);
    actions->setSpacing(12);
    auto *cancel = asActionButton(new FilledButton(localizedString(QStringLiteral("roda_dashboard_cancel")),
                                                   dashboardpalette::hoverFill(), dashboardpalette::contentBodyText(), 14, this));
    auto *confirm = asActionButton(new ConfirmButton(localizedString(QStringLiteral("roda_dashboard_confirm")), this));
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    column->addLayout(actions);

    auto cancelled = [onCancel = std::move(onCancel)] { onCancel(); };
    connect(close, &QAbstractButton::clicked, this, cancelled);
    connect(cancel, &QAbstractButton::clicked, this, cancelled);
    connect(confirm, &QAbstractButton::clicked, this, [onConfirm = std::move(onConfirm)] { onConfirm(); });
    setGraphicsEffect(new CardShadowEffect(confirmationCardRadius, {{0.012, 16, 4}, {0.02, 40, 8}, {0.04, 60, 16}}, this));
}

void PersonaDeleteConfirmationDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), confirmationCardRadius, confirmationCardRadius);
    painter.fillPath(shape, dashboardpalette::cardBackground());
    painter.setPen(QPen(dashboardpalette::subtleBorder(), 0.5));
    painter.drawPath(shape);
}

#include "moc_PersonaDeleteConfirmationDialog.cpp"
