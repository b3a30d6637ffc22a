#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

// The dashboard's colours, shared by the window and the pages it hosts: each made once, on first
// Use. There is no dark variant: the window is always drawn light.
namespace dashboardpalette {

// Window background behind all content
const QColor &dashboardWindowBackground();
// Sidebar column
const QColor &sidebarBackground();
// Page (detail pane) background
const QColor &detailPaneBackground();
// Sidebar button of the active route
const QColor &sidebarNavActiveBackground();
// Hovered sidebar button that is not active
const QColor &sidebarNavHoverBackground();
// Text and icon tint of primary sidebar buttons
const QColor &sidebarNavPrimaryText();
// Text and icon tint of secondary sidebar buttons
const QColor &sidebarNavSecondaryText();
// Brand title of the sidebar header
const QColor &sidebarBrandText();
// Filled selection circle of a history row in batch mode
const QColor &historySelectionAccent();
// Primary text of pages and dialogs
const QColor &dashboardPrimaryText();
// Secondary text of pages and dialogs
const QColor &dashboardSecondaryText();
// Toast message text
const QColor &toastMessageText();
// Sheet titles
const QColor &sheetTitleText();
// Secondary text and close icons of sheets
const QColor &sheetSecondaryText();
// Placeholders, counters and light borders of sheets
const QColor &sheetPlaceholderText();
// Input field fill of the help sheet
const QColor &sheetFieldBackground();
// Accent colour of the help sheet
const QColor &sheetAccent();
// Enabled primary button fill
const QColor &sheetPrimaryButtonFill();
// Disabled primary button fill
const QColor &sheetPrimaryButtonDisabledFill();
// Primary button label
const QColor &sheetPrimaryButtonText();
// Success icon of toasts
const QColor &toastSuccessAccent();
// Success toast border
const QColor &toastSuccessBorder();
// Error icon of toasts
const QColor &toastErrorAccent();
// Error toast border
const QColor &toastErrorBorder();
// Toast surface
const QColor &toastSurface();
// Cards, panels and dialog surfaces
const QColor &cardBackground();
// Points ledger background
const QColor &pointsBackground();
// Thin borders of history dialogs and the history header
const QColor &subtleBorder();
// Card and dialog strokes
const QColor &cardBorder();
// First stop of `personaHeroGradient`
const QColor &personaHeroGradientStart();
// Second stop of `personaHeroGradient`
const QColor &personaHeroGradientEnd();
// Persona hero card accent
const QColor &personaHeroAccent();
// Persona hero card light accent
const QColor &personaHeroAccentLight();
// Titles and values on the home and history pages
const QColor &contentPrimaryText();
// Body text on the home and history pages
const QColor &contentBodyText();
// Secondary text on the home and history pages
const QColor &contentSecondaryText();
// Tertiary text and icons (times, actions, anomalies)
const QColor &contentTertiaryText();
// History header action icons and labels
const QColor &historyHeaderIconTint();
// Muted hint text of the history list
const QColor &historyHeaderMutedText();
// Empty selection circle of a history row in batch mode
const QColor &historyCheckboxBorder();
// Home statistics card
const QColor &statCardBackground();
// Hover fills of header buttons and menu rows; history card stroke
const QColor &hoverFill();
// Placeholder bar of a risk-blocked history row
const QColor &historyRiskBlockedBarFill();
// Destructive and warning accents (persona deletion, persona save error)
const QColor &destructiveAccent();
// Positive point amounts in the ledger
const QColor &pointsPositiveText();
// Warning icon circle of the persona save error dialog
const QColor &warningIconBackground();
// Warning icon of the persona save error dialog
const QColor &warningIconTint();
// Error messages and negative amounts
const QColor &errorText();
// A linear gradient over a rectangle: two colour stops from one edge or corner to the opposite.
struct Gradient
{
    enum class Direction {
        topToBottom,
        leadingToTrailing,
        topLeadingToBottomTrailing,
    };
    Direction direction;
    QColor start;
    QColor end;

    // The gradient laid over `rect`.
    QLinearGradient over(const QRectF &rect) const;
};

// Tint over a success toast.
const Gradient &toastSuccessOverlayGradient();
// Tint over an error toast.
const Gradient &toastErrorOverlayGradient();
// Tint of the help sheet's success toast.
const Gradient &sheetToastSuccessGradient();
// Persona hero card background.
const Gradient &personaHeroGradient();

} // namespace dashboardpalette
