#include "platform/HttpAnalyticsReporter.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/RunTask.h"
#include "tests/support/WaitLimit.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

class HttpAnalyticsReporterTest : public DevServiceTest
{
protected:
    void startReporter(HttpAnalyticsReporter &reporter, const QString &host)
    {
        AnalyticsReporter::Configuration configuration;
        configuration.appID = QStringLiteral("app-1");
        configuration.channel = QStringLiteral("linux");
        configuration.serviceVendor = QStringLiteral("private");
        reporter.start(configuration);
        reporter.setRequestHostCallback([host](const QString &, AnalyticsReporter::RequestKind) { return host; });
        reporter.setCustomHeader(QStringLiteral("X-Custom"), QStringLiteral("yes"));
    }

    QString host() const { return url(QString()).toString(QUrl::StripTrailingSlash); }

    // The batching delay by hand: what it would send is kept here and never sent, so only the
    // flushes a test makes post, however long the posts take.
    HttpAnalyticsReporter::BatchTimer handTimer()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            EXPECT_EQ(delay, std::chrono::milliseconds(HttpAnalyticsReporter::batchDelayMs));
            batchDelays.push_back(std::move(fire));
        };
    }

    QTemporaryDir state;
    std::vector<std::function<void()>> batchDelays; // started and never run
};

TEST_F(HttpAnalyticsReporterTest, RegistersAndPostsQueuedEventsAsJson)
{
    HttpAnalyticsReporter reporter(state.path(), handTimer());
    QString registered;
    reporter.setRegistrationHandler([&](const QString &id) { registered = id; });
    startReporter(reporter, host());
    reporter.startTracking();
    reporter.record(QStringLiteral("app_launch"),
                    {{QStringLiteral("is_first_time"), true},
                     {QStringLiteral("count"), qint64(3)},
                     {QStringLiteral("product"), QStringLiteral("palvorin")}});
    QSignalSpy posted(&reporter, &HttpAnalyticsReporter::eventsPosted);
    reporter.flush();
    ASSERT_TRUE(posted.wait(testsupport::waitLimitMs));
    EXPECT_EQ(posted.first().at(0).toInt(), 1);
    EXPECT_TRUE(posted.first().at(1).toBool());
    EXPECT_EQ(registered, reporter.deviceAnalyticsID());

    const QList<devservice::DevRequest> batches = service().receivedRequests(QStringLiteral("/analytics/events"));
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches.first().header("X-Custom"), "yes");
    const QJsonObject body = batches.first().jsonBody();
    EXPECT_EQ(body.value(QStringLiteral("device_id")).toString(), reporter.deviceAnalyticsID());
    const QJsonObject event = body.value(QStringLiteral("events")).toArray().first().toObject();
    EXPECT_EQ(event.value(QStringLiteral("event")).toString(), QStringLiteral("app_launch"));
    EXPECT_EQ(event.value(QStringLiteral("params")).toObject(),
              (QJsonObject{{QStringLiteral("is_first_time"), true},
                           {QStringLiteral("count"), 3},
                           {QStringLiteral("product"), QStringLiteral("palvorin")}}));
}

TEST_F(HttpAnalyticsReporterTest, KeepsEventsWhenThePostFailsAndTheIdAcrossRuns)
{
    QString firstID;
    {
        HttpAnalyticsReporter reporter(state.path(), handTimer());
        firstID = reporter.deviceAnalyticsID();
        startReporter(reporter, host());
        reporter.startTracking();
        service().scriptNext("POST", QStringLiteral("/analytics/events"),
                             devservice::DevResponse::raw("busy", "text/plain", 503));
        reporter.record(QStringLiteral("a"), {});
        QSignalSpy posted(&reporter, &HttpAnalyticsReporter::eventsPosted);
        reporter.flush();
        ASSERT_TRUE(posted.wait(testsupport::waitLimitMs));
        EXPECT_FALSE(posted.first().at(1).toBool());
        reporter.record(QStringLiteral("b"), {});
        reporter.flush();
        ASSERT_TRUE(posted.wait(testsupport::waitLimitMs));
        EXPECT_TRUE(posted.last().at(1).toBool());
        const QJsonArray events = service()
                                      .receivedRequests(QStringLiteral("/analytics/events"))
                                      .last()
                                      .jsonBody()
                                      .value(QStringLiteral("events"))
                                      .toArray();
        EXPECT_EQ(events.size(), 2) << "the failed batch goes again, before the new event";
        EXPECT_EQ(events.first().toObject().value(QStringLiteral("event")).toString(), QStringLiteral("a"));
    }
    EXPECT_EQ(HttpAnalyticsReporter(state.path()).deviceAnalyticsID(), firstID);
}

// The id follows the user across runs: under a umask that leaves new files readable by all it is
// 0600, in folders made 0700, and an id an older run left readable keeps its value and is tightened.
TEST_F(HttpAnalyticsReporterTest, TheIdIsForTheUserAlone)
{
    const mode_t previousMask = ::umask(022);
    const QString folder = state.path() + QStringLiteral("/share/Vendral");
    const QString idPath = folder + QStringLiteral("/analytics-id");
    const QString firstID = HttpAnalyticsReporter(folder).deviceAnalyticsID();
    ::umask(previousMask);
    EXPECT_EQ(modeOf(idPath), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(state.path() + QStringLiteral("/share")), 0700u) << "a missing folder above it too";

    ASSERT_EQ(::chmod(QFile::encodeName(idPath).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(HttpAnalyticsReporter(folder).deviceAnalyticsID(), firstID);
    EXPECT_EQ(modeOf(idPath), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(HttpAnalyticsReporterTest, AFlushAsSoonAsAPostHasEndedSendsAtOnce)
{
    HttpAnalyticsReporter reporter(state.path(), handTimer());
    startReporter(reporter, host());
    reporter.startTracking();
    service().scriptNext("POST", QStringLiteral("/analytics/events"), devservice::DevResponse::raw("busy", "text/plain", 503));
    reporter.record(QStringLiteral("a"), {});
    QSignalSpy posted(&reporter, &HttpAnalyticsReporter::eventsPosted);
    // A failed post is not tried again by itself; only this flush sends the kept event.
    QObject::connect(&reporter, &HttpAnalyticsReporter::eventsPosted, &reporter, [&reporter](int, bool accepted) {
        if (!accepted)
            reporter.flush();
    });
    reporter.flush();
    ASSERT_TRUE(posted.wait(testsupport::waitLimitMs));
    if (posted.size() < 2) {
        ASSERT_TRUE(posted.wait(testsupport::waitLimitMs));
    }
    EXPECT_EQ(posted.last().at(0).toInt(), 1);
    EXPECT_TRUE(posted.last().at(1).toBool());
    // The batching delay, which would send the event anyway, was started and never ran: the flush
    // sent it.
    EXPECT_EQ(batchDelays.size(), 1u);
}

TEST_F(HttpAnalyticsReporterTest, SendsNothingWithoutAHost)
{
    QString currentHost;
    HttpAnalyticsReporter reporter(state.path(), handTimer());
    startReporter(reporter, QString());
    reporter.setRequestHostCallback([&currentHost](const QString &, AnalyticsReporter::RequestKind) { return currentHost; });
    reporter.startTracking();
    reporter.record(QStringLiteral("dropped"), {});
    reporter.flush();

    // A later post, once there is a host: the first request the service sees if nothing went before.
    currentHost = host();
    reporter.record(QStringLiteral("later"), {});
    QSignalSpy posted(&reporter, &HttpAnalyticsReporter::eventsPosted);
    reporter.flush();
    ASSERT_TRUE(posted.wait(testsupport::waitLimitMs));
    const std::deque<devservice::DevRequest> &received = service().receivedRequests();
    ASSERT_EQ(received.size(), 1u) << "neither the registration nor the first flush was sent";
    const QJsonArray events = received.front().jsonBody().value(QStringLiteral("events")).toArray();
    ASSERT_EQ(events.size(), 1) << "the event recorded without a host was dropped";
    EXPECT_EQ(events.first().toObject().value(QStringLiteral("event")).toString(), QStringLiteral("later"));
}

// Once sending has stopped (the program quits), nothing more is posted: not the batch whose delay
// started before and runs out after, nor a flush asked for, nor the registration and the A/B
// configuration's fetch of a tracking started afterwards. Another reporter's batch, posted after
// all of them, shows what reached the service by then.
TEST_F(HttpAnalyticsReporterTest, OnceSendingHasStoppedNothingMoreIsPosted)
{
    const QString registerPath = QStringLiteral("/analytics/register");
    const QString eventsPath = QStringLiteral("/analytics/events");
    const QString abConfigPath = QStringLiteral("/analytics/ab-config");
    const auto sentBy = [this](const HttpAnalyticsReporter &reporter, const QString &path) {
        int count = 0;
        for (const devservice::DevRequest &request : service().receivedRequests(path)) {
            if (request.jsonBody().value(QStringLiteral("device_id")).toString() == reporter.deviceAnalyticsID())
                ++count;
        }
        return count;
    };

    HttpAnalyticsReporter tracking(state.path(), handTimer());
    startReporter(tracking, host());
    tracking.startTracking();
    tracking.record(QStringLiteral("before"), {});
    ASSERT_TRUE(testsupport::waitFor([&] { return sentBy(tracking, registerPath) == 1; }));
    ASSERT_EQ(batchDelays.size(), 1u) << "tracking started no batching delay";
    tracking.stopSending();
    tracking.record(QStringLiteral("after"), {});
    batchDelays.front()();
    tracking.flush();

    const QTemporaryDir laterState;
    HttpAnalyticsReporter stoppedFirst(laterState.path(), handTimer());
    startReporter(stoppedFirst, host());
    stoppedFirst.stopSending();
    stoppedFirst.startTracking();
    stoppedFirst.fetchABTestConfiguration();
    stoppedFirst.record(QStringLiteral("after"), {});
    stoppedFirst.flush();

    const QTemporaryDir markerState;
    HttpAnalyticsReporter marker(markerState.path(), handTimer());
    startReporter(marker, host());
    marker.startTracking();
    marker.record(QStringLiteral("marker"), {});
    QSignalSpy posted(&marker, &HttpAnalyticsReporter::eventsPosted);
    marker.flush();
    ASSERT_TRUE(posted.wait(testsupport::waitLimitMs));

    EXPECT_EQ(sentBy(tracking, eventsPath), 0) << "the batch whose delay ran out after the stop was posted";
    EXPECT_EQ(sentBy(stoppedFirst, registerPath), 0);
    EXPECT_EQ(sentBy(stoppedFirst, abConfigPath), 0);
    EXPECT_EQ(sentBy(stoppedFirst, eventsPath), 0);
    EXPECT_EQ(sentBy(marker, eventsPath), 1);
}
