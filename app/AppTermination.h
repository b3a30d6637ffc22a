#pragma once

#include <QObject>

class AppDelegate;

// Carries out the requests to quit: the delegate is asked (the dashboard may hold the quit back),
// cleans up (which may wait a moment for the dictations being processed, on a nested event loop)
// and then the event loop is to end. The work runs on the event loop's next pass, never inside
// the call that asked: that call is often the click of a menu entry or a button that the clean-up
// deletes (the tray's menu goes with the tray item, the dashboard with its window), and the click's
// own handling still runs in it once the request returns. Requests while one waits for its turn or
// while the program quits change nothing. The delegate's terminationRequested() is such a request.
// Main thread.
class AppTermination final : public QObject
{
    Q_OBJECT

public:
    explicit AppTermination(AppDelegate &delegate, QObject *parent = nullptr);

    void request();

Q_SIGNALS:
    // The delegate has cleaned up: the event loop is to end now.
    void finished();

private:
    void carryOut();

    AppDelegate &m_delegate;
    bool m_pending = false;
    bool m_quitting = false;
};
