#include "ui/feedback/HelpSupportQRZoomOverlay.h"

#include "ui/feedback/HelpSupportQRCodeImage.h"
#include "ui/widgets/LanguageFollower.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr int panelWidth = 224;
constexpr int panelHeight = 217;
constexpr int zoomedImageSide = 160;

} // namespace

HelpSupportQRZoomOverlay::HelpSupportQRZoomOverlay(const HelpSupportQRCodeItem &item, QNetworkAccessManager &network,
                                                   std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_onClose(std::move(onClose))
    , m_panel(new QWidget(this))
    , m_image(new HelpSupportQRCodeImage(item.imageURL, zoomedImageSide, network, m_panel))
    , m_title(new QLabel(m_panel))
    , m_close(new QPushButton(m_panel))
{
    m_panel->setFixedSize(panelWidth, panelHeight);
    m_panel->setObjectName(QStringLiteral("qrPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#qrPanel { background: white; border-radius: 20px; }"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(viewstyle::systemFont(12));
    m_title->setFixedWidth(zoomedImageSide);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    viewstyle::setTextColor(*m_title, viewstyle::grey(41 / 255.0));
    followApplicationLanguage(*this, [this] { m_title->setText(localizedString(m_item.titleKey)); });
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(32, 20, 32, 16);
    column->setSpacing(4);
    column->addWidget(m_image, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_close->setFlat(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    m_close->setFixedSize(20, 20);
    m_close->setIcon(SymbolImage::pixmap(QStringLiteral("xmark"), QSizeF(12, 12), viewstyle::grey(158 / 255.0), 2));
    m_close->setIconSize(QSize(12, 12));
    m_close->move(panelWidth - 12 - 20, 12);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
}

void HelpSupportQRZoomOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(clip, QColor(0, 0, 0, 102));
}

void HelpSupportQRZoomOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()) && m_onClose)
        m_onClose();
}

void HelpSupportQRZoomOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

#include "moc_HelpSupportQRZoomOverlay.cpp"
