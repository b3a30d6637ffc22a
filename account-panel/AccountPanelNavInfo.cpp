#include "account-panel/AccountPanelNavInfo.h"

#include "core/Localization.h"

#include <array>

namespace accountpanelnav {

namespace {

struct NavInfo
{
    AccountPanelNav nav;
    const char *rawValue;
    const char *titleKey;
    const char *detailKey;
    const char *iconName;
};

constexpr std::array<NavInfo, 3> infos = {{
    {AccountPanelNav::account, "account", "account_panel_nav_account", "account_panel_detail_account", "person.circle"},
    {AccountPanelNav::settings, "settings", "account_panel_nav_settings", "account_panel_detail_settings", "gearshape"},
    {AccountPanelNav::about, "about", "account_panel_nav_about", "account_panel_detail_about", "info.circle"},
}};

const NavInfo &info(AccountPanelNav nav)
{
    for (const NavInfo &candidate : infos) {
        if (candidate.nav == nav)
            return candidate;
    }
    return infos.front();
}

} // namespace

const QList<AccountPanelNav> &allCases()
{
    static const QList<AccountPanelNav> cases = {AccountPanelNav::account, AccountPanelNav::settings, AccountPanelNav::about};
    return cases;
}

QString rawValue(AccountPanelNav nav)
{
    return QString::fromLatin1(info(nav).rawValue);
}

std::optional<AccountPanelNav> fromRawValue(const QString &rawValue)
{
    for (const NavInfo &candidate : infos) {
        if (rawValue == QLatin1String(candidate.rawValue))
            return candidate.nav;
    }
    return std::nullopt;
}

QString title(AccountPanelNav nav)
{
    return localizedString(QString::fromLatin1(info(nav).titleKey));
}

QString detail(AccountPanelNav nav)
{
    return localizedString(QString::fromLatin1(info(nav).detailKey));
}

QString iconName(AccountPanelNav nav)
{
    return QString::fromLatin1(info(nav).iconName);
}

} // namespace accountpanelnav
