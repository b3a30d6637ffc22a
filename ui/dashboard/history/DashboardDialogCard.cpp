#include "ui/dashboard/history/DashboardDialogCard.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/account/FilledButton.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/ElidedTextLine.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal cornerRadius = 24;
constexpr int headerHeight = 64;
constexpr int messageHeight = 24;
constexpr int buttonHeight = 44;
constexpr int bottomGap = 20;

// The header's "×": no chrome, no hover.
class CloseButton final : public QAbstractButton
{
public:
    explicit CloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("dialogClose"));
        setFixedSize(32, 32);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The symbol fills 16 of its 20-point frame, like text of that size.
        SymbolImage::paint(painter, QStringLiteral("xmark"), QRectF(9, 9, 14, 14), dashboardpalette::contentTertiaryText());
    }
};

struct ShadowLayer
{
    qreal blurRadius;
    qreal offsetY;
};

// A black shadow at 2 % of a button's rounded rectangle, spread over the blur radius in rings.
void paintSoftShadow(QPainter &painter, const QRectF &button, const ShadowLayer &layer)
{
    constexpr int rings = 4;
    constexpr qreal opacity = 0.02;
    for (int ring = rings; ring >= 1; --ring) {
        const qreal spread = layer.blurRadius * ring / rings / 2;
        QPainterPath shape;
        shape.addRoundedRect(button.translated(0, layer.offsetY).adjusted(-spread, -spread, spread, spread), 14 + spread,
                             14 + spread);
        painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, opacity / rings));
    }
}

FilledButton *actionButton(const QColor &fill, const QColor &text, const QString &name, QWidget *parent)
{
    auto *button = new FilledButton(QString(), fill, text, 14, parent);
    button->setObjectName(name);
    button->setFont(viewstyle::systemFont(14, QFont::Medium));
    button->setMinimumHeight(buttonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

DashboardDialogCard::DashboardDialogCard(Text title, Text message, std::function<void()> onCancel,
                                         std::function<void()> onConfirm, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_message(std::move(message))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 0, 16, 0);
    headerRow->setSpacing(12);
    m_titleLabel = new QLabel(header);
    m_titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    m_titleLabel->setFont(viewstyle::systemFont(16, QFont::DemiBold));
    m_titleLabel->setFixedHeight(24);
    viewstyle::setTextColor(*m_titleLabel, dashboardpalette::contentPrimaryText());
    headerRow->addWidget(m_titleLabel, 1);
    auto *close = new CloseButton(header);
    headerRow->addWidget(close);
    column->addWidget(header);

    m_messageLine = new ElidedTextLine(QString(), viewstyle::systemFont(14), dashboardpalette::contentSecondaryText(), this);
    m_messageLine->setObjectName(QStringLiteral("dialogMessage"));
    m_messageLine->setFixedHeight(messageHeight);
    auto *messageBox = new QHBoxLayout;
    messageBox->setContentsMargins(24, 0, 24, bottomGap);
    messageBox->addWidget(m_messageLine);
    column->addLayout(messageBox);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 0, 20, bottomGap);
    actions->setSpacing(12);
    m_cancel = actionButton(dashboardpalette::hoverFill(), dashboardpalette::contentBodyText(), QStringLiteral("dialogCancel"),
                            this);
    m_confirm = actionButton(dashboardpalette::sheetPrimaryButtonFill(), dashboardpalette::sheetPrimaryButtonText(),
                             QStringLiteral("dialogConfirm"), this);
    m_confirm->installEventFilter(this);
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_confirm, 1);
    column->addLayout(actions);

    connect(close, &QAbstractButton::clicked, this, [onCancel] { onCancel(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [onCancel] { onCancel(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [onConfirm = std::move(onConfirm)] { onConfirm(); });
    // The language is announced before it changes: the texts are read after.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this, &DashboardDialogCard::refreshTexts,
            Qt::QueuedConnection);
    setGraphicsEffect(new CardShadowEffect(cornerRadius, {{0.012, 16, 4}, {0.02, 40, 8}, {0.04, 60, 16}}, this));
    refreshTexts();
}

void DashboardDialogCard::refreshTexts()
{
    m_titleLabel->setText(m_title());
    m_messageLine->setText(m_message());
    m_cancel->setText(localizedString(QStringLiteral("roda_dashboard_cancel")));
    m_confirm->setText(localizedString(QStringLiteral("roda_dashboard_confirm")));
}

QString DashboardDialogCard::title() const
{
    return m_titleLabel->text();
}

QString DashboardDialogCard::message() const
{
    return m_messageLine->text();
}

int DashboardDialogCard::heightForWidth(int) const
{
    return headerHeight + messageHeight + bottomGap + buttonHeight + bottomGap;
}

void DashboardDialogCard::setConfirmHovering(bool hovering)
{
    if (m_isConfirmHovering == hovering)
        return;
    m_isConfirmHovering = hovering;
    update();
}

bool DashboardDialogCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_confirm && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        setConfirmHovering(event->type() == QEvent::Enter);
    return QWidget::eventFilter(watched, event);
}

void DashboardDialogCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius, cornerRadius);
    painter.fillPath(shape, dashboardpalette::cardBackground());
    painter.setPen(QPen(dashboardpalette::subtleBorder(), 0.5));
    painter.drawPath(shape);
    // Under Confirm, only while the pointer is over it: three faint shadows; its fill stays.
    if (m_isConfirmHovering) {
        painter.setPen(Qt::NoPen);
        for (const ShadowLayer &layer : {ShadowLayer{12, 4}, ShadowLayer{4, 6}, ShadowLayer{2, 4}})
            paintSoftShadow(painter, QRectF(m_confirm->geometry()), layer);
    }
}

namespace historydialogs {

namespace {

DashboardDialogCard::Text key(const char *name)
{
    return [name] { return localizedString(QString::fromLatin1(name)); };
}

} // namespace

DashboardDialogCard *historyDeletionDialog(DashboardDialogCard::Text title, DashboardDialogCard::Text message,
                                           std::function<void()> onCancel, std::function<void()> onConfirm, QWidget *parent)
{
    return new DashboardDialogCard(std::move(title), std::move(message), std::move(onCancel), std::move(onConfirm), parent);
}

DashboardDialogCard *clearHistoryDialog(std::function<void()> onCancel, std::function<void()> onConfirm, QWidget *parent)
{
    return new DashboardDialogCard(key("roda_dashboard_clear_all_history"), key("settings_history_delete_unrecoverable"),
                                   std::move(onCancel), std::move(onConfirm), parent);
}

DashboardDialogCard *batchHistoryDeletionDialog(std::function<qint64()> selectedCount, std::function<void()> onCancel,
                                                std::function<void()> onConfirm, QWidget *parent)
{
    return new DashboardDialogCard(
        key("roda_dashboard_delete_selected_records"),
        [selectedCount = std::move(selectedCount)] { return batchDeletionMessage(selectedCount()); }, std::move(onCancel),
        std::move(onConfirm), parent);
}

QString batchDeletionMessage(qint64 selectedCount)
{
    const QString prefix = selectedCount >= 1
        ? localizedFormat(QStringLiteral("settings_history_selected_count_prefix_format"), {selectedCount})
        : QString();
    return localizedFormat(QStringLiteral("settings_history_delete_prefix_unrecoverable"), {prefix});
}

} // namespace historydialogs

#include "moc_DashboardDialogCard.cpp"
