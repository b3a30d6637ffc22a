#pragma once

#include <QList>
#include <QString>

#include <optional>

// The entries of the dashboard's sidebar. The first three are pages of the detail pane; the
// last three open the settings panel, the points ledger and the help overlay over the page.
enum class SidebarRoute {
    home,
    dictionary,
    style,
    settings,
    points,
    help,
};

namespace sidebarroute {

// Every route, in the sidebar's order.
QList<SidebarRoute> allCases();
// The routes that are pages: home, dictionary, style.
QList<SidebarRoute> primaryRoutes();
bool isPrimary(SidebarRoute route);

QString rawValue(SidebarRoute route);
// Exactly one of the raw values; anything else is absent.
std::optional<SidebarRoute> fromRawValue(const QString &rawValue);

QString titleKey(SidebarRoute route);
// The title in the current application language, looked up at each call.
QString title(SidebarRoute route);
QString iconAssetName(SidebarRoute route);
// The symbol drawn when the icon image is missing.
QString fallbackSystemName(SidebarRoute route);

} // namespace sidebarroute
