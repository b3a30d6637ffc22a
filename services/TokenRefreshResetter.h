#pragma once

#include "orv/OrvTokenRefreshManager.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

// After three failed token refreshes in a row the shared refresh manager refuses to try again
// until it is reset. This resets it when a refresh may succeed again: when the network comes back
// ("RodaConnectivityRestored") and when a user has signed in (requestReset()). A refresh that is
// running at that moment is left to finish first, so that the requests waiting for it get its
// outcome rather than a cancellation, and so that no second refresh starts alongside it: with
// rotating refresh tokens, two refreshes at once invalidate each other. Lives on the main thread.
class TokenRefreshResetter : public QObject
{
    Q_OBJECT

public:
    explicit TokenRefreshResetter(QObject *parent = nullptr);

    void requestReset();
    // `handler`, reporting to this resetter while it runs.
    OrvTokenRefreshManager::RefreshHandler tracked(OrvTokenRefreshManager::RefreshHandler handler);

private:
    static QCoro::Task<void> run(QPointer<TokenRefreshResetter> self, OrvTokenRefreshManager::RefreshHandler handler);
    void refreshEnded();
    static void resetNow();

    int m_running = 0;
    bool m_resetPending = false;
};
