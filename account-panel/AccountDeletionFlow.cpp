#include "account-panel/AccountDeletionFlow.h"

#include "account-panel/DigitsOnly.h"

#include "account/UserAuthManager.h"
#include "core/Localization.h"

#include "async/Error.h"

namespace {

QString builtInNotice()
{
    return localizedString(QStringLiteral("account_panel_delete_body"));
}

} // namespace

AccountDeletionFlow::AccountDeletionFlow(UserAuthManager &authManager, std::function<void()> onClose, QObject *parent)
    : QObject(parent)
    , m_authManager(authManager)
    , m_onClose(std::move(onClose))
    , m_noticeText(builtInNotice())
{
}

void AccountDeletionFlow::open()
{
    if (m_showDeleteConfirmation)
        return;
    m_showDeleteConfirmation = true;
    m_tailNumberInput.clear();
    m_deleteErrorMessage.reset();
    m_noticeText = builtInNotice();
    loadNotice(Self(this), ++m_noticeGeneration, m_authManager.fetchAccountWriteOffNotice());
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

void AccountDeletionFlow::close()
{
    if (!m_showDeleteConfirmation || m_isDeletingAccount)
        return;
    m_showDeleteConfirmation = false;
    m_tailNumberInput.clear();
    m_deleteErrorMessage.reset();
    ++m_noticeGeneration;
    Q_EMIT changed();
}

void AccountDeletionFlow::setTailNumberInput(const QString &text)
{
    if (m_isDeletingAccount)
        return;
    m_tailNumberInput = digitsOnly(text, tailNumberLength);
    m_deleteErrorMessage.reset();
    Q_EMIT changed();
}

void AccountDeletionFlow::deleteAccount()
{
    m_deleteErrorMessage.reset();
    const QString tailNumber = digitsOnly(m_tailNumberInput, tailNumberLength);
    if (tailNumber.size() != tailNumberLength) {
        m_deleteErrorMessage = localizedString(QStringLiteral("account_panel_delete_validation"));
        Q_EMIT changed();
        Q_EMIT focusRequested();
        return;
    }
    m_isDeletingAccount = true;
    m_logger.info(QStringLiteral("Write-off flow started"));
    Q_EMIT changed();
    runDeletion(Self(this), m_authManager.writeOffAccount(tailNumber, requestVersion));
}

QCoro::Task<void> AccountDeletionFlow::runDeletion(Self self, QCoro::Task<void> request)
{
    std::optional<QString> failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = async::describeError(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        self->failDeletion(*failure);
    else
        self->finishDeletion();
}

void AccountDeletionFlow::finishDeletion()
{
    m_logger.info(QStringLiteral("Write-off completed successfully"));
    m_isDeletingAccount = false;
    m_tailNumberInput.clear();
    m_showDeleteConfirmation = false;
    ++m_noticeGeneration;
    Q_EMIT changed();
    if (m_onClose)
        m_onClose();
}

void AccountDeletionFlow::failDeletion(const QString &description)
{
    m_logger.error(QStringLiteral("Write-off failed: ") + description);
    m_deleteErrorMessage = description;
    m_isDeletingAccount = false;
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

QCoro::Task<void> AccountDeletionFlow::loadNotice(Self self, quint64 generation, QCoro::Task<std::optional<QString>> request)
{
    const std::optional<QString> notice = co_await std::move(request);
    if (!self || generation != self->m_noticeGeneration)
        co_return;
    self->m_noticeText = notice.value_or(builtInNotice());
    Q_EMIT self->changed();
}

#include "moc_AccountDeletionFlow.cpp"
