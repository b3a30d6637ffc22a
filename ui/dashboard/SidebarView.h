#pragma once

#include "dashboard/SidebarRoute.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class DashboardNavigation;
class SidebarNavButton;
class QVBoxLayout;

// The dashboard's left column, 208 wide: the logo, the three pages, and at the bottom the
// settings, points (while the user has points) and help entries. It only reports the clicked
// entry to the navigation; what is highlighted follows the navigation.
class SidebarView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 208;
    // The points text while the entry is shown, else none.
    using PointsText = std::function<std::optional<QString>()>;

    SidebarView(DashboardNavigation &navigation, PointsText pointsText, QWidget *parent = nullptr);

    // Reads the points again (after the wallets changed).
    void refreshPoints();
    // The entries in their order, the points entry only while it is shown.
    QList<SidebarNavButton *> entries() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshActive();

    DashboardNavigation &m_navigation;
    const PointsText m_pointsText;
    QWidget *m_brand = nullptr;
    QList<SidebarNavButton *> m_primary;
    QList<SidebarNavButton *> m_secondary;
};
