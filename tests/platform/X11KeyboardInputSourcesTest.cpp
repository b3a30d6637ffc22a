#include "platform/linux/X11KeyboardInputSources.h"
#include "tests/platform/X11TestKeys.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString english = QStringLiteral("English (US)");
const QString german = QStringLiteral("German");

// Runs setxkbmap with the arguments; its output, or absent when it failed.
std::optional<QString> setxkbmap(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("setxkbmap"), arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Gives the keyboard other layouts while it lives, and puts the ones it found back afterwards,
// with the group that was in use: the test server keeps its state from one test program to the
// next.
class KeyboardLayouts
{
public:
    KeyboardLayouts()
        : m_originalGroup(X11KeyboardInputSources().currentSource())
    {
        const QStringList lines = setxkbmap({QStringLiteral("-query")}).value_or(QString()).split(u'\n');
        for (const QString &line : lines) {
            const QString key = line.section(u':', 0, 0).trimmed();
            const QString value = line.section(u':', 1).trimmed();
            if (key == QStringLiteral("layout") || key == QStringLiteral("variant"))
                m_original << u'-' + key << value;
        }
    }
    ~KeyboardLayouts()
    {
        if (m_originalGroup)
            X11KeyboardInputSources().select({m_originalGroup->index, std::nullopt});
        if (!m_original.isEmpty())
            setxkbmap(m_original);
    }
    KeyboardLayouts(const KeyboardLayouts &) = delete;
    KeyboardLayouts &operator=(const KeyboardLayouts &) = delete;

    bool set(const QString &layouts) { return !m_original.isEmpty() && setxkbmap({QStringLiteral("-layout"), layouts}); }

private:
    std::optional<KeyboardInputSource> m_originalGroup;
    QStringList m_original;
};

} // namespace

TEST(X11KeyboardInputSourcesTest, FindsTheGroupASourceStandsFor)
{
    const QStringList groups{english, german, QString(), german};
    const struct
    {
        const char *name;
        KeyboardInputSource source;
        std::optional<qint32> group;
    } cases[] = {
        {"by name", {0, german}, 1},
        {"by name where the index agrees", {3, german}, 3},
        {"by name wherever the index points", {7, english}, 0},
        {"a name the keymap lacks", {0, QStringLiteral("French")}, std::nullopt},
        {"by index without a name", {2, std::nullopt}, 2},
        {"an index past the groups", {4, std::nullopt}, std::nullopt},
        {"a negative index", {-1, std::nullopt}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(X11KeyboardInputSources::groupOf(c.source, groups), c.group);
    }
}

TEST(X11KeyboardInputSourcesTest, ReadsAndSelectsTheKeyboardsGroups)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    X11TestKeys server;
    ASSERT_TRUE(server.isValid());
    X11KeyboardInputSources sources;

    const std::optional<KeyboardInputSource> first = sources.currentSource();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index, 0);
    EXPECT_FALSE(first->identifier.value_or(QString()).isEmpty());
    EXPECT_EQ(sources.select(*first), KeyboardInputSources::successStatus);
    EXPECT_EQ(sources.select({7, std::nullopt}), X11KeyboardInputSources::noSuchSourceStatus);
    EXPECT_EQ(sources.select({0, QStringLiteral("No such layout")}), X11KeyboardInputSources::noSuchSourceStatus);

    KeyboardLayouts layouts;
    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty() || !layouts.set(QStringLiteral("us,de")))
        GTEST_SKIP() << "setxkbmap could not give the keyboard two layouts";
    EXPECT_EQ(sources.currentSource(), (KeyboardInputSource{0, english}));
    EXPECT_EQ(sources.select({1, german}), KeyboardInputSources::successStatus);
    EXPECT_EQ(sources.currentSource(), (KeyboardInputSource{1, german}));
    EXPECT_EQ(sources.select({5, english}), KeyboardInputSources::successStatus);
    EXPECT_EQ(sources.currentSource(), (KeyboardInputSource{0, english}));
    EXPECT_EQ(sources.select({1, std::nullopt}), KeyboardInputSources::successStatus);
    EXPECT_EQ(sources.currentSource(), (KeyboardInputSource{1, german}));
}

TEST(X11KeyboardInputSourcesTest, WithoutAnXServerNothingIsReadOrSelected)
{
    TestEnvironment environment;
    environment.setVariable("DISPLAY", ":9999");
    X11KeyboardInputSources sources;
    EXPECT_EQ(sources.currentSource(), std::nullopt);
    EXPECT_EQ(sources.select({0, std::nullopt}), X11KeyboardInputSources::noDisplayStatus);
}
