#pragma once

#include "dashboard/DashboardHistoryState.h"
#include "dashboard/DashboardNavigation.h"
#include "dashboard/DashboardStateActions.h"
#include "dashboard/DashboardToasts.h"
#include "dashboard/DetailPaneActions.h"
#include "dashboard/DictionaryEditing.h"
#include "dashboard/HistoryMutations.h"
#include "dashboard/HistoryPanelState.h"
#include "dashboard/HomeScrollState.h"
#include "dashboard/NewUserFlow.h"
#include "dashboard/PersonaDialogState.h"
#include "dashboard/ResultFeedbackFlow.h"
#include "dashboard/ScrollActivityStore.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DelayedCalls;
class DictionaryDraftRuntimeStore;
class UserDefaults;

// Everything the dashboard window knows, split by concern, each part reachable without a window:
// where the user is, the toasts, the history and its changes, result feedback, the dictionary,
// the new-user flow, the persona questions and the reactions to the rest of the program. One per
// window; main thread only.
class DashboardWindowState : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DashboardNavigation::Services navigation;
        HistoryMutations::Services history;
        ResultFeedbackFlow::Services feedback;
        DictionaryEditing::Services dictionary;
        NewUserFlow::Services newUser;
        DashboardStateActions::Services actions;
        PersonaDialogState::RemoveActivePersona removeActivePersona;
        DashboardHistoryState::CalendarSource calendar;
        ScrollActivityStore::Uptime uptime;
    };

    DashboardWindowState(Services services, DelayedCalls &delays, DictionaryDraftRuntimeStore &draftStore, UserDefaults &defaults,
                         QObject *parent = nullptr);

    DashboardNavigation navigation;
    DashboardToasts toasts;
    DetailPaneActions pageActions;
    DashboardHistoryState history;
    HistoryMutations historyMutations;
    HistoryPanelState historyPanel;
    ResultFeedbackFlow feedback;
    DictionaryEditing dictionary;
    NewUserFlow newUser;
    PersonaDialogState personas;
    ScrollActivityStore scrollActivity;
    HomeScrollState homeScroll;
    DashboardStateActions actions;
    DictionaryDraftRuntimeStore &draftStore;

    // The switch of the settings' advanced section, kept in the user defaults (off when never
    // set).
    bool advancedSettingsEnabled() const;
    void setAdvancedSettingsEnabled(bool enabled);

    // The persona page's view model: made by `make` (with the state as its owner) the first time
    // it is asked for and kept for the window's life, so that the page finds it as it left it.
    QObject &personaViewModel(const std::function<QObject *(QObject *owner)> &make);

Q_SIGNALS:
    // Any part changed.
    void changed();

private:
    UserDefaults &m_defaults;
    QPointer<QObject> m_personaViewModel;
};
