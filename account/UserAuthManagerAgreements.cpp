// The user's decision on the user agreement and the privacy policy.

#include "account/UserAuthManager.h"

#include "account/UserAuthStorageKeys.h"

#include "core/Localization.h"
#include "core/UserDefaults.h"

namespace Keys = UserAuthStorageKeys;

void UserAuthManager::acceptUserAgreements()
{
    m_userDefaults.setBoolean(Keys::agreementsAccepted, true);
    m_userDefaults.setBoolean(Keys::agreementsDeclined, false);
    setShowingAgreementPrompt(false);
    m_hasAcceptedUserAgreements = true;
    Q_EMIT hasAcceptedUserAgreementsChanged(true);
    m_agreementsDecision = AgreementsDecision::Accepted;
    Q_EMIT agreementsDecisionChanged(m_agreementsDecision);
    m_logger.info(QStringLiteral("agreements prompt dismissed via accept"));
}

void UserAuthManager::declineUserAgreements()
{
    m_userDefaults.setBoolean(Keys::agreementsAccepted, false);
    setShowingAgreementPrompt(false);
    m_hasAcceptedUserAgreements = false;
    Q_EMIT hasAcceptedUserAgreementsChanged(false);
    m_userDefaults.setBoolean(Keys::agreementsDeclined, true);
    m_agreementsDecision = AgreementsDecision::Declined;
    Q_EMIT agreementsDecisionChanged(m_agreementsDecision);
    m_logger.info(QStringLiteral("agreements prompt dismissed via decline"));
    // Without the agreements nobody stays signed in, also not after a restart; a refresh still
    // running no longer publishes its session.
    clearPersistedSession();
    stateTransition(UserAuthState::unauthenticated(localizedString(QStringLiteral("auth_login_agreements_required"))));
}

void UserAuthManager::setShowingAgreementPrompt(bool showing)
{
    m_isShowingAgreementPrompt = showing;
    Q_EMIT isShowingAgreementPromptChanged(showing);
}
