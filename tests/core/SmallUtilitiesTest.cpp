#include "core/BundleInfo.h"
#include "core/GraphemeText.h"
#include "core/RodaDebugToggles.h"
#include "core/UrlPathSegments.h"
#include "core/VersionComparison.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(VersionComparisonTest, ComparesNumericComponents)
{
    struct Case
    {
        const char *a;
        const char *b;
        int result;
    };
    const Case cases[] = {
        {"1.2", "1.2.0", 0},
        {"1.10.0", "1.9.9", 1},
        {"1.9.9", "1.10.0", -1},
        {"1.2.3-beta", "1.2.3", 0},
        {"1.2.3-rc2", "1.2.3", 1},
        {"2.0a1", "2.1", 0},
        {"v1.4", "1.4", 0},
        {"1..2", "1.2", 0},
        {"", "", 0},
        {"", "0.0", 0},
        {"", "0.1", -1},
        {"1.99999999999999999999", "1.0", 0},
        {"1.٣", "1.0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.result);
    }
    EXPECT_EQ(versionComponents(QStringLiteral("1.2.3-rc2")), (QList<qint64>{1, 2, 3, 2}));
}

TEST(DebugTogglesTest, ReadsBooleanTextsThePlatformWay)
{
    const std::pair<const char *, bool> cases[] = {
        {"1", true},  {"true", true}, {"YES", true}, {"  yes", true},  {"T", true},  {"+0009", true}, {"-1", true},
        {"0", false}, {"no", false},  {"", false},   {"false", false}, {"+", false}, {"+y", false},   {"x1", false},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RodaDebugToggles::parseBooleanText(QString::fromLatin1(text)), expected);
    }
    EXPECT_EQ(RodaDebugError().localizedDescription(), QStringLiteral("Forced ASR failure via RodaDebugToggles"));
}

TEST(BundleInfoTest, EmptyOrNonStringEntriesFallThroughToTheEnvironment)
{
    TestEnvironment environment;
    environment.setVariable("PELLIN_APP_VERSION", "9.9.9");
    qunsetenv("PELLIN_APP_BUILD");
    // The test program's Info.json has an empty version and a build that is not a string.
    EXPECT_EQ(appVersionDisplayText(), QStringLiteral("v9.9.9 (0)"));
    environment.setVariable("PELLIN_APP_BUILD", "45");
    EXPECT_EQ(appVersionDisplayText(), QStringLiteral("v9.9.9 (45)"));
    environment.setVariable("PELLIN_APP_VERSION", "");
    EXPECT_EQ(appVersion(), QStringLiteral("0.0.9"));
    EXPECT_FALSE(bundleInfoString(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("PELLIN_APP_VERSION")));
}

TEST(UrlPathSegmentsTest, AppendsEachNonEmptySegment)
{
    const QUrl base(QStringLiteral("http://127.0.0.1:8080/base"));
    const std::pair<const char *, const char *> cases[] = {
        {"agent-asr", "http://127.0.0.1:8080/base/agent-asr"},
        {"/proxy//polish/", "http://127.0.0.1:8080/base/proxy/polish"},
        {"", "http://127.0.0.1:8080/base"},
        {"///", "http://127.0.0.1:8080/base"},
    };
    for (const auto &[path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(appendingPathSegments(base, QString::fromLatin1(path)).toString(), QString::fromLatin1(expected));
    }
    EXPECT_EQ(appendingPathSegments(QUrl(QStringLiteral("http://h")), QStringLiteral("a")).toString(),
              QStringLiteral("http://h/a"));
}

TEST(GraphemeTextTest, CountsUserPerceivedCharacters)
{
    const QString thumbs = QStringLiteral("👍🏽");
    const QString accented = QStringLiteral("e\u0301");
    EXPECT_EQ(GraphemeText::count(thumbs + accented + QStringLiteral("ab")), 4);
    EXPECT_EQ(GraphemeText::prefix(thumbs + accented + QStringLiteral("ab"), 2), thumbs + accented);
    EXPECT_EQ(GraphemeText::prefix(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(GraphemeText::prefix(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(GraphemeText::suffix(QStringLiteral("ab") + thumbs + accented, 2), thumbs + accented);
    EXPECT_EQ(GraphemeText::suffix(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(GraphemeText::suffix(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(GraphemeText::suffix(QStringLiteral("abc"), 0), QString());
}
