#include "dashboard/SidebarRoute.h"

#include "core/Localization.h"

namespace {

struct RouteRow
{
    SidebarRoute route;
    const char *rawValue;
    const char *titleKey;
    const char *iconAssetName;
    const char *fallbackSystemName;
};

constexpr RouteRow rows[] = {
    {SidebarRoute::home, "home", "roda_dashboard_nav_home", "sidebar_icon_home", "house"},
    {SidebarRoute::dictionary, "dictionary", "roda_dashboard_nav_dictionary", "sidebar_icon_dictionary", "book.closed"},
    {SidebarRoute::style, "style", "roda_dashboard_nav_personas", "sidebar_icon_persona", "person.crop.circle.dashed"},
    {SidebarRoute::settings, "settings", "roda_dashboard_nav_settings", "sidebar_icon_settings", "gearshape"},
    {SidebarRoute::points, "points", "roda_dashboard_nav_points", "sidebar_icon_points", "bolt"},
    {SidebarRoute::help, "help", "roda_dashboard_nav_support", "sidebar_icon_feedback", "questionmark.circle"},
};

const RouteRow &row(SidebarRoute route)
{
    return rows[int(route)];
}

} // namespace

namespace sidebarroute {

QList<SidebarRoute> allCases()
{
    QList<SidebarRoute> routes;
    for (const RouteRow &entry : rows)
        routes.append(entry.route);
    return routes;
}

QList<SidebarRoute> primaryRoutes()
{
    return {SidebarRoute::home, SidebarRoute::dictionary, SidebarRoute::style};
}

bool isPrimary(SidebarRoute route)
{
    return primaryRoutes().contains(route);
}

QString rawValue(SidebarRoute route)
{
    return QString::fromLatin1(row(route).rawValue);
}

std::optional<SidebarRoute> fromRawValue(const QString &rawValue)
{
    for (const RouteRow &entry : rows) {
        if (rawValue == QLatin1String(entry.rawValue))
            return entry.route;
    }
    return std::nullopt;
}

QString titleKey(SidebarRoute route)
{
    return QString::fromLatin1(row(route).titleKey);
}

QString title(SidebarRoute route)
{
    return localizedString(titleKey(route));
}

QString iconAssetName(SidebarRoute route)
{
    return QString::fromLatin1(row(route).iconAssetName);
}

QString fallbackSystemName(SidebarRoute route)
{
    return QString::fromLatin1(row(route).fallbackSystemName);
}

} // namespace sidebarroute
