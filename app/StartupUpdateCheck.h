#pragma once

#include "async/CancellationToken.h"

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <functional>

// The start-up's look for a new version, raced against a time limit: whichever ends first gives
// the answer and the other is cancelled. A limit that runs out first, or a failing release check,
// gives `None`. The timer is injected so that tests run it by hand.
class VersionUpdateController;

class StartupUpdateCheck
{
public:
    enum class Requirement {
        None,
        Recommended,
        Forced,
    };

    // The service's release check; it passes the token to what it awaits.
    using ReleaseCheck = std::function<QCoro::Task<Requirement>(async::CancellationToken)>;
    // Ends after the given time, or throws when the token is cancelled first.
    using Timer = std::function<QCoro::Task<void>(std::chrono::milliseconds, async::CancellationToken)>;

    static constexpr std::chrono::milliseconds startupTimeout{1500};

    // The controller's look at the channel's release; None once the controller is gone.
    static ReleaseCheck releaseCheckOf(QPointer<VersionUpdateController> controller);

    // The timer is async::sleepFor unless another is given.
    explicit StartupUpdateCheck(ReleaseCheck releaseCheck, Timer timer = {});

    // Never throws.
    QCoro::Task<Requirement> startupUpdateRequirement(std::chrono::milliseconds timeout) const;

private:
    ReleaseCheck m_releaseCheck;
    Timer m_timer;
    RodaLogger m_logger;
};
