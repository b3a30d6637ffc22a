#include "core/RodaLogger.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    const char *name;
    QString fileID;
    QString function;
    int line;
    QString message;
    QString expected;
};

} // namespace

TEST(RodaLoggerTest, FormatsTheSourceLocationPrefix)
{
    const QString m = QStringLiteral("M");
    const FormatCase cases[] = {
        {"module path", QStringLiteral("Vendral/DebugTracer.cpp"), QStringLiteral("log()"), 49, m,
         QStringLiteral("[DebugTracer.log():49] M")},
        {"absolute path", QStringLiteral("/work/core/RodaHTTPLogger.cpp"), QStringLiteral("startLoading()"), 49, m,
         QStringLiteral("[RodaHTTPLogger.startLoading():49] M")},
        {"no slash", QStringLiteral("Store.cpp"), QStringLiteral("persist()"), 7, m, QStringLiteral("[Store.persist():7] M")},
        {"header", QStringLiteral("core/Inline.h"), QStringLiteral("f()"), 3, m, QStringLiteral("[Inline.f():3] M")},
        {"empty id", QString(), QStringLiteral("f()"), 1, m, QStringLiteral("[.f():1] M")},
        {"only slashes", QStringLiteral("///"), QStringLiteral("f()"), 1, m, QStringLiteral("[///.f():1] M")},
        {"double and trailing slash", QStringLiteral("a//b/Last.cpp/"), QStringLiteral("f()"), 2, m,
         QStringLiteral("[Last.f():2] M")},
        {"empty message", QStringLiteral("A.cpp"), QStringLiteral("f()"), 10, QString(), QStringLiteral("[A.f():10] ")},
        {"large line, no grouping", QStringLiteral("A.cpp"), QStringLiteral("f()"), 1234567, m,
         QStringLiteral("[A.f():1234567] M")},
        {"unicode message", QStringLiteral("A.cpp"), QStringLiteral("f()"), 1, QStringLiteral("【HTTP】 ▶️ 你好"),
         QStringLiteral("[A.f():1] 【HTTP】 ▶️ 你好")},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RodaLogger::format(c.message, c.fileID, c.function, c.line), c.expected);
    }
}

TEST(RodaLoggerTest, FunctionNamesAreTheUnqualifiedNameWithParentheses)
{
    const std::pair<const char *, const char *> cases[] = {
        {"void SettingsStore::persist()", "persist()"},
        {"QCoro::Task<void> Client::send(QString, std::function<void(int)>) const", "send()"},
        {"int main(int, char**)", "main()"},
        {"void {anonymous}::helper(const QString&)", "helper()"},
        {"SettingsStore::update(const std::function<void(VozoZovurido&)>&)::<lambda(VozoZovurido&)>", "update()"},
        {"std::optional<QString> ns::Outer<int>::inner(int)", "inner()"},
    };
    for (const auto &[signature, expected] : cases) {
        SCOPED_TRACE(signature);
        EXPECT_EQ(RodaLogger::functionName(signature), QString::fromLatin1(expected));
    }
}

TEST(RodaLoggerTest, WritesOneLinePerLevelUnderTheSubsystemCategory)
{
    LogCapture capture;
    const RodaLogger logger(QStringLiteral("settings"));
    logger.debug(QStringLiteral("d"));
    logger.info(QStringLiteral("i"));
    logger.error(QStringLiteral("e"));

    const QList<LogCapture::Entry> entries = capture.entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].type, QtDebugMsg);
    EXPECT_EQ(entries[1].type, QtInfoMsg);
    EXPECT_EQ(entries[2].type, QtCriticalMsg);
    for (const auto &entry : entries)
        EXPECT_EQ(entry.category, QStringLiteral("com.kesto.agent.settings"));
    EXPECT_TRUE(entries[0].message.startsWith(QStringLiteral("[RodaLoggerTest.TestBody():")));
    EXPECT_TRUE(entries[0].message.endsWith(QStringLiteral("] d")));
}

TEST(RodaLoggerTest, DebugIsOffUnlessARuleEnablesIt)
{
    LogCapture capture{QString()};
    const RodaLogger logger(QStringLiteral("analytics"));
    logger.debug(QStringLiteral("hidden"));
    logger.info(QStringLiteral("shown"));
    ASSERT_EQ(capture.entries().size(), 1);
    EXPECT_TRUE(capture.entries().first().message.endsWith(QStringLiteral("shown")));
}
