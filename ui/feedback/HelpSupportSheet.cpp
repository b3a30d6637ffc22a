#include "ui/feedback/HelpSupportSheet.h"

#include "ui/feedback/HelpSupportFieldBox.h"
#include "ui/feedback/HelpSupportQRCodeCard.h"
#include "ui/feedback/HelpSupportQRZoomOverlay.h"
#include "ui/feedback/HelpSupportSendButton.h"
#include "ui/feedback/HelpSupportToast.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"
#include "services/NetworkSessionFactory.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

const QColor titleColor(41, 41, 41);
const QColor hintColor(158, 158, 158);
const QColor linkColor(252, 93, 30);
const QColor counterColor(189, 189, 189);
const QColor alertColor(229, 72, 72);

QLabel *label(const QString &key, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(localizedString(key), parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(viewstyle::systemFont(size, weight));
    viewstyle::setTextColor(*result, color);
    return result;
}

QPushButton *plainButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    return button;
}

// The FAQ mark: the image when the program has one, else a circled question mark.
QPixmap faqIcon()
{
    QPixmap pixmap(40, 40);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage image = localizedImage(QStringLiteral("faq_icon"));
    if (!image.isNull()) {
        QImage tinted = image.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), linkColor);
        tint.end();
        painter.drawImage(QRectF(0, 0, 20, 20), tinted);
        return pixmap;
    }
    painter.setPen(QPen(linkColor, 1.5));
    painter.drawEllipse(QRectF(3, 3, 14, 14));
    painter.setFont(viewstyle::systemFont(10, QFont::Bold));
    painter.drawText(QRectF(3, 3, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

} // namespace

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
    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 0, 20, 12);
    bodyLayout->setSpacing(12);
    bodyLayout->addWidget(makeFAQRow());
    bodyLayout->addWidget(makeFeedbackInput());
    bodyLayout->addWidget(makeBottomRow());
    m_error = new QLabel(body);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setFont(viewstyle::systemFont(11));
    m_error->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    viewstyle::setTextColor(*m_error, alertColor);
    bodyLayout->addWidget(m_error);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(body);

    m_toast = new HelpSupportToast(this);
    m_toast->hide();
    connect(m_model, &HelpSupportSheetModel::changed, this, &HelpSupportSheet::sync);
    sync();
}

HelpSupportSheet::~HelpSupportSheet() = default;

QWidget *HelpSupportSheet::makeHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(56);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 20, 0);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(2);
    titleColumn->addWidget(label(QStringLiteral("roda_dashboard_help_sheet_form_title"), 14, QFont::Medium, titleColor, header));
    auto *bar = new QWidget(header);
    bar->setFixedSize(56, 2);
    titleColumn->addWidget(bar);
    row->addLayout(titleColumn);
    row->addStretch(1);
    m_close = plainButton(header);
    m_close->setFixedSize(20, 20);
    m_close->setIcon(SymbolImage::pixmap(QStringLiteral("xmark"), QSizeF(12, 12), hintColor, 2));
    m_close->setIconSize(QSize(12, 12));
    connect(m_close, &QPushButton::clicked, this, [this] { m_model->close(); });
    row->addWidget(m_close);
    return header;
}

QWidget *HelpSupportSheet::makeFAQRow()
{
    auto *faq = new QWidget(this);
    auto *row = new QHBoxLayout(faq);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(label(QStringLiteral("roda_dashboard_help_sheet_faq_hint"), 12, QFont::Normal, hintColor, faq));
    m_faq = plainButton(faq);
    m_faq->setText(localizedString(QStringLiteral("roda_dashboard_help_sheet_faq_link")));
    m_faq->setFont(viewstyle::systemFont(12, QFont::DemiBold));
    m_faq->setIcon(faqIcon());
    m_faq->setIconSize(QSize(20, 20));
    m_faq->setStyleSheet(m_faq->styleSheet() + QStringLiteral("QPushButton { color: rgb(252, 93, 30); }"));
    connect(m_faq, &QPushButton::clicked, this, [this] { m_model->openFAQ(); });
    row->addWidget(m_faq);
    row->addStretch(1);
    return faq;
}

QWidget *HelpSupportSheet::makeFeedbackInput()
{
    auto *box = new HelpSupportFieldBox(this);
    box->setFixedHeight(200);
    RodaMultilineTextView::Configuration configuration;
    configuration.placeholder = localizedString(QStringLiteral("roda_dashboard_help_sheet_placeholder"));
    configuration.font = viewstyle::systemFont(14, QFont::Medium);
    configuration.placeholderFont = viewstyle::systemFont(14);
    configuration.placeholderColor = viewstyle::grey(0.74);
    configuration.lineFragmentPadding = 5;
    m_editor = new RodaMultilineTextView(configuration, QString(), box);
    connect(m_editor, &RodaMultilineTextView::textChanged, this, [this](const QString &text) {
        m_model->setFeedbackText(text);
        if (m_model->feedbackText() != text)
            m_editor->setText(m_model->feedbackText());
    });
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(12, 10, 12, 0);
    grid->setSpacing(0);
    grid->addWidget(m_editor, 0, 0);
    m_counter = new QLabel(box);
    m_counter->setFont(viewstyle::systemFont(10));
    auto *counterRow = new QHBoxLayout;
    counterRow->setContentsMargins(0, 0, 0, 8);
    counterRow->addStretch(1);
    counterRow->addWidget(m_counter);
    auto *counterBox = new QWidget(box);
    counterBox->setFixedHeight(24);
    counterBox->setLayout(counterRow);
    grid->addWidget(counterBox, 1, 0);
    return box;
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
    note->addWidget(label(QStringLiteral("roda_dashboard_help_sheet_support_note"), 12, QFont::Medium, titleColor, bottom));
    note->addWidget(label(QStringLiteral("roda_dashboard_help_sheet_support_email"), 10, QFont::Normal, hintColor, bottom));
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
    if (m_zoom) {
        m_zoom->hide();
        m_zoom->deleteLater();
        m_zoom = nullptr;
    }
    if (!item)
        return;
    m_zoom = new HelpSupportQRZoomOverlay(
        *item, *m_network, [this] { selectQRCode(std::nullopt); }, this);
    m_zoom->setGeometry(rect());
    m_zoom->show();
    m_zoom->raise();
}

void HelpSupportSheet::sync()
{
    if (m_editor->text() != m_model->feedbackText())
        m_editor->setText(m_model->feedbackText());
    const std::optional<QString> counter = m_model->counterText();
    m_counter->setVisible(counter.has_value());
    m_counter->setText(counter.value_or(QString()));
    viewstyle::setTextColor(*m_counter, m_model->counterAtLimit() ? alertColor : counterColor);
    m_send->setSubmitPhase(m_model->submitPhase());
    m_send->setEnabled(!m_model->isSendDisabled());
    m_error->setVisible(m_model->errorMessage().has_value());
    m_error->setText(m_model->errorMessage().value_or(QString()));
    m_toast->setVisible(m_model->showToast());
    if (m_model->showToast()) {
        placeToast();
        m_toast->raise();
    }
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
