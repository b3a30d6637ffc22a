#include "input/output/AgentNetworkSession.h"

#include "core/VozoZovurido.h"
#include "services/NetworkSessionFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The time-out in whole milliseconds; one that does not fit waits as long as Qt can.
int transferTimeoutMilliseconds(double seconds)
{
    const double milliseconds = std::ceil(seconds * 1000);
    if (!(milliseconds >= 1))
        return 1;
    return int(std::min(milliseconds, double(std::numeric_limits<int>::max())));
}

} // namespace

std::unique_ptr<QNetworkAccessManager> makeAgentNetworkSession(const NetworkSessionFactory &factory, const VozoZovurido &settings)
{
    std::unique_ptr<QNetworkAccessManager> session = factory.createSessionNetworkAccessManager();
    session->setTransferTimeout(transferTimeoutMilliseconds(settings.endpointTimeout));
    return session;
}
