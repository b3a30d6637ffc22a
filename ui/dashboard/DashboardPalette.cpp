#include "ui/dashboard/DashboardPalette.h"

namespace {

QColor rgb(int red, int green, int blue, qreal alpha = 1)
{
    QColor color(red, green, blue);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

namespace dashboardpalette {

const QColor &dashboardWindowBackground()
{
    static const QColor color = rgb(245, 245, 247);
    return color;
}

const QColor &sidebarBackground()
{
    static const QColor color = rgb(245, 245, 245);
    return color;
}

const QColor &detailPaneBackground()
{
    static const QColor color = rgb(255, 255, 255);
    return color;
}

const QColor &sidebarNavActiveBackground()
{
    static const QColor color = rgb(235, 235, 235);
    return color;
}

const QColor &sidebarNavHoverBackground()
{
    static const QColor color = rgb(240, 240, 240);
    return color;
}

const QColor &sidebarNavPrimaryText()
{
    static const QColor color = rgb(41, 41, 41);
    return color;
}

const QColor &sidebarNavSecondaryText()
{
    static const QColor color = rgb(82, 82, 82);
    return color;
}

const QColor &sidebarBrandText()
{
    static const QColor color = rgb(24, 24, 27);
    return color;
}

const QColor &historySelectionAccent()
{
    static const QColor color = rgb(252, 93, 30);
    return color;
}

const QColor &dashboardPrimaryText()
{
    static const QColor color = rgb(24, 24, 27);
    return color;
}

const QColor &dashboardSecondaryText()
{
    static const QColor color = rgb(110, 110, 115);
    return color;
}

const QColor &toastMessageText()
{
    static const QColor color = rgb(31, 31, 31);
    return color;
}

const QColor &sheetTitleText()
{
    static const QColor color = rgb(41, 41, 41);
    return color;
}

const QColor &sheetSecondaryText()
{
    static const QColor color = rgb(158, 158, 158);
    return color;
}

const QColor &sheetPlaceholderText()
{
    static const QColor color = rgb(189, 189, 189);
    return color;
}

const QColor &sheetFieldBackground()
{
    static const QColor color = rgb(245, 245, 245);
    return color;
}

const QColor &sheetAccent()
{
    static const QColor color = rgb(252, 93, 30);
    return color;
}

const QColor &sheetPrimaryButtonFill()
{
    static const QColor color = rgb(41, 41, 41);
    return color;
}

const QColor &sheetPrimaryButtonDisabledFill()
{
    static const QColor color = rgb(189, 189, 189);
    return color;
}

const QColor &sheetPrimaryButtonText()
{
    static const QColor color = rgb(250, 250, 250);
    return color;
}

const QColor &toastSuccessAccent()
{
    static const QColor color = rgb(51, 231, 114);
    return color;
}

const QColor &toastSuccessBorder()
{
    static const QColor color = rgb(65, 204, 116, 0.2);
    return color;
}

const QColor &toastErrorAccent()
{
    static const QColor color = rgb(248, 113, 113);
    return color;
}

const QColor &toastErrorBorder()
{
    static const QColor color = rgb(248, 113, 113, 0.2);
    return color;
}

const QColor &toastSurface()
{
    static const QColor color = rgb(255, 255, 255);
    return color;
}

const QColor &cardBackground()
{
    static const QColor color = rgb(255, 255, 255);
    return color;
}

const QColor &pointsBackground()
{
    static const QColor color = rgb(247, 247, 249);
    return color;
}

const QColor &subtleBorder()
{
    static const QColor color = rgb(235, 235, 235);
    return color;
}

const QColor &cardBorder()
{
    static const QColor color = rgb(233, 233, 237);
    return color;
}

const QColor &personaHeroGradientStart()
{
    static const QColor color = rgb(253, 233, 207);
    return color;
}

const QColor &personaHeroGradientEnd()
{
    static const QColor color = rgb(250, 215, 168);
    return color;
}

const QColor &personaHeroAccent()
{
    static const QColor color = rgb(241, 154, 74);
    return color;
}

const QColor &personaHeroAccentLight()
{
    static const QColor color = rgb(251, 221, 179);
    return color;
}

const QColor &contentPrimaryText()
{
    static const QColor color = rgb(31, 31, 31);
    return color;
}

const QColor &contentBodyText()
{
    static const QColor color = rgb(41, 41, 41);
    return color;
}

const QColor &contentSecondaryText()
{
    static const QColor color = rgb(122, 122, 122);
    return color;
}

const QColor &contentTertiaryText()
{
    static const QColor color = rgb(158, 158, 158);
    return color;
}

const QColor &historyHeaderIconTint()
{
    static const QColor color = rgb(122, 122, 122);
    return color;
}

const QColor &historyHeaderMutedText()
{
    static const QColor color = rgb(158, 158, 158);
    return color;
}

const QColor &historyCheckboxBorder()
{
    static const QColor color = rgb(230, 230, 230);
    return color;
}

const QColor &statCardBackground()
{
    static const QColor color = rgb(250, 250, 250);
    return color;
}

const QColor &hoverFill()
{
    static const QColor color = rgb(245, 245, 245);
    return color;
}

const QColor &historyRiskBlockedBarFill()
{
    static const QColor color = rgb(240, 240, 240);
    return color;
}

const QColor &destructiveAccent()
{
    static const QColor color = rgb(240, 90, 55);
    return color;
}

const QColor &pointsPositiveText()
{
    static const QColor color = rgb(27, 128, 86);
    return color;
}

const QColor &warningIconBackground()
{
    static const QColor color = rgb(255, 244, 229);
    return color;
}

const QColor &warningIconTint()
{
    static const QColor color = rgb(182, 94, 10);
    return color;
}

const QColor &errorText()
{
    static const QColor color = rgb(229, 72, 72);
    return color;
}
QLinearGradient Gradient::over(const QRectF &rect) const
{
    QPointF to = rect.bottomLeft();
    if (direction == Direction::leadingToTrailing)
        to = rect.topRight();
    else if (direction == Direction::topLeadingToBottomTrailing)
        to = rect.bottomRight();
    QLinearGradient gradient(rect.topLeft(), to);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    return gradient;
}

const Gradient &toastSuccessOverlayGradient()
{
    static const Gradient gradient{Gradient::Direction::topToBottom, rgb(51, 231, 114, 0.1), rgb(51, 231, 114, 0.1)};
    return gradient;
}

const Gradient &toastErrorOverlayGradient()
{
    static const Gradient gradient{Gradient::Direction::topToBottom, rgb(231, 51, 51, 0.1), rgb(231, 51, 51, 0.1)};
    return gradient;
}

const Gradient &sheetToastSuccessGradient()
{
    static const Gradient gradient{Gradient::Direction::leadingToTrailing, rgb(51, 231, 114, 0.1), rgb(51, 231, 114, 0.1)};
    return gradient;
}

const Gradient &personaHeroGradient()
{
    static const Gradient gradient{Gradient::Direction::topLeadingToBottomTrailing, personaHeroGradientStart(),
                                   personaHeroGradientEnd()};
    return gradient;
}

} // namespace dashboardpalette
