#pragma once

#include "feedback/AppFeedbackService.h"
#include "tests/services/RequestLayerFixture.h"
#include "tests/support/TestEnvironment.h"

#include "account/UserSessionProviding.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "tools/dev-service/FeedbackBook.h"

#include <memory>
#include <optional>

// Who is signed in, as the feedback services ask; the request layer's credentials follow it.
class TestUser : public UserSessionProviding
{
public:
    std::optional<UserAuthSession> currentSession() const override { return session; }
    std::optional<UserAuthSession> session;
};

// The feedback service against the dev service in-process, with its own settings and nobody
// signed in at first.
class FeedbackServiceTest : public RequestLayerTest
{
protected:
    void SetUp() override;

    // Signs `userID` in at the dev service and for the feedback services.
    void signIn(const QString &userID);
    void signOut();

    const QList<devservice::FeedbackBook::Report> &reports() { return service().state().feedback().reports(); }
    int feedbackRequests() { return int(service().receivedRequests(AppFeedbackService::feedbackPath).size()); }

    TestEnvironment environment;
    UserDefaults defaults{environment.root() + QStringLiteral("/defaults.json")};
    KeychainService keychain{environment.keychain(), QStringLiteral("test")};
    SettingsStore settings{defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; }};
    TestUser user;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30, 123), Qt::UTC);
    std::unique_ptr<AppFeedbackService> feedbackService;
};
