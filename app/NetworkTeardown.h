#pragma once

#include "orv/OrvNetworkManager.h"

#include "async/PostedWaits.h"

// Made right after the application object, so that it goes right before it: by then every other
// object of the program has gone, and what is left of the network (the shared manager, sessions
// made since the calls in flight were ended, their connections and threads) ends on the main
// thread while the application is still there. So do the waits that the objects' going cancelled,
// whose resumption was posted to an event loop that no longer runs.
class NetworkTeardown
{
public:
    NetworkTeardown() = default;
    ~NetworkTeardown()
    {
        OrvNetworkManager::finishAllSessions();
        async::resumePostedWaitsNow();
        OrvNetworkManager::reset();
    }
    NetworkTeardown(const NetworkTeardown &) = delete;
    NetworkTeardown &operator=(const NetworkTeardown &) = delete;
};
