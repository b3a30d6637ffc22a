#include "core/UsageAnalyticsService.h"
#include "core/ClientHeaders.h"
#include "core/NotificationCenter.h"
#include "core/UsageAnalyticsSSID.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "tests/support/LogCapture.h"

#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <utility>

namespace {

class UsageAnalyticsServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { UsageAnalyticsSSID::resetForTesting(); }
    void TearDown() override { UsageAnalyticsSSID::resetForTesting(); }

    static UsageAnalyticsService::Configuration configuration()
    {
        UsageAnalyticsService::Configuration c;
        c.appID = QStringLiteral("app-1");
        c.channel = QStringLiteral("linux");
        c.reportHost = QStringLiteral("http://127.0.0.1:1");
        c.customHeaders = {{QStringLiteral("X-Custom"), QStringLiteral("yes")}};
        return c;
    }

    RecordingAnalyticsReporter reporter;
    LogCapture capture;
    UsageAnalyticsService service{configuration(), reporter, RodaLogger(QStringLiteral("analytics"))};
};

const QString analyticsCategory = QStringLiteral("com.kesto.agent.analytics");

} // namespace

TEST_F(UsageAnalyticsServiceTest, DropsEventsUntilConfiguredAndWhileSwitchedOff)
{
    service.setTrackingEnabled(false);
    service.track(UsageAnalyticsEvent::appLaunch(true));
    EXPECT_TRUE(reporter.events().isEmpty());
    EXPECT_TRUE(capture.messages(analyticsCategory)
                    .last()
                    .endsWith(QStringLiteral("Analytics not configured, dropping event app_launch")))
        << "unconfigured wins over switched off";

    service.configure(std::nullopt);
    service.track(UsageAnalyticsEvent::appLaunch(true));
    EXPECT_TRUE(reporter.events().isEmpty());
    EXPECT_TRUE(
        capture.messages(analyticsCategory).last().endsWith(QStringLiteral("Analytics disabled, dropping event app_launch")));

    service.setTrackingEnabled(true);
    service.track(UsageAnalyticsEvent::appLaunch(true));
    ASSERT_EQ(reporter.events().size(), 1);
    EXPECT_EQ(reporter.events().first().name, QStringLiteral("app_launch"));
}

TEST_F(UsageAnalyticsServiceTest, EveryEventCarriesTheProduct)
{
    service.configure(std::nullopt);
    service.track(UsageAnalyticsEvent::historyCopy());
    service.track(UsageAnalyticsEvent::editNickname(QStringLiteral("someone else")));
    const auto events = reporter.events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].params, (AnalyticsParams{{QStringLiteral("product"), QStringLiteral("palvorin")}}));
    EXPECT_EQ(events[1].params.value(QStringLiteral("product")), AnalyticsValue(QStringLiteral("palvorin")));
}

TEST_F(UsageAnalyticsServiceTest, ConfiguresTheReporterOnce)
{
    service.configure(QString());
    ASSERT_EQ(reporter.starts.size(), 1);
    const AnalyticsReporter::Configuration &started = reporter.starts.first();
    EXPECT_EQ(started.appID, QStringLiteral("app-1"));
    EXPECT_EQ(started.serviceVendor, QStringLiteral("private"));
    EXPECT_FALSE(started.autoTrackEnabled);
    EXPECT_TRUE(started.abTestEnabled);
    EXPECT_EQ(started.initialUserUniqueID, std::nullopt);
    EXPECT_EQ(service.currentUserID(), std::nullopt);
    EXPECT_EQ(
        reporter.calls,
        (QStringList{QStringLiteral("start"), QStringLiteral("startTracking"), QStringLiteral("fetchABTestConfiguration")}));
    EXPECT_EQ(reporter.headers, (QList<QPair<QString, QString>>{{QStringLiteral("X-Custom"), QStringLiteral("yes")}}));
    for (auto kind : {AnalyticsReporter::RequestKind::Register, AnalyticsReporter::RequestKind::Events,
                      AnalyticsReporter::RequestKind::ABTestConfiguration})
        EXPECT_EQ(reporter.hostCallback(QStringLiteral("private"), kind), QStringLiteral("http://127.0.0.1:1"));
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Usage analytics configured (appID=app-1)")));

    service.configure(QStringLiteral("7"));
    service.configure(QStringLiteral("7"));
    service.configure(QString());
    EXPECT_EQ(reporter.starts.size(), 1) << "not restarted";
    EXPECT_EQ(reporter.userIDs, QStringList{QStringLiteral("7")});
    EXPECT_EQ(UsageAnalyticsSSID::value(), QStringLiteral("7"));
}

TEST_F(UsageAnalyticsServiceTest, UserIdFollowsSignInAndReachesTheHeaders)
{
    service.setUserID(QStringLiteral("early"));
    EXPECT_TRUE(capture.allText().contains(QStringLiteral("Attempted to set analytics user before configuration")));
    service.configure(QStringLiteral("1"));
    EXPECT_EQ(reporter.starts.first().initialUserUniqueID, QStringLiteral("1"));
    service.setUserID(QStringLiteral("2"));
    service.setUserID(QStringLiteral("2"));
    EXPECT_EQ(reporter.userIDs, QStringList{QStringLiteral("2")});

    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1/x")));
    request.setRawHeader("X-TM", "other");
    applyClientHeaders(request);
    EXPECT_EQ(request.rawHeader("X-Agent-Vovozizazad"), "2");
    EXPECT_EQ(request.rawHeader("X-TM"), "mac");
    EXPECT_EQ(request.rawHeader("Accept-Language"), "zh-CN");

    service.clearUserID();
    service.clearUserID();
    EXPECT_EQ(reporter.userIDs, (QStringList{QStringLiteral("2"), QString()}));
    EXPECT_EQ(UsageAnalyticsSSID::value(), std::nullopt);
    QNetworkRequest signedOut(QUrl(QStringLiteral("http://127.0.0.1/x")));
    signedOut.setRawHeader("X-Agent-Vovozizazad", "kept");
    applyClientHeaders(signedOut);
    EXPECT_EQ(signedOut.rawHeader("X-Agent-Vovozizazad"), "kept") << "left untouched without an id";
}

TEST_F(UsageAnalyticsServiceTest, TheReportersRegistrationSetsTheIdOnce)
{
    reporter.registeredID = QStringLiteral("device-xyz");
    service.configure(std::nullopt);
    EXPECT_EQ(UsageAnalyticsSSID::value(), QStringLiteral("device-xyz"));
    UsageAnalyticsSSID::registerIfNeeded(RodaLogger(QStringLiteral("analytics")));
    reporter.registrationHandler(QStringLiteral("again"));
    EXPECT_EQ(capture.messages(analyticsCategory).filter(QStringLiteral("Analytics user unique id updated: ")).size(), 2)
        << "one observer, one line per notification";
    NotificationCenter::defaultCenter().post(NotificationName::analyticsRegistrationSucceeded,
                                             {{QStringLiteral("UserUniqueID"), 5}});
    NotificationCenter::defaultCenter().post(NotificationName::analyticsRegistrationSucceeded,
                                             {{QStringLiteral("UserUniqueID"), QString()}});
    EXPECT_EQ(UsageAnalyticsSSID::value(), QStringLiteral("again"));
}

TEST_F(UsageAnalyticsServiceTest, LogLinesCarryNoParameterTexts)
{
    service.configure(std::nullopt);
    service.track(UsageAnalyticsEvent::loginSubmit(false, QStringLiteral("13800138000 rejected")));
    const QString line = capture.messages(analyticsCategory).last();
    EXPECT_TRUE(line.contains(QStringLiteral("Tracked event login_submit params=")));
    EXPECT_TRUE(line.contains(QStringLiteral("\"is_success\": false")));
    EXPECT_FALSE(line.contains(QStringLiteral("13800138000")));
}

// Tracking, the user id and the request headers are read on another thread while the main
// thread switches tracking and signs users in and out. ThreadSanitizer runs this test (label
// "threads") and fails it on any unguarded access; every build checks that the other thread only
// ever read whole ids that the main thread wrote.
TEST_F(UsageAnalyticsServiceTest, FlagsAndUserIdAreSafeToUseFromOtherThreads)
{
    service.configure(QStringLiteral("a"));
    std::latch started(2);
    QList<std::optional<QString>> seen;
    std::thread other([this, &started, &seen] {
        started.arrive_and_wait();
        for (int i = 0; i < 2000; ++i) {
            service.track(UsageAnalyticsEvent::apmTracking({}));
            seen.append(service.currentUserID());
            QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1/")));
            applyClientHeaders(request);
            if (request.hasRawHeader("X-Agent-Vovozizazad"))
                seen.append(QString::fromLatin1(request.rawHeader("X-Agent-Vovozizazad")));
        }
    });
    started.arrive_and_wait();
    for (int i = 0; i < 500; ++i) {
        service.setTrackingEnabled(i % 2 == 1);
        service.setUserID(QString::number(i));
        service.clearUserID();
    }
    other.join();

    for (const std::optional<QString> &id : std::as_const(seen)) {
        bool isNumber = false;
        const int number = id ? id->toInt(&isNumber) : 0;
        ASSERT_TRUE(!id || *id == QStringLiteral("a") || (isNumber && number >= 0 && number < 500))
            << id.value_or(QString()).toStdString();
    }
    EXPECT_EQ(service.currentUserID(), std::nullopt);
    EXPECT_EQ(UsageAnalyticsSSID::value(), std::nullopt);
    EXPECT_TRUE(service.trackingEnabled());
    for (const auto &event : reporter.events())
        ASSERT_EQ(event.params.value(QStringLiteral("product")), AnalyticsValue(QStringLiteral("palvorin")));
}
