#include "account-panel/AboutUpdateCheck.h"

#include "core/Localization.h"

AboutUpdateCheck::AboutUpdateCheck(VersionUpdateController &controller, std::function<bool()> isAboutSelected, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_isAboutSelected(std::move(isAboutSelected))
{
}

void AboutUpdateCheck::refresh(bool showsProgress)
{
    if (!m_isAboutSelected())
        return;
    if (showUnavailableReason())
        return;
    m_updateCheckMessage.reset();
    m_isCheckingUpdate = showsProgress;
    Q_EMIT changed();
    finishRefresh(Self(this), m_controller.runCheck(VersionUpdateController::Trigger::Manual, false, false, false));
}

QCoro::Task<void> AboutUpdateCheck::finishRefresh(Self self, QCoro::Task<std::optional<AppReleaseInfo>> check)
{
    try {
        co_await std::move(check);
    } catch (...) {
        // Only the controller's release state matters; it shows in the about card.
    }
    if (self)
        self->endProgressIfShown();
}

void AboutUpdateCheck::startManualCheck()
{
    if (m_isCheckingUpdate || showUnavailableReason())
        return;
    m_updateCheckMessage.reset();
    m_isCheckingUpdate = true;
    Q_EMIT changed();
    finishManualCheck(Self(this), m_controller.checkForUpdatesManually());
}

QCoro::Task<void> AboutUpdateCheck::finishManualCheck(Self self, QCoro::Task<VersionUpdateController::ManualCheckOutcome> check)
{
    using Kind = VersionUpdateController::ManualCheckOutcome::Kind;
    const VersionUpdateController::ManualCheckOutcome outcome = co_await std::move(check);
    if (!self)
        co_return;
    switch (outcome.kind) {
    case Kind::UpdateAvailable:
        self->m_updateCheckMessage.reset();
        break;
    case Kind::Failed:
        self->m_updateCheckMessage = localizedFormat(QStringLiteral("account_panel_about_update_check_failed_format"),
                                                     {outcome.message});
        break;
    case Kind::NoUpdate:
        self->m_updateCheckMessage = localizedString(QStringLiteral("account_panel_about_already_latest"));
        break;
    }
    Q_EMIT self->changed();
    self->endProgressIfShown();
}

bool AboutUpdateCheck::showUnavailableReason()
{
    const std::optional<QString> &reason = m_controller.updatesUnavailableReason();
    if (!reason)
        return false;
    if (m_updateCheckMessage != reason) {
        m_updateCheckMessage = reason;
        Q_EMIT changed();
    }
    return true;
}

void AboutUpdateCheck::endProgressIfShown()
{
    if (!m_isAboutSelected() || !m_isCheckingUpdate)
        return;
    m_isCheckingUpdate = false;
    Q_EMIT changed();
}

#include "moc_AboutUpdateCheck.cpp"
