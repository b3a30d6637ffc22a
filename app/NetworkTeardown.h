#pragma once

#include "orv/OrvNetworkManager.h"

#include "async/PostedWaits.h"

// Made right after the application object, so that it goes right before it: by then every other
// object of the program has gone, and what is left of the network (the shared manager, sessions
// made since the calls in flight were ended, their connections and threads) ends on the main
// thread while the application is still there.
class NetworkTeardown
{
public:
    NetworkTeardown() = default;
    ~NetworkTeardown()
    {
        endCalls();
        OrvNetworkManager::reset();
    }
    NetworkTeardown(const NetworkTeardown &) = delete;
    NetworkTeardown &operator=(const NetworkTeardown &) = delete;

    // Ends every call in flight, cancelled, and resumes at once every wait whose resumption was
    // posted to the event loop, which no longer runs: a call's that finishing the sessions does
    // not resume itself (its retry's delay ran out in the loop's last pass, say), and whatever
    // else the quit cancelled. Each unwinds through what awaits it, which must still be there:
    // called once the event loop is over, before the program's objects go, and by the destructor
    // again for what their going posted.
    void endCalls()
    {
        OrvNetworkManager::finishAllSessions();
        async::resumePostedWaitsNow();
    }
};
