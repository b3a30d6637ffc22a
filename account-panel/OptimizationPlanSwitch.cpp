#include "account-panel/OptimizationPlanSwitch.h"

#include "account/UserAuthManager.h"

#include "async/Error.h"

OptimizationPlanSwitch::OptimizationPlanSwitch(UserAuthManager &authManager, QObject *parent)
    : QObject(parent)
    , m_authManager(authManager)
{
}

void OptimizationPlanSwitch::load()
{
    // Nobody to ask for: the switch shows the default.
    if (!m_authManager.state().isAuthenticated()) {
        if (!m_isEnabled) {
            m_isEnabled = true;
            Q_EMIT changed();
        }
        return;
    }
    applyLoad(Self(this), m_authManager.getOptimizeDataConfig());
}

QCoro::Task<void> OptimizationPlanSwitch::applyLoad(Self self, QCoro::Task<bool> request)
{
    std::optional<bool> value;
    std::optional<QString> failure;
    try {
        value = co_await std::move(request);
    } catch (...) {
        failure = async::describeError(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        self->m_logger.error(QStringLiteral("get optimize_data error: ") + *failure);
        if (self->m_isEnabled)
            co_return;
        value = true;
    }
    if (self->m_userChangeStands) {
        self->m_logger.info(QStringLiteral("optimize_data loaded after a change of the user's; the change stays"));
        co_return;
    }
    self->m_isEnabled = value;
    Q_EMIT self->changed();
}

void OptimizationPlanSwitch::toggle(bool enabled)
{
    if (m_isLoading)
        return;
    const std::optional<bool> previous = m_isEnabled;
    const bool previousStanding = m_userChangeStands;
    m_isLoading = true;
    m_isEnabled = enabled;
    m_userChangeStands = true;
    Q_EMIT changed();
    applySave(Self(this), m_authManager.setOptimizeDataConfig(enabled), previous, previousStanding);
}

QCoro::Task<void> OptimizationPlanSwitch::applySave(Self self, QCoro::Task<bool> request, std::optional<bool> previous,
                                                    bool previousStanding)
{
    std::optional<bool> accepted;
    std::optional<QString> failure;
    try {
        accepted = co_await std::move(request);
    } catch (...) {
        failure = async::describeError(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        self->m_logger.error(QStringLiteral("set optimize_data error: ") + *failure);
    else if (!*accepted)
        self->m_logger.error(QStringLiteral("set optimize_data failed, reverted to previous value"));
    if (failure || !*accepted) {
        self->m_isEnabled = previous;
        self->m_userChangeStands = previousStanding;
    }
    self->m_isLoading = false;
    Q_EMIT self->changed();
}

#include "moc_OptimizationPlanSwitch.cpp"
