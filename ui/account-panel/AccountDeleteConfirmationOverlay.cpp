#include "ui/account-panel/AccountDeleteConfirmationOverlay.h"

#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/AccountPanelPillButton.h"
#include "ui/account-panel/PanelLabel.h"

#include "account-panel/AccountDeletionFlow.h"
#include "core/Localization.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

using namespace accountpanelpalette;

namespace {

constexpr int dialogPaddingX = 30;
constexpr int dialogPaddingY = 28;
constexpr qreal dialogCardRadius = 20;
constexpr qreal dialogPanelRadius = 40;

QString dialogText(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

} // namespace

AccountDeleteConfirmationOverlay::AccountDeleteConfirmationOverlay(AccountDeletionFlow &flow, bool isModalPresentation,
                                                                   QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_isModalPresentation(isModalPresentation)
    , m_card(new QWidget(this))
{
    setObjectName(QStringLiteral("account-delete-confirmation"));
    buildCard();
    connect(&m_flow, &AccountDeletionFlow::changed, this, &AccountDeleteConfirmationOverlay::refresh);
    connect(&m_flow, &AccountDeletionFlow::focusRequested, m_field, [this] { m_field->setFocus(Qt::OtherFocusReason); });
    if (parent)
        setGeometry(parent->rect());
    refresh();
    m_field->setFocus(Qt::OtherFocusReason);
}

void AccountDeleteConfirmationOverlay::buildCard()
{
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(dialogPaddingX, dialogPaddingY, dialogPaddingX, dialogPaddingY);
    column->setSpacing(22);
    column->addWidget(panelLabel(dialogText("account_panel_delete_title"), 20, QFont::DemiBold, primaryText, m_card));

    m_notice = panelLabel(QString(), 14, QFont::Normal, secondaryText, m_card, true);
    m_notice->setObjectName(QStringLiteral("account-delete-notice"));
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noticeScroll = new QScrollArea(m_card);
    m_noticeScroll->setFrameShape(QFrame::NoFrame);
    m_noticeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noticeScroll->setWidgetResizable(true);
    m_noticeScroll->setWidget(m_notice);
    m_noticeScroll->viewport()->setAutoFillBackground(false);
    m_notice->setAutoFillBackground(false);
    column->addWidget(m_noticeScroll);

    auto *confirmation = new QVBoxLayout;
    confirmation->setSpacing(8);
    confirmation->addWidget(
        panelLabel(dialogText("account_panel_delete_instruction"), 13, QFont::Normal, secondaryText, m_card, true));
    m_field = new QLineEdit(m_card);
    m_field->setObjectName(QStringLiteral("account-delete-tail-field"));
    m_field->setPlaceholderText(dialogText("account_panel_delete_placeholder"));
    m_field->setFont(viewstyle::systemFont(13));
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &typed) { m_flow.setTailNumberInput(typed); });
    confirmation->addWidget(m_field);
    column->addLayout(confirmation);

    m_error = panelLabel(QString(), 12, QFont::Normal, destructive, m_card, true);
    m_error->setObjectName(QStringLiteral("account-delete-error"));
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_cancel = new AccountPanelPillButton(dialogText("roda_dashboard_common_cancel"), primaryText, lightButton,
                                          withOpacity(border, 0.6), m_card);
    m_cancel->setObjectName(QStringLiteral("account-delete-cancel"));
    connect(m_cancel, &QAbstractButton::clicked, &m_flow, &AccountDeletionFlow::close);
    // Two buttons, one per title, so that each keeps its own size.
    m_delete = new AccountPanelPillButton(dialogText("account_panel_delete_account"), white, destructive, std::nullopt, m_card);
    m_delete->setObjectName(QStringLiteral("account-delete-confirm"));
    connect(m_delete, &QAbstractButton::clicked, &m_flow, &AccountDeletionFlow::deleteAccount);
    m_deleting = new AccountPanelPillButton(dialogText("account_panel_delete_in_progress"), white, destructive, std::nullopt,
                                            m_card);
    m_deleting->setEnabled(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_deleting);
    column->addLayout(buttons);
}

void AccountDeleteConfirmationOverlay::refresh()
{
    const bool deleting = m_flow.isDeletingAccount();
    if (m_notice->text() != m_flow.noticeText())
        m_notice->setText(m_flow.noticeText());
    if (m_field->text() != m_flow.tailNumberInput())
        m_field->setText(m_flow.tailNumberInput());
    m_field->setEnabled(!deleting);
    m_error->setVisible(m_flow.deleteErrorMessage().has_value());
    m_error->setText(m_flow.deleteErrorMessage().value_or(QString()));
    m_cancel->setEnabled(!deleting);
    m_delete->setVisible(!deleting);
    m_deleting->setVisible(deleting);
    layOutCard();
}

void AccountDeleteConfirmationOverlay::layOutCard()
{
    const int cardWidth = std::min(maximumCardWidth, std::max(0, width() - 2 * dialogPaddingX));
    const int innerWidth = cardWidth - 2 * dialogPaddingX;
    const int noticeHeight = m_notice->heightForWidth(innerWidth);
    const bool scrolls = noticeHeight > deleteNoticeMaxHeight;
    m_noticeScroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_noticeScroll->setFixedHeight(std::min(noticeHeight, deleteNoticeMaxHeight));
    m_card->setFixedWidth(cardWidth);
    const int cardHeight = m_card->layout()->heightForWidth(cardWidth) > 0 ? m_card->layout()->heightForWidth(cardWidth)
                                                                           : m_card->sizeHint().height();
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
    update();
}

void AccountDeleteConfirmationOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutCard();
}

bool AccountDeleteConfirmationOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Return in the field does nothing: only the delete button sends.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AccountDeleteConfirmationOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        m_flow.close();
    event->accept();
}

void AccountDeleteConfirmationOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const qreal radius = m_isModalPresentation ? dialogPanelRadius : 0;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(clip, QColor(0, 0, 0, int(255 * 0.24)));

    const QRectF card = QRectF(m_card->geometry());
    // Shadow: black 12 %, ten points down, softened by widening rings.
    painter.setPen(Qt::NoPen);
    for (int ring = 0; ring < 6; ++ring) {
        const qreal grow = ring * 3.0;
        painter.setBrush(QColor(0, 0, 0, 6 - ring));
        painter.drawRoundedRect(card.translated(0, 10).adjusted(-grow, -grow, grow, grow), dialogCardRadius + grow,
                                dialogCardRadius + grow);
    }
    painter.setBrush(white);
    painter.drawRoundedRect(card, dialogCardRadius, dialogCardRadius);
}

#include "moc_AccountDeleteConfirmationOverlay.cpp"
