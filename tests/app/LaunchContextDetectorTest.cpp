#include "app/LaunchContextDetector.h"

#include "platform/testing/FakeProcessSessionFacts.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 parentPID = 4242;
const LoginSessionFingerprint thisSession{7, 1'700'000'000.0};
const LoginSessionFingerprint otherSession{8, 1'700'000'000.0};
const LoginSessionFingerprint otherBoot{7, 1'700'086'400.0};

struct Case
{
    const char *name;
    std::optional<QString> override;
    bool autoLaunchArgument = false;
    bool launchAtLogin = false;
    std::optional<LoginSessionFingerprint> current;
    std::optional<LoginSessionFingerprint> lastSeen;
    QString parentName;
    LaunchContext expected;
};

LaunchContextDetectionDebugInfo detect(const Case &c)
{
    FakeProcessSessionFacts facts;
    if (c.override)
        facts.environment.insert(LaunchContextDetector::autoLaunchOverrideVariable, *c.override);
    if (c.autoLaunchArgument)
        facts.processArguments.append(LaunchContextDetector::autoLaunchArgument);
    facts.parentPID = parentPID;
    if (!c.parentName.isEmpty())
        facts.processNames.insert(parentPID, c.parentName);
    const LaunchContextDetector detector{facts, c.launchAtLogin, false, c.current, c.lastSeen};
    return detector.detect();
}

TEST(LaunchContextDetectorTest, FirstApplyingRuleDecides)
{
    const QString shell = QStringLiteral("bash");
    const QString sessionStarter = QStringLiteral("systemd");
    const Case cases[] = {
        {"override 1 wins over launch at login off", QStringLiteral("1"), false, false, {}, {}, shell, LaunchContext::AutoLaunch},
        {"argument wins over override 0", QStringLiteral("0"), true, true, {}, {}, shell, LaunchContext::AutoLaunch},
        {"argument with launch at login off", std::nullopt, true, false, {}, {}, shell, LaunchContext::AutoLaunch},
        {"override 0 wins over a new session", QStringLiteral("0"), false, true, thisSession, otherSession, sessionStarter,
         LaunchContext::ManualLaunch},
        {"other override values are ignored", QStringLiteral("yes"), false, true, thisSession, otherSession, shell,
         LaunchContext::AutoLaunch},
        {"launch at login off, session starter parent", std::nullopt, false, false, thisSession, otherSession, sessionStarter,
         LaunchContext::ManualLaunch},
        {"new session id", std::nullopt, false, true, otherSession, thisSession, shell, LaunchContext::AutoLaunch},
        {"new boot", std::nullopt, false, true, otherBoot, thisSession, shell, LaunchContext::AutoLaunch},
        {"same session from a shell", std::nullopt, false, true, thisSession, thisSession, shell, LaunchContext::ManualLaunch},
        {"same session from the session starter", std::nullopt, false, true, thisSession, thisSession, sessionStarter,
         LaunchContext::AutoLaunch},
        {"first run from the session starter", std::nullopt, false, true, thisSession, std::nullopt, sessionStarter,
         LaunchContext::AutoLaunch},
        {"first run from a shell", std::nullopt, false, true, thisSession, std::nullopt, shell, LaunchContext::ManualLaunch},
        {"first run, parent name upper case", std::nullopt, false, true, std::nullopt, std::nullopt,
         QStringLiteral("GNOME-SESSION-BINARY"), LaunchContext::AutoLaunch},
        {"unreadable parent", std::nullopt, false, true, std::nullopt, thisSession, QString(), LaunchContext::ManualLaunch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detect(c).context, c.expected);
    }
}

TEST(LaunchContextDetectorTest, ReportsWhatTheDecisionWasMadeFrom)
{
    const Case c{
        "", QStringLiteral("x"), true, true, thisSession, std::nullopt, QStringLiteral("KSMServer"), LaunchContext::AutoLaunch};
    const LaunchContextDetectionDebugInfo info = detect(c);
    EXPECT_EQ(info.parentPID, parentPID);
    EXPECT_EQ(info.parentProcessName, QStringLiteral("ksmserver"));
    EXPECT_EQ(info.currentSessionID, thisSession.sessionID);
    EXPECT_EQ(info.currentBootTimeSince1970, thisSession.bootTimeSince1970);
    EXPECT_EQ(info.lastSeenSessionID, std::nullopt);
    EXPECT_EQ(info.lastSeenBootTimeSince1970, std::nullopt);
    EXPECT_EQ(info.autoLaunchOverride, QStringLiteral("x"));
    EXPECT_TRUE(info.isLaunchAtLoginEnabled);
    EXPECT_EQ(info.arguments, (QStringList{QStringLiteral("/usr/bin/vendral"), QStringLiteral("--auto-launch")}));
    EXPECT_EQ(info.systemUptime, 120.0);
}

} // namespace
