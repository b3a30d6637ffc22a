#pragma once

#include <QStringList>

#include <algorithm>

// The fixed measures the dashboard window gives its sidebar and pages.
namespace dashboardlayout {

// Top padding of the sidebar's logo. The window's title-bar buttons are drawn by the window
// manager, outside the window's content, so this is the padding of a window without them in it.
inline constexpr double sidebarBrandTopPadding = 50;

// Top padding of every page, and the room above the pinned history header.
constexpr double contentTopInset(double brandTopPadding = sidebarBrandTopPadding)
{
    return std::max(brandTopPadding - 10, 20.0);
}

// Leading and trailing padding of every page.
inline constexpr double mainContentHorizontalPadding = 24;
inline constexpr double mainContentTrailingPadding = 24;

// The home page's statistics and history header.
inline constexpr double statsCollapseDistance = 52;
inline constexpr double historyHeaderRowHeight = 28;
inline constexpr double historyHeaderTextTopInset = 0;
inline constexpr double historyHeaderToCardSpacing = 12;

// The symbols the persona page offers as icons, in their order.
inline QStringList personaIconOptions()
{
    return {QStringLiteral("sparkles"),
            QStringLiteral("globe"),
            QStringLiteral("terminal.fill"),
            QStringLiteral("briefcase.fill"),
            QStringLiteral("flame.fill"),
            QStringLiteral("bolt.fill"),
            QStringLiteral("crown.fill"),
            QStringLiteral("antenna.radiowaves.left.and.right"),
            QStringLiteral("heart.fill"),
            QStringLiteral("person.2.fill"),
            QStringLiteral("chevron.left.slash.chevron.right"),
            QStringLiteral("book.fill"),
            QStringLiteral("mic.fill"),
            QStringLiteral("paintbrush.fill"),
            QStringLiteral("leaf.fill")};
}

} // namespace dashboardlayout
