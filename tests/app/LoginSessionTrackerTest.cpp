#include "app/LoginSessionTracker.h"

#include "core/UserDefaults.h"
#include "platform/testing/FakeProcessSessionFacts.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class LoginSessionTrackerTest : public ::testing::Test
{
protected:
    TestEnvironment environment;
    UserDefaults defaults{environment.root() + QStringLiteral("/defaults.json")};
    FakeProcessSessionFacts facts;
    LoginSessionTracker tracker{defaults, facts};
};

TEST_F(LoginSessionTrackerTest, CurrentFingerprintNeedsASessionAndABootTime)
{
    struct Case
    {
        const char *name;
        std::optional<quint32> session;
        std::optional<double> bootTime;
        std::optional<LoginSessionFingerprint> expected;
    };
    const Case cases[] = {
        {"both known", 12, 1'700'000'000.5, LoginSessionFingerprint{12, 1'700'000'000.5}},
        {"no session", std::nullopt, 1'700'000'000.0, std::nullopt},
        {"session 0", 0, 1'700'000'000.0, std::nullopt},
        {"no boot time", 12, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        facts.sessionID = c.session;
        facts.bootTime = c.bootTime;
        EXPECT_EQ(tracker.currentFingerprint(), c.expected);
    }
}

TEST_F(LoginSessionTrackerTest, SavedFingerprintIsReadBackInItsStoredForm)
{
    const LoginSessionFingerprint fingerprint{4'000'000'000u, 1'700'000'123.25};
    tracker.save(fingerprint);
    EXPECT_EQ(tracker.lastSeenFingerprint(), fingerprint);

    const QJsonObject stored = QJsonDocument::fromJson(*defaults.data(LoginSessionTracker::lastSeenFingerprintKey)).object();
    EXPECT_EQ(stored.value(QStringLiteral("sessionID")).toDouble(), 4'000'000'000.0);
    EXPECT_EQ(stored.value(QStringLiteral("bootTimeSince1970")).toDouble(), 1'700'000'123.25);
    // A fresh tracker over the same file sees it too.
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(LoginSessionTracker(reread, facts).lastSeenFingerprint(), fingerprint);
}

TEST_F(LoginSessionTrackerTest, StoredDataThatDoesNotDecodeCountsAsAbsent)
{
    const char *stored[] = {
        "not json",
        R"({"sessionID": 3})",
        R"({"sessionID": "3", "bootTimeSince1970": 1.0})",
        R"({"sessionID": -1, "bootTimeSince1970": 1.0})",
        R"({"sessionID": 2.5, "bootTimeSince1970": 1.0})",
        R"({"sessionID": 4294967296, "bootTimeSince1970": 1.0})",
    };
    for (const char *data : stored) {
        SCOPED_TRACE(data);
        defaults.setData(LoginSessionTracker::lastSeenFingerprintKey, QByteArray(data));
        EXPECT_EQ(tracker.lastSeenFingerprint(), std::nullopt);
    }
    defaults.setString(LoginSessionTracker::lastSeenFingerprintKey, QStringLiteral("{}"));
    EXPECT_EQ(tracker.lastSeenFingerprint(), std::nullopt);
}

TEST_F(LoginSessionTrackerTest, EverySaveRemovesTheLegacyKeyAndAnAbsentFingerprintRemovesTheRecord)
{
    for (const std::optional<LoginSessionFingerprint> &fingerprint :
         {std::optional<LoginSessionFingerprint>(LoginSessionFingerprint{5, 1.0}), std::optional<LoginSessionFingerprint>()}) {
        SCOPED_TRACE(fingerprint ? "with a fingerprint" : "without one");
        defaults.setInteger(LoginSessionTracker::legacyLastSeenSessionIDKey, 5);
        defaults.setData(LoginSessionTracker::lastSeenFingerprintKey, LoginSessionFingerprint{9, 2.0}.toJson());
        tracker.save(fingerprint);
        EXPECT_FALSE(defaults.contains(LoginSessionTracker::legacyLastSeenSessionIDKey));
        EXPECT_EQ(tracker.lastSeenFingerprint(), fingerprint);
        EXPECT_EQ(defaults.contains(LoginSessionTracker::lastSeenFingerprintKey), fingerprint.has_value());
    }
}

} // namespace
