#include "ui/account-panel/UpdateCheckButton.h"

#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/PanelCapsule.h"

#include "core/Localization.h"
#include "ui/referral/ActivityIndicator.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int checkPaddingX = 18;
constexpr int checkHeight = 38;
constexpr int checkIconBox = 16;
constexpr int checkSpacing = 6;

QString checkTitle(bool checking)
{
    return localizedString(checking ? QStringLiteral("account_panel_about_checking_updates")
                                    : QStringLiteral("account_panel_about_check_updates"));
}

} // namespace

UpdateCheckButton::UpdateCheckButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new ActivityIndicator(11, accountpanelpalette::primaryText, this))
{
    setObjectName(QStringLiteral("about-check-updates"));
    setFont(viewstyle::systemFont(14, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(checkTitle(false));
    m_spinner->hide();
}

void UpdateCheckButton::setCheckingUpdate(bool checking)
{
    m_isCheckingUpdate = checking;
    setText(checkTitle(checking));
    // While a check runs the button takes no clicks at all.
    setAttribute(Qt::WA_TransparentForMouseEvents, checking);
    m_spinner->setVisible(checking);
    updateGeometry();
    update();
}

QSize UpdateCheckButton::sizeHint() const
{
    return {2 * checkPaddingX + checkIconBox + checkSpacing + QFontMetrics(font()).horizontalAdvance(text()), checkHeight};
}

void UpdateCheckButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_spinner->move(checkPaddingX + (checkIconBox - m_spinner->width()) / 2, (checkHeight - m_spinner->height()) / 2);
}

void UpdateCheckButton::paintEvent(QPaintEvent *)
{
    using namespace accountpanelpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.8);
    paintPanelCapsule(painter, rect(), withOpacity(white, 0.9), withOpacity(border, 0.7));
    const QRectF icon(checkPaddingX, (checkHeight - checkIconBox) / 2.0, checkIconBox, checkIconBox);
    if (!m_isCheckingUpdate)
        SymbolImage::paint(painter, QStringLiteral("arrow.triangle.2.circlepath"), icon.adjusted(1.5, 1.5, -1.5, -1.5),
                           primaryText);
    painter.setPen(primaryText);
    painter.drawText(QRectF(icon.right() + checkSpacing, 0, width() - icon.right() - checkSpacing - checkPaddingX, checkHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_UpdateCheckButton.cpp"
