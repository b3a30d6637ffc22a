#pragma once

#include "ui/dashboard/DashboardSlots.h"

#include "dashboard/SidebarRoute.h"

#include <QPointer>
#include <QWidget>

class DashboardWindowState;

// The right-hand column: the page of the active route on white, the new-user guide in place of
// the home page while it is due. A page is made when its route becomes active and dropped when
// the route is left.
class DetailPane final : public QWidget
{
    Q_OBJECT

public:
    DetailPane(DashboardWindowState &state, DashboardSlots slots, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Content {
        home,
        newUserGuide,
        dictionary,
        style,
    };

    Content wantedContent() const;
    void refresh();

    DashboardWindowState &m_state;
    const DashboardSlots m_slots;
    std::optional<Content> m_content;
    QPointer<QWidget> m_page;
};
