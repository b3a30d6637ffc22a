#pragma once

#include "dashboard/AccountPanelNav.h"

#include <QList>
#include <QString>

#include <optional>

// What the panel shows of each tab. Titles and headings are looked up in the current language
// on every call, so a change of language shows on the next read.
namespace accountpanelnav {

// account, settings, about: the order of the sidebar.
const QList<AccountPanelNav> &allCases();
// "account", "settings", "about".
QString rawValue(AccountPanelNav nav);
// Exactly the three raw values, case-sensitive; none for anything else.
std::optional<AccountPanelNav> fromRawValue(const QString &rawValue);
// The tab's name in the sidebar.
QString title(AccountPanelNav nav);
// The heading above the tab's card.
QString detail(AccountPanelNav nav);
// The symbol of the tab's sidebar button.
QString iconName(AccountPanelNav nav);

} // namespace accountpanelnav
