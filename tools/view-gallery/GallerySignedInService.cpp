#include "tools/view-gallery/GallerySignedInService.h"

#include "core/UsageAnalyticsService.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "services/SharedCredentialStore.h"
#include "tools/dev-service/routes/Routes.h"

#include <stdexcept>

namespace {

class SignedInUser : public UserSessionProviding
{
public:
    explicit SignedInUser(UserAuthSession session)
        : m_session(std::move(session))
    {
    }
    std::optional<UserAuthSession> currentSession() const override { return m_session; }

private:
    UserAuthSession m_session;
};

} // namespace

GallerySignedInService::GallerySignedInService(const QString &userID)
    : m_analytics(std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("view-gallery")},
                                                          m_reporter, RodaLogger(QStringLiteral("analytics"))))
    , m_userID(userID)
{
    devservice::installRoutes(m_service);
    if (m_service.listen() == 0)
        throw std::runtime_error("the dev service could not listen on loopback");
    AppConfiguration configuration = AppConfiguration::defaults();
    const QString base = m_service.baseUrl().toString(QUrl::StripTrailingSlash);
    for (const OrvDomainKey &key : AppDomainKey::all)
        configuration.domains[configuration.environment].insert(key, base);
    m_analytics->configure(std::nullopt);
    AppNetworkConfig::setupNetwork(m_analytics, configuration);
    m_accessToken = m_service.state().signIn(userID).accessToken;
    SharedCredentialStore::replace(QStringLiteral("Bearer ") + m_accessToken, userID);
    UserAuthSession session;
    session.userID = userID;
    session.accessToken = m_accessToken;
    m_user = std::make_shared<SignedInUser>(session);
}
