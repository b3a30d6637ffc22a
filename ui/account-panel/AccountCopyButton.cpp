#include "ui/account-panel/AccountCopyButton.h"

#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/PanelCapsule.h"

#include "platform/Pasteboard.h"
#include "ui/widgets/SymbolImage.h"

#include <QPainter>

namespace {

constexpr int copyGlyphSize = 14;
constexpr int copyPaddingX = 12;
constexpr int copyPaddingY = 6;

} // namespace

AccountCopyButton::AccountCopyButton(QString value, Pasteboard &pasteboard, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(std::move(value))
    , m_pasteboard(pasteboard)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { m_pasteboard.writeText(m_value); });
}

QSize AccountCopyButton::sizeHint() const
{
    return {copyGlyphSize + 2 * copyPaddingX, copyGlyphSize + 2 * copyPaddingY};
}

void AccountCopyButton::paintEvent(QPaintEvent *)
{
    using namespace accountpanelpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.8);
    paintPanelCapsule(painter, rect(), lightButton, withOpacity(border, 0.6));
    SymbolImage::paint(painter, QStringLiteral("doc.on.doc"), QRectF(copyPaddingX, copyPaddingY, copyGlyphSize, copyGlyphSize),
                       primaryText);
}

#include "moc_AccountCopyButton.cpp"
