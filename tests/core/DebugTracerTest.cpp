#include "core/DebugTracer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

QDateTime fixedTime()
{
    return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
}

} // namespace

TEST(DebugTracerTest, LineCarriesTheStepAndTheFixedContext)
{
    TestEnvironment environment;
    environment.setVariable("PELLIN_APP_VERSION", "1.2.3");
    environment.setVariable("PELLIN_APP_BUILD", "45");
    const DebugTracer tracer(QStringLiteral("DEV"), RodaLogger(QStringLiteral("debug")), &fixedTime);

    const QString line = tracer.traceLine(QStringLiteral("R"), QStringLiteral("dictation"), QStringLiteral("asr.success"),
                                          DebugTracer::Level::Info, QStringLiteral("M"),
                                          QMap<QString, QString>{{QStringLiteral("deviceId"), QStringLiteral("caller")},
                                                                 {QStringLiteral("note"), QStringLiteral("say \"hi\"\n")}});
    EXPECT_TRUE(line.startsWith(QStringLiteral("[req:R] [dictation] [asr.success] [info] M context=[")));
    for (const QString &pair :
         {QStringLiteral("\"deviceId\": \"DEV\""), QStringLiteral("\"timestamp\": \"2024-01-02T03:04:05.006Z\""),
          QStringLiteral("\"appVersion\": \"1.2.3\""), QStringLiteral("\"build\": \"45\""),
          QStringLiteral("\"note\": \"say \\\"hi\\\"\\n\"")})
        EXPECT_TRUE(line.contains(pair)) << qPrintable(pair);
    EXPECT_FALSE(line.contains(QStringLiteral("caller"))) << "the tracer's values replace the caller's";
}

TEST(DebugTracerTest, NoVersionKeysWithoutAVersionAndEmptyPartsKeepTheirBrackets)
{
    TestEnvironment environment;
    qunsetenv("PELLIN_APP_VERSION");
    qunsetenv("PELLIN_APP_BUILD");
    const DebugTracer tracer(QStringLiteral("D"), RodaLogger(QStringLiteral("debug")), &fixedTime);
    const QString line = tracer.traceLine(QString(), QString(), QString(), DebugTracer::Level::Error, QStringLiteral("M"),
                                          QMap<QString, QString>{{QStringLiteral("appVersion"), QStringLiteral("mine")}});
    EXPECT_TRUE(line.startsWith(QStringLiteral("[req:] [] [] [error] M context=[")));
    EXPECT_FALSE(line.contains(QStringLiteral("appVersion")));
    EXPECT_FALSE(line.contains(QStringLiteral("build")));
}

TEST(DebugTracerTest, WritesAtDebugLevelWhateverTheLevel)
{
    const DebugTracer tracer(QStringLiteral("D"), RodaLogger(QStringLiteral("debug")), &fixedTime);
    {
        LogCapture capture;
        tracer.log(QStringLiteral("R"), QStringLiteral("settings"), QStringLiteral("override"), DebugTracer::Level::Error,
                   QStringLiteral("M"));
        ASSERT_EQ(capture.entries().size(), 1);
        EXPECT_EQ(capture.entries().first().type, QtDebugMsg);
        EXPECT_TRUE(capture.entries().first().message.contains(QStringLiteral("] [req:R] [settings] [override] [error] M")));
    }
    LogCapture quiet{QString()};
    tracer.log(QStringLiteral("R"), QStringLiteral("k"), QStringLiteral("s"), DebugTracer::Level::Error, QStringLiteral("M"));
    EXPECT_TRUE(quiet.entries().isEmpty());
}
