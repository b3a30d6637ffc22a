#include "ui/account-panel/AboutLinkRow.h"

#include "ui/account-panel/AccountPanelPalette.h"

#include "platform/UrlOpener.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int linkLabelPaddingY = 6;
constexpr int linkReachY = 4; // the clickable area above and below the label
constexpr int linkArrowSize = 12;

} // namespace

AboutLinkRow::AboutLinkRow(const QString &title, const QString &urlString, UrlOpener &urlOpener, QWidget *parent)
    : QAbstractButton(parent)
    , m_url(urlString, QUrl::StrictMode)
{
    setText(title);
    setFont(viewstyle::systemFont(15, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!m_url.isValid() || m_url.isRelative())
        setVisible(false);
    connect(this, &QAbstractButton::clicked, this, [this, &urlOpener] { urlOpener.open(m_url); });
}

QSize AboutLinkRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 16 + linkArrowSize, metrics.height() + 2 * (linkLabelPaddingY + linkReachY)};
}

void AboutLinkRow::paintEvent(QPaintEvent *)
{
    using namespace accountpanelpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.92);
    painter.setPen(primaryText);
    painter.drawText(rect().adjusted(0, 0, -(linkArrowSize + 16), 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    const QRectF arrow(width() - linkArrowSize, (height() - linkArrowSize) / 2.0, linkArrowSize, linkArrowSize);
    SymbolImage::paint(painter, QStringLiteral("arrow.up.right"), arrow, secondaryText);
}

#include "moc_AboutLinkRow.cpp"
