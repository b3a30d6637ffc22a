#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class AppDelegate;
class AppEnvironment;
class DashboardWindowState;
class RodaDashboardView;

// The dashboard window's content once the user is signed in and through onboarding: the window
// root over the composition root's services, with the root's state following the sign-in, the
// usage history and totals, the hot words, the permissions, the retry outcomes and the
// application becoming active. The state outlives the views built over it.
class DashboardHost final : public QWidget
{
    Q_OBJECT

public:
    DashboardHost(AppEnvironment &environment, QPointer<AppDelegate> delegate, QWidget *parent = nullptr);
    ~DashboardHost() override;

    DashboardWindowState &state() { return *m_state; }
    RodaDashboardView *view() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void observe();
    void refreshHistory();
    void refreshStatCards();

    AppEnvironment &m_environment;
    std::unique_ptr<DashboardWindowState> m_state;
    RodaDashboardView *m_view = nullptr;
};
