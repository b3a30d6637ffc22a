#include "platform/LogVerbosity.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Puts VENDRAL_DEBUG and Qt's logging rules back as they were.
struct LogVerbosityTest : ::testing::Test
{
    void TearDown() override
    {
        if (previous.isNull())
            qunsetenv(LogVerbosity::variable);
        else
            qputenv(LogVerbosity::variable, previous);
        QLoggingCategory::setFilterRules(QString());
    }

    const QByteArray previous = qgetenv(LogVerbosity::variable);
};

} // namespace

// Quiet by default: the program's own debug lines and the uncategorised debug lines of Qt's
// libraries; VENDRAL_DEBUG turns both on, its information lines stay on either way.
TEST_F(LogVerbosityTest, DebugLinesAreQuietUnlessVendralDebugAsksForThem)
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        GTEST_SKIP() << "QT_LOGGING_RULES overrides the rules under test";
    struct Example
    {
        const char *value;
        bool verbose;
    };
    for (const Example &example :
         {Example{nullptr, false}, Example{"", false}, Example{"0", false}, Example{"1", true}, Example{"yes", true}}) {
        SCOPED_TRACE(example.value ? example.value : "unset");
        if (example.value)
            qputenv(LogVerbosity::variable, example.value);
        else
            qunsetenv(LogVerbosity::variable);
        LogVerbosity::apply();
        const QLoggingCategory own("com.kesto.agent.verbositytest", QtInfoMsg);
        EXPECT_EQ(LogVerbosity::verbose(), example.verbose);
        EXPECT_EQ(own.isDebugEnabled(), example.verbose);
        EXPECT_EQ(QLoggingCategory::defaultCategory()->isDebugEnabled(), example.verbose);
        EXPECT_TRUE(own.isInfoEnabled());
        EXPECT_TRUE(QLoggingCategory::defaultCategory()->isWarningEnabled());
    }
}

// FFmpeg, once loaded (here by the test, in the program by Qt Multimedia), logs nothing by
// default.
TEST_F(LogVerbosityTest, FFmpegsOwnLogIsSilencedOnceItIsLoaded)
{
    void *avutil = dlopen("libavutil.so.57", RTLD_NOW | RTLD_LOCAL);
    if (!avutil)
        GTEST_SKIP() << "FFmpeg's libavutil 57 is not installed";
    const auto level = reinterpret_cast<int (*)()>(dlsym(avutil, "av_log_get_level"));
    const auto setLevel = reinterpret_cast<void (*)(int)>(dlsym(avutil, "av_log_set_level"));
    ASSERT_TRUE(level && setLevel);
    const int before = level();

    qputenv(LogVerbosity::variable, "1");
    LogVerbosity::quietMediaLibraries();
    EXPECT_EQ(level(), before);
    qunsetenv(LogVerbosity::variable);
    LogVerbosity::quietMediaLibraries();
    EXPECT_EQ(level(), -8); // AV_LOG_QUIET

    setLevel(before);
    dlclose(avutil);
}
