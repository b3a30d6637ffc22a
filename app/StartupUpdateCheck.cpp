#include "app/StartupUpdateCheck.h"

#include "update/VersionUpdateController.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "async/TaskHandle.h"

#include <QCoroSignal>

namespace {

using Requirement = StartupUpdateCheck::Requirement;

// The first of the two contenders to finish sets the result; the later one is ignored.
class Race : public QObject
{
    Q_OBJECT

public:
    std::optional<Requirement> result;

    void finish(Requirement requirement)
    {
        if (result)
            return;
        result = requirement;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

QCoro::Task<void> runReleaseCheck(QPointer<Race> race, StartupUpdateCheck::ReleaseCheck check, RodaLogger logger,
                                  async::CancellationToken token)
{
    Requirement requirement = Requirement::None;
    std::exception_ptr failure;
    try {
        requirement = co_await check(token);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancelled: the timer won and nobody waits for this answer any more.
    if (!race || token.isCancelled())
        co_return;
    if (failure)
        logger.info(QStringLiteral("startup update check skipped: ") + async::describeError(failure));
    race->finish(requirement);
}

QCoro::Task<void> runTimer(QPointer<Race> race, StartupUpdateCheck::Timer timer, std::chrono::milliseconds timeout,
                           async::CancellationToken token)
{
    co_await timer(timeout, token);
    if (race)
        race->finish(Requirement::None);
}

QCoro::Task<Requirement> controllerRequirement(QPointer<VersionUpdateController> controller, async::CancellationToken token)
{
    if (!controller)
        co_return Requirement::None;
    const StartupUpdateRequirement requirement = co_await controller->startupReleaseRequirement(std::move(token));
    switch (requirement.kind) {
    case StartupUpdateRequirement::Kind::Forced:
        co_return Requirement::Forced;
    case StartupUpdateRequirement::Kind::Recommended:
        co_return Requirement::Recommended;
    case StartupUpdateRequirement::Kind::None:
        break;
    }
    co_return Requirement::None;
}

} // namespace

StartupUpdateCheck::ReleaseCheck StartupUpdateCheck::releaseCheckOf(QPointer<VersionUpdateController> controller)
{
    return [controller](async::CancellationToken token) { return controllerRequirement(controller, std::move(token)); };
}

StartupUpdateCheck::StartupUpdateCheck(ReleaseCheck releaseCheck, Timer timer)
    : m_releaseCheck(std::move(releaseCheck))
    , m_timer(timer ? std::move(timer) : Timer(&async::sleepFor))
    , m_logger(QStringLiteral("update"))
{
}

QCoro::Task<StartupUpdateCheck::Requirement> StartupUpdateCheck::startupUpdateRequirement(std::chrono::milliseconds timeout) const
{
    auto race = std::make_unique<Race>();
    const QPointer<Race> target = race.get();
    const ReleaseCheck check = m_releaseCheck;
    const Timer timer = m_timer;
    const RodaLogger logger = m_logger;
    // Both handles cancel their task when they go, so the contender that lost stops with them.
    async::TaskHandle<void> checking([target, check, logger](async::CancellationToken token) {
        return runReleaseCheck(target, check, logger, std::move(token));
    });
    async::TaskHandle<void> timing(
        [target, timer, timeout](async::CancellationToken token) { return runTimer(target, timer, timeout, std::move(token)); });
    if (!race->result)
        co_await qCoro(race.get(), &Race::finished);
    co_return *race->result;
}

#include "StartupUpdateCheck.moc"
