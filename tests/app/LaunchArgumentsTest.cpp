#include "app/LaunchArguments.h"

#include <gtest/gtest.h>

TEST(LaunchArgumentsTest, ReadsTheAutoLaunchFlagAndTheUrlArguments)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        bool autoLaunch;
        QStringList urls;
    };
    const QString program = QStringLiteral("/usr/bin/vendral");
    const QString redirect = QStringLiteral("pellin://oauth2redirect?code=abc&state=xyz");
    const QString google = QStringLiteral("com.googleusercontent.apps.123-abc:/oauth2redirect?code=1");
    const Case cases[] = {
        {"nothing", {program}, false, {}},
        {"the program path is not an argument", {QStringLiteral("pellin://x")}, false, {}},
        {"automatic launch", {program, QStringLiteral("--auto-launch")}, true, {}},
        {"URLs in order", {program, redirect, google}, false, {redirect, google}},
        {"flag and URL in any order", {program, redirect, QStringLiteral("--auto-launch")}, true, {redirect}},
        {"upper-case scheme",
         {program, QStringLiteral("PELLIN://oauth2redirect")},
         false,
         {QStringLiteral("PELLIN://oauth2redirect")}},
        {"paths and words are not URLs",
         {program, QStringLiteral("/home/u/file"), QStringLiteral("relative/path"), QStringLiteral("word")},
         false,
         {}},
        {"a text with spaces or a line break is no URL",
         {program, QStringLiteral("pellin://a b"), QStringLiteral("pellin://a\nb")},
         false,
         {}},
        {"other options are left alone", {program, QStringLiteral("--auto-launch=1"), QStringLiteral("-v")}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LaunchArguments parsed = LaunchArguments::parse(c.arguments);
        EXPECT_EQ(parsed.isAutoLaunch, c.autoLaunch);
        EXPECT_EQ(parsed.urls, c.urls);
        EXPECT_EQ(parsed.parsedUrls().size(), c.urls.size());
    }
}
