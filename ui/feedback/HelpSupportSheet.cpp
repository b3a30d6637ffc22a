#include "ui/feedback/HelpSupportSheet.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/dashboard/DashboardAnimation.h"
#include "ui/feedback/HelpSupportFAQRow.h"
#include "ui/feedback/HelpSupportFeedbackInput.h"
#include "ui/feedback/HelpSupportHeader.h"
#include "ui/feedback/HelpSupportPalette.h"
#include "ui/feedback/HelpSupportQRCodeCard.h"
#include "ui/feedback/HelpSupportQRZoomOverlay.h"
#include "ui/feedback/HelpSupportSendButton.h"
#include "ui/feedback/HelpSupportToast.h"
#include "ui/widgets/LanguageFollower.h"

#include "core/Localization.h"
#include "services/NetworkSessionFactory.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>

#include <chrono>

using namespace std::chrono_literals;

HelpSupportSheet::NetworkFactory HelpSupportSheet::followingTheRoute()
{
    return [] { return NetworkSessionFactory::followingSharedSelector().createNetworkAccessManager(); };
}

HelpSupportSheet::HelpSupportSheet(HelpSupportSheetModel::Services services, std::function<void()> onClose,
                                   NetworkFactory makeNetwork, QWidget *parent)
    : QWidget(parent)
    , m_webHost(services.webHost)
    , m_model(new HelpSupportSheetModel(std::move(services), std::move(onClose), this))
    , m_network(makeNetwork())
{
    setFixedWidth(560);
    setGraphicsEffect(new CardShadowEffect(20, {{0.02, 40, 8}, {0.04, 60, 16}}, this));
    m_header = new HelpSupportHeader([this] { m_model->close(); }, this);
    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 0, 20, 12);
    bodyLayout->setSpacing(12);
    m_faqRow = new HelpSupportFAQRow([this] { m_model->openFAQ(); }, body);
    bodyLayout->addWidget(m_faqRow);
    m_input = new HelpSupportFeedbackInput(*m_model, body);
    bodyLayout->addWidget(m_input);
    bodyLayout->addWidget(makeBottomRow());
    m_error = helpsupport::label(11, QFont::Normal, helpsupport::alertColor, body);
    m_error->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bodyLayout->addWidget(m_error);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(body);

    m_toast = new HelpSupportToast(this);
    m_toast->hide();
    m_toastShadow = new CardShadowEffect(10, {{0.01, 16, 4}, {0.04, 40, 6}, {0.04, 60, 12}}, m_toast);
    m_toast->setGraphicsEffect(m_toastShadow);
    m_toastMotion = new DashboardAnimationRunner(this);
    connect(m_toastMotion, &DashboardAnimationRunner::progressed, this, &HelpSupportSheet::presentToast);
    connect(m_toastMotion, &QAbstractAnimation::finished, this, [this] { m_toast->setVisible(m_model->showToast()); });
    connect(m_model, &HelpSupportSheetModel::changed, this, &HelpSupportSheet::sync);
    sync();
    followApplicationLanguage(*this, [this] {
        m_send->setSubmitPhase(m_model->submitPhase());
        m_toast->updateGeometry();
        placeToast();
    });
}

HelpSupportSheet::~HelpSupportSheet() = default;

bool HelpSupportSheet::isSettled() const
{
    return m_toastMotion->state() != QAbstractAnimation::Running && !m_send->isChangingPhase()
        && !findChild<QPropertyAnimation *>();
}

RodaMultilineTextView *HelpSupportSheet::editor() const
{
    return m_input->editor();
}

QLabel *HelpSupportSheet::counter() const
{
    return m_input->counter();
}

QPushButton *HelpSupportSheet::closeButton() const
{
    return m_header->closeButton();
}

QPushButton *HelpSupportSheet::faqLink() const
{
    return m_faqRow->link();
}

QWidget *HelpSupportSheet::makeBottomRow()
{
    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *note = new QVBoxLayout;
    note->setContentsMargins(0, 6, 0, 6);
    note->setSpacing(4);
    QLabel *supportNote = helpsupport::label(12, QFont::Medium, helpsupport::titleColor, bottom);
    QLabel *supportEmail = helpsupport::label(10, QFont::Normal, helpsupport::hintColor, bottom);
    note->addWidget(supportNote);
    note->addWidget(supportEmail);
    followApplicationLanguage(*bottom, [supportNote, supportEmail] {
        supportNote->setText(localizedString(QStringLiteral("roda_dashboard_help_sheet_support_note")));
        supportEmail->setText(localizedString(QStringLiteral("roda_dashboard_help_sheet_support_email")));
    });
    auto *group = new QHBoxLayout;
    group->setSpacing(16);
    group->addLayout(note);
    group->addWidget(makeQRRow());
    row->addLayout(group);
    row->addSpacing(12);
    row->addStretch(1);
    m_send = new HelpSupportSendButton(bottom);
    connect(m_send, &QAbstractButton::clicked, this, [this] { m_model->sendFeedback(); });
    row->addWidget(m_send);
    return bottom;
}

QWidget *HelpSupportSheet::makeQRRow()
{
    auto *codes = new QWidget(this);
    auto *row = new QHBoxLayout(codes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const HelpSupportQRCodeItem &item : HelpSupportQRCodeItem::defaultItems(m_webHost)) {
        auto *card = new HelpSupportQRCodeCard(item, *m_network, codes);
        connect(card, &HelpSupportQRCodeCard::pointerEntered, this, [this, id = item.id] { setHoveredQRCode(id); });
        connect(card, &HelpSupportQRCodeCard::pointerLeft, this, [this] { setHoveredQRCode(std::nullopt); });
        connect(card, &QAbstractButton::clicked, this, [this, item] { selectQRCode(item); });
        row->addWidget(card);
        m_cards.append(card);
    }
    return codes;
}

void HelpSupportSheet::setHoveredQRCode(std::optional<QUuid> id)
{
    m_hoveredQRCodeID = id;
    for (HelpSupportQRCodeCard *card : std::as_const(m_cards))
        card->setHovered(id == card->item().id);
}

void HelpSupportSheet::selectQRCode(const std::optional<HelpSupportQRCodeItem> &item)
{
    m_selectedQRCode = item;
    for (HelpSupportQRCodeCard *card : std::as_const(m_cards))
        card->setSelected(item && item->id == card->item().id);
    if (m_zoom)
        fade(std::exchange(m_zoom, nullptr), false);
    if (!item)
        return;
    m_zoom = new HelpSupportQRZoomOverlay(
        *item, *m_network, [this] { selectQRCode(std::nullopt); }, this);
    m_zoom->setGeometry(rect());
    m_zoom->show();
    m_zoom->raise();
    fade(m_zoom, true);
}

// The enlarged code comes and goes with a 0.2 s ease-out fade; one that goes is deleted after it.
void HelpSupportSheet::fade(QWidget *zoom, bool in)
{
    auto *opacity = new QGraphicsOpacityEffect(zoom);
    opacity->setOpacity(in ? 0 : 1);
    zoom->setGraphicsEffect(opacity);
    auto *motion = new QPropertyAnimation(opacity, "opacity", zoom);
    motion->setDuration(200);
    motion->setEasingCurve(QEasingCurve::OutCubic);
    motion->setEndValue(in ? 1.0 : 0.0);
    if (in)
        connect(motion, &QAbstractAnimation::finished, zoom, [zoom] { zoom->setGraphicsEffect(nullptr); });
    else
        connect(motion, &QAbstractAnimation::finished, zoom, &QObject::deleteLater);
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelpSupportSheet::sync()
{
    m_input->sync();
    m_send->setSubmitPhase(m_model->submitPhase());
    m_send->setEnabled(!m_model->isSendDisabled());
    m_error->setVisible(m_model->errorMessage().has_value());
    m_error->setText(m_model->errorMessage().value_or(QString()));
    if (m_model->showToast() != m_toastEntering) {
        m_toastEntering = m_model->showToast();
        if (m_toastEntering) {
            placeToast();
            presentToast(0);
            m_toast->show();
            m_toast->raise();
            m_toastMotion->run(DashboardAnimation::spring(0.35, 0.88));
        } else {
            m_toastMotion->run(DashboardAnimation::easeOut(250ms));
        }
    }
}

// The toast moves in from the card's top edge while it fades in, and leaves the same way.
void HelpSupportSheet::presentToast(double progress)
{
    const double shown = m_toastEntering ? progress : 1 - progress;
    m_toastShadow->setPresentation({shown, 1, {0.5, 0.5}, -(8 + m_toast->height()) * (1 - shown)});
}

void HelpSupportSheet::placeToast()
{
    m_toast->resize(m_toast->sizeHint());
    m_toast->move((width() - m_toast->width()) / 2, 8);
}

void HelpSupportSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath surface;
    surface.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(surface, Qt::white);
}

void HelpSupportSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->prefetchDiagnosticsIfNeeded();
}

void HelpSupportSheet::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->cancelDiagnosticsPrefetch();
}

void HelpSupportSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToast();
    if (m_zoom)
        m_zoom->setGeometry(rect());
}

#include "moc_HelpSupportSheet.cpp"
