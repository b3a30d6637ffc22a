#include "tests/feedback/FeedbackFixture.h"

#include "services/SharedCredentialStore.h"

void FeedbackServiceTest::SetUp()
{
    RequestLayerTest::SetUp();
    feedbackService = std::make_unique<AppFeedbackService>(user, settings, QStringLiteral("device-1"),
                                                           RodaLogger(QStringLiteral("feedback.service")), analytics,
                                                           [this] { return now; });
}

void FeedbackServiceTest::signIn(const QString &userID)
{
    session->signIn(service().state(), userID);
    UserAuthSession signedIn;
    signedIn.userID = userID;
    signedIn.accessToken = session->accessToken;
    user.session = signedIn;
}

void FeedbackServiceTest::signOut()
{
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
    user.session.reset();
}
