#pragma once

#include "services/AppConfiguration.h"
#include "services/HTTPAPIRequest.h"
#include "services/SessionAuthority.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RunTask.h"

#include "core/UsageAnalyticsService.h"
#include "platform/testing/RecordingAnalyticsReporter.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPromise>
#include <QStringList>

#include <exception>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A sign-in manager as the request layer sees it: refreshes through the dev service's refresh
// endpoint with the refresh token it holds and stores the new access token where the common
// headers read it; remembers every sign-out.
// The storage route that the request-layer tests call as an authorised request of the service.
inline const QString presignPath = QStringLiteral("/agent-asr/storage/presign");

class TestSession : public SessionAuthority
{
public:
    QCoro::Task<void> refreshSession() override;
    void signOut(const QString &message, std::source_location location) override;

    // Signs `userID` in at the dev service and publishes the credentials.
    void signIn(devservice::DevServiceState &state, const QString &userID);

    QString userID;
    QString accessToken;
    QString refreshToken;
    int refreshes = 0;
    QStringList signOutMessages;
    // While set, a refresh waits for it to finish before it asks the service.
    std::shared_ptr<QPromise<void>> refreshHold;
};

// The request layer set up against the dev service in-process: every domain key of the local
// environment at the service, an analytics service that records into a reporter, and a
// TestSession as the sign-in manager. Every process-wide piece is back at its start state after
// each test.
class RequestLayerTest : public DevServiceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The configuration the set-up used: the defaults, pointed at the dev service (analytics too).
    AppConfiguration configuration() const;
    // Sets the request layer up again (quietly) with `configuration`.
    void setUpNetwork(const AppConfiguration &configuration);

    // The analytics events recorded so far with this name.
    QList<RecordingAnalyticsReporter::Event> events(const QString &name) const;

    RecordingAnalyticsReporter reporter;
    std::shared_ptr<UsageAnalyticsService> analytics;
    std::shared_ptr<TestSession> session;
};

// Sends `request` through the request layer; the payload as JSON.
QCoro::Task<QJsonObject> call(HTTPAPIRequest request);

// The analytics parameter as text, "<absent>" when missing.
QString textParam(const AnalyticsParams &params, const QString &key);
