#include "ui/account-panel/AccountPanelPillButton.h"

#include "ui/account-panel/PanelCapsule.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int pillPaddingX = 18;
constexpr int pillPaddingY = 8;

QFont pillTitleFont()
{
    return viewstyle::systemFont(14, QFont::DemiBold);
}

} // namespace

AccountPanelPillButton::AccountPanelPillButton(const QString &title, const QColor &foreground, const QColor &background,
                                               std::optional<QColor> border, QWidget *parent)
    : QAbstractButton(parent)
    , m_foreground(foreground)
    , m_background(background)
    , m_border(std::move(border))
{
    setText(title);
    setFont(pillTitleFont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AccountPanelPillButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * pillPaddingX, metrics.height() + 2 * pillPaddingY};
}

void AccountPanelPillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    else if (isDown())
        painter.setOpacity(0.8);
    paintPanelCapsule(painter, rect(), m_background, m_border);
    painter.setPen(m_foreground);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_AccountPanelPillButton.cpp"
