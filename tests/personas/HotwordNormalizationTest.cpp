#include "personas/UserPreferenceCoordinator.h"

#include <gtest/gtest.h>

namespace {

HotwordEntry entry(const QString &text, bool isAuto = false)
{
    return HotwordEntry{QStringLiteral("server"), text, 17.0, isAuto};
}

QStringList texts(const QList<HotwordEntry> &entries)
{
    QStringList result;
    for (const HotwordEntry &e : entries)
        result.append(e.text);
    return result;
}

} // namespace

TEST(UserPreferenceCoordinatorTest, NormalisesWordLists)
{
    struct Case
    {
        const char *name;
        QStringList input;
        QStringList expected;
    };
    const Case cases[] = {
        {"trims blanks and line breaks",
         {QStringLiteral("  词 \n"), QStringLiteral("\tQt")},
         {QStringLiteral("词"), QStringLiteral("Qt")}},
        {"drops blank words", {QString(), QStringLiteral("   "), QStringLiteral("\n")}, {}},
        {"later case duplicates", {QStringLiteral("Qt"), QStringLiteral("QT"), QStringLiteral("qt")}, {QStringLiteral("Qt")}},
        {"diacritics", {QStringLiteral("Café"), QStringLiteral("cafe"), QStringLiteral("CAFÉ")}, {QStringLiteral("Café")}},
        {"distinct Chinese words",
         {QStringLiteral("机器"), QStringLiteral("机器学习")},
         {QStringLiteral("机器"), QStringLiteral("机器学习")}},
        {"500 characters stay", {QString(500, QLatin1Char('a'))}, {QString(500, QLatin1Char('a'))}},
        {"501 characters go", {QString(501, QLatin1Char('a'))}, {}},
        {"clusters count once", {QStringLiteral("👍🏽").repeated(500)}, {QStringLiteral("👍🏽").repeated(500)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<HotwordEntry> input;
        for (const QString &text : c.input)
            input.append(entry(text));
        EXPECT_EQ(texts(UserPreferenceCoordinator::normalizedHotwordEntries(input)), c.expected);
    }
}

// The service holds at most 500 words per user: a longer list keeps its latest words, and a list
// within the limit loses none (64 was the old limit, which dropped words the service would keep).
TEST(UserPreferenceCoordinatorTest, RebuildsEntriesAndKeepsTheLastWordsWithinTheServiceLimit)
{
    QList<HotwordEntry> input;
    for (int i = 0; i < 503; ++i)
        input.append(entry(QStringLiteral("w%1").arg(i), i % 2 == 1));
    const QList<HotwordEntry> normalized = UserPreferenceCoordinator::normalizedHotwordEntries(input);
    ASSERT_EQ(normalized.size(), 500);
    EXPECT_EQ(normalized.first().text, QStringLiteral("w3"));
    EXPECT_EQ(normalized.last().text, QStringLiteral("w502"));
    EXPECT_EQ(normalized[2], (HotwordEntry{std::nullopt, QStringLiteral("w5"), std::nullopt, true}));

    input.resize(70);
    EXPECT_EQ(UserPreferenceCoordinator::normalizedHotwordEntries(input).size(), 70);
}
