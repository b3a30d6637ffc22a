#include "input/context/ApplicationInfoReader.h"
#include "input/context/ContextText.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/FakeSystemFacts.h"
#include "platform/testing/FakeWorkspaceWindows.h"
#include "tests/support/LogCapture.h"

#include <orv/OrvJSONCodingError.h>

#include <gtest/gtest.h>

namespace {

const QString contextCategory = QStringLiteral("com.kesto.agent.dictation.context");

// The captured lines without the source location that starts each one.
QStringList loggedMessages(const LogCapture &capture)
{
    QStringList messages;
    for (const QString &line : capture.messages(contextCategory))
        messages.append(line.mid(line.indexOf(QStringLiteral("] ")) + 2));
    return messages;
}

RunningApplication editorNamed(std::optional<QString> name = QStringLiteral("gedit"))
{
    RunningApplication application;
    application.processIdentifier = 4242;
    application.localizedName = std::move(name);
    application.bundleIdentifier = QStringLiteral("Gedit");
    return application;
}

struct ApplicationInfoReaderTest : ::testing::Test
{
    FakeWorkspaceWindows windows;
    FakeSystemFacts facts;
    FakePermissionProbe permissions;
    RodaLogger logger{QStringLiteral("dictation.context")};
    ApplicationInfoReader::ProgramVersion program{QStringLiteral("1.4.2"), QStringLiteral("318")};
    ApplicationInfoReader reader{windows, facts, permissions, logger, [this] { return program; }};
};

} // namespace

TEST_F(ApplicationInfoReaderTest, NamesTheApplicationOrCallsItUnknown)
{
    EXPECT_EQ(reader.applicationInfo(std::nullopt), std::nullopt);
    const struct
    {
        std::optional<QString> name;
        std::optional<QString> bundle;
        QString expectedName;
    } cases[] = {
        {QStringLiteral("  gedit\n"), QStringLiteral("Gedit"), QStringLiteral("gedit")},
        {QStringLiteral(" \t\n"), QStringLiteral("Gedit"), QStringLiteral("Unknown")},
        {std::nullopt, QStringLiteral("Gedit"), QStringLiteral("Unknown")},
        {QStringLiteral("kitty"), std::nullopt, QStringLiteral("kitty")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.value_or(QStringLiteral("<none>")).toStdString());
        RunningApplication application = editorNamed(c.name);
        application.bundleIdentifier = c.bundle;
        const DictationContextApplicationInfo expected{c.expectedName, c.bundle, 4242};
        EXPECT_EQ(reader.applicationInfo(application), expected);
    }
}

TEST_F(ApplicationInfoReaderTest, DescribesApplicationsForLogLines)
{
    EXPECT_EQ(DictationContextApplicationInfo::describe(std::nullopt), QStringLiteral("nil"));
    EXPECT_EQ(DictationContextApplicationInfo::describe(editorNamed(QStringLiteral(" gedit "))),
              QStringLiteral("name=gedit bundleID=Gedit pid=4242"));
    RunningApplication anonymous = editorNamed(std::nullopt);
    anonymous.bundleIdentifier.reset();
    EXPECT_EQ(DictationContextApplicationInfo::describe(anonymous), QStringLiteral("name=Unknown bundleID=nil pid=4242"));
}

TEST_F(ApplicationInfoReaderTest, ReadsTheTrimmedWindowTitleAndLogsItsLength)
{
    windows.titles.insert(4242, QStringLiteral("  notes.txt — 👩‍💻 e\u0301 \n"));
    const LogCapture capture;
    EXPECT_EQ(reader.windowTitle(editorNamed()), QStringLiteral("notes.txt — 👩‍💻 e\u0301"));
    // Each emoji sequence and each letter with its combining mark is one character.
    EXPECT_EQ(loggedMessages(capture),
              QStringList{QStringLiteral("上下文信息---- windowTitle app=name=gedit bundleID=Gedit pid=4242 chars=15")});
}

TEST_F(ApplicationInfoReaderTest, BlankOrMissingTitlesAreAbsentAndLogZero)
{
    const struct
    {
        const char *label;
        std::optional<QString> title;
    } cases[] = {{"only spaces", QStringLiteral("   ")}, {"no window", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        windows.titles.clear();
        if (c.title)
            windows.titles.insert(4242, *c.title);
        const LogCapture capture;
        EXPECT_EQ(reader.windowTitle(editorNamed()), std::nullopt);
        EXPECT_EQ(loggedMessages(capture),
                  QStringList{QStringLiteral("上下文信息---- windowTitle app=name=gedit bundleID=Gedit pid=4242 chars=0")});
    }
}

TEST_F(ApplicationInfoReaderTest, NoTitleWithoutTrustOrTargetAndNoLogLine)
{
    windows.titles.insert(4242, QStringLiteral("notes.txt"));
    const LogCapture capture;
    EXPECT_EQ(reader.windowTitle(std::nullopt), std::nullopt);
    permissions.accessibility = false;
    EXPECT_EQ(reader.windowTitle(editorNamed()), std::nullopt);
    EXPECT_EQ(windows.titleReads, 0);
    EXPECT_TRUE(capture.messages(contextCategory).isEmpty());
}

TEST_F(ApplicationInfoReaderTest, SystemInfoCarriesEveryFactAndAlwaysWritesThePatchNumber)
{
    facts.version = {15, 0, 0};
    const LogCapture capture;
    const DictationContextSystemInfo expected{QStringLiteral("Debian GNU/Linux 15.0.0"),
                                              QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                              QStringLiteral("ThinkPad X1 Carbon"),
                                              QStringLiteral("x86_64"),
                                              QStringLiteral("zh_CN"),
                                              QStringLiteral("1.4.2"),
                                              QStringLiteral("318")};
    EXPECT_EQ(reader.systemInfo(), expected);
    EXPECT_TRUE(capture.messages(contextCategory).isEmpty());

    facts.model.reset();
    facts.machine.reset();
    program = {};
    const DictationContextSystemInfo sparse = reader.systemInfo();
    EXPECT_EQ(sparse.deviceModel, std::nullopt);
    EXPECT_EQ(sparse.machine, std::nullopt);
    EXPECT_EQ(sparse.appVersion, std::nullopt);
    EXPECT_EQ(sparse.appBuild, std::nullopt);
}

TEST(DictationContextSystemInfoTest, AbsentMembersAreLeftOutAndReadBackAsAbsent)
{
    const DictationContextSystemInfo sparse{QStringLiteral("Fedora Linux 41.0.0"),
                                            QStringLiteral("Fedora Linux 41 (Workstation Edition)"),
                                            {},
                                            {},
                                            QStringLiteral("en_US"),
                                            {},
                                            {}};
    const QJsonObject json = sparse.toJson();
    EXPECT_EQ(json.keys(),
              (QStringList{QStringLiteral("localeIdentifier"), QStringLiteral("osVersion"), QStringLiteral("osVersionString")}));
    EXPECT_EQ(DictationContextSystemInfo::fromJson(json), sparse);

    const DictationContextSystemInfo full{QStringLiteral("a 1.2.3"), QStringLiteral("b"), QStringLiteral("c"),
                                          QStringLiteral("d"),       QStringLiteral("e"), QStringLiteral("f"),
                                          QStringLiteral("g")};
    QJsonObject withExtra = full.toJson();
    EXPECT_EQ(withExtra.value(QStringLiteral("appBuild")).toString(), QStringLiteral("g"));
    withExtra.insert(QStringLiteral("screen"), 2);
    EXPECT_EQ(DictationContextSystemInfo::fromJson(withExtra), full);
}

TEST(DictationContextSystemInfoTest, ReadingNeedsTheThreeRequiredMembers)
{
    QJsonObject json{{QStringLiteral("osVersion"), QStringLiteral("Arch Linux 0.0.0")},
                     {QStringLiteral("osVersionString"), QStringLiteral("Arch Linux")},
                     {QStringLiteral("localeIdentifier"), QStringLiteral("de_DE")},
                     {QStringLiteral("deviceModel"), QStringLiteral("XPS 13")}};
    EXPECT_EQ(DictationContextSystemInfo::fromJson(json).machine, std::nullopt);
    EXPECT_EQ(DictationContextSystemInfo::fromJson(json).deviceModel, QStringLiteral("XPS 13"));

    QJsonObject wrongType = json;
    wrongType.insert(QStringLiteral("machine"), 64);
    EXPECT_THROW(DictationContextSystemInfo::fromJson(wrongType), OrvJSONCodingError);
    for (const char *required : {"osVersion", "osVersionString", "localeIdentifier"}) {
        SCOPED_TRACE(required);
        QJsonObject missing = json;
        missing.remove(QLatin1String(required));
        EXPECT_THROW(DictationContextSystemInfo::fromJson(missing), OrvJSONCodingError);
    }
}

TEST(ContextTextTest, TrimsToNonEmptyAndCountsVisibleCharacters)
{
    EXPECT_EQ(trimmedNonEmpty(std::nullopt), std::nullopt);
    EXPECT_EQ(trimmedNonEmpty(QStringLiteral(" \n\t ")), std::nullopt);
    EXPECT_EQ(trimmedNonEmpty(QStringLiteral("\n标题 ")), QStringLiteral("标题"));
    EXPECT_EQ(characterCount(std::nullopt), 0);
    EXPECT_EQ(characterCount(QStringLiteral("🇩🇪a\u0308中")), 3);
}
