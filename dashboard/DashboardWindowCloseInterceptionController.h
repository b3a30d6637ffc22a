#pragma once

#include <QObject>

// Where the application delegate and the dashboard meet over closing the dashboard window and
// quitting while the dictionary holds an unsaved draft. The dashboard arms both flags together
// while it is on screen with a draft; the delegate then refuses the request and sends the
// matching signal, on which the dashboard asks the user. A signal reaches only the receivers
// connected when it is sent. The flags notify nobody. Main thread only.
class DashboardWindowCloseInterceptionController : public QObject
{
    Q_OBJECT

public:
    explicit DashboardWindowCloseInterceptionController(QObject *parent = nullptr);

    bool shouldInterceptSettingsWindowClose = false;
    bool shouldInterceptAppTermination = false;

Q_SIGNALS:
    // Sent by the delegate once for each refused close request of the dashboard window.
    void settingsWindowCloseRequestSubject();
    // Sent by the delegate once for each refused termination request.
    void appTerminationRequestSubject();
    // Sent by the dashboard when the user answers such a request by staying.
    void appTerminationCancelled();
};
