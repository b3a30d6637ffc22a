#include "dashboard/DictionaryPageViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Kind = DictionaryPageViewModel::DraftSaveValidationResult::Kind;

QString repeated(const char *character, int times)
{
    return QString::fromUtf8(character).repeated(times);
}

QList<DictionaryTerm> terms(const QStringList &texts)
{
    QList<DictionaryTerm> result;
    for (const QString &text : texts)
        result.append({QStringLiteral("id-") + text, text, DictionaryTerm::Source::manual, true});
    return result;
}

} // namespace

TEST(DictionaryPageViewModelTest, ADraftIsSplitAtEveryLineBreakAndTrimmed)
{
    const struct
    {
        const char *name;
        QString draft;
        QStringList rawLines;
        QStringList validTerms;
    } cases[] = {
        {"empty", QString(), {QString()}, {}},
        {"blank lines", QStringLiteral(" \n\t\n  "), {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("  ")}, {}},
        {"LF with a blank line and a trailing break",
         QStringLiteral("a\n\n  b  \n"),
         {QStringLiteral("a"), QString(), QStringLiteral("  b  "), QString()},
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"CR LF",
         QStringLiteral("a\r\nb"),
         {QStringLiteral("a"), QString(), QStringLiteral("b")},
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"other breaks",
         QStringLiteral("a\u2028b\u0085c"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"inner spaces and repeats stay",
         QStringLiteral(" New York \nNew York"),
         {QStringLiteral(" New York "), QStringLiteral("New York")},
         {QStringLiteral("New York"), QStringLiteral("New York")}},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        const DictionaryDraftSummary summary(example.draft, 3, 500, 20);
        EXPECT_EQ(summary.rawLines, example.rawLines);
        EXPECT_EQ(summary.validTerms, example.validTerms);
        EXPECT_EQ(summary.projectedTotal(), 3 + example.validTerms.size());
    }
}

TEST(DictionaryPageViewModelTest, ASaveIsCheckedForTermsThenLengthThenTheLimit)
{
    const struct
    {
        const char *name;
        QString draft;
        qint64 used;
        Kind kind;
    } cases[] = {
        {"nothing", QString(), 0, Kind::invalidEmptyLinesOnly},
        {"spaces only", QStringLiteral("  \n \n"), 0, Kind::invalidEmptyLinesOnly},
        {"20 characters", repeated("x", 20), 0, Kind::ready},
        {"21 characters", repeated("x", 21), 0, Kind::singleTermTooLong},
        {"20 emoji with skin tones", repeated("\U0001F44D\U0001F3FD", 20), 0, Kind::ready},
        {"20 letters with combining accents", repeated("e\u0301", 20), 0, Kind::ready},
        {"21 emoji with skin tones", repeated("\U0001F44D\U0001F3FD", 21), 0, Kind::singleTermTooLong},
        {"reaching the maximum", QStringLiteral("a\nb"), 498, Kind::ready},
        {"past the maximum", QStringLiteral("a\nb\nc"), 498, Kind::overLimit},
        {"a repeat counts twice", QStringLiteral("a\na"), 499, Kind::overLimit},
        {"length before the limit", QStringLiteral("a\nb\n") + repeated("x", 21), 498, Kind::singleTermTooLong},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        const DictionaryPageViewModel model(example.used, 500, example.draft);
        const DictionaryPageViewModel::DraftSaveValidationResult result = model.validateDraftForSave();
        EXPECT_EQ(result.kind, example.kind);
        EXPECT_EQ(result.terms, example.kind == Kind::ready ? model.draftSummary().validTerms : QStringList());
    }
}

TEST(DictionaryPageViewModelTest, SearchFoldsCaseWidthAccentsAndSpacesAndFindsRomanisedWords)
{
    const struct
    {
        const char *query;
        const char *text;
        bool matches;
    } cases[] = {
        {"NEW YORK", "new york", true}, {"NEW YORK", "NewYork", true}, {"cafe", "Café", true},    {"Café", "cafe", true},
        {"ＡＢＣ１", "abc1", true},     {"abc", "ＡＢＣ", true},       {"nihao", "你好", true},   {"ni hao", "你好", true},
        {"你", "你好", true},           {"ellada", "Ελλάδα", true},    {"   ", "anything", true}, {"tea", "coffee", false},
        {"你好", "nihao", false}, // the query is never romanised
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.query);
        EXPECT_EQ(DictionaryPageViewModel::matchesSearch(QString::fromUtf8(example.text), QString::fromUtf8(example.query)),
                  example.matches)
            << example.text;
    }
}

TEST(DictionaryPageViewModelTest, FilteringKeepsTheOrderAndABlankQueryShowsEverything)
{
    DictionaryPageViewModel model(0, 500, QString());
    model.updateSavedItems(terms({QStringLiteral("Café"), QStringLiteral("你好"), QStringLiteral("cafeteria")}));
    model.setSearchText(QStringLiteral("   "));
    EXPECT_FALSE(model.hasSearchQuery());
    EXPECT_EQ(model.filteredItems(), model.savedItems());

    model.setSearchText(QStringLiteral(" CAFE "));
    EXPECT_TRUE(model.hasSearchQuery());
    const QList<DictionaryWordItem> expected{{QStringLiteral("id-Café"), QStringLiteral("Café")},
                                             {QStringLiteral("id-cafeteria"), QStringLiteral("cafeteria")}};
    EXPECT_EQ(model.filteredItems(), expected);
}

TEST(DictionaryPageViewModelTest, CountsReachTheSummaryOnlyWhenRefreshed)
{
    DictionaryPageViewModel model(10, 500, QStringLiteral("a\nb"));
    QSignalSpy drafts(&model, &DictionaryPageViewModel::draftTextChanged);
    model.setHotwordUsedCount(499);
    EXPECT_EQ(model.draftSummary().usedCount, 10);
    EXPECT_EQ(model.validateDraftForSave().kind, Kind::ready);

    model.updateSavedItems({});
    EXPECT_EQ(model.draftSummary().usedCount, 499);
    EXPECT_EQ(model.validateDraftForSave().kind, Kind::overLimit);
    EXPECT_TRUE(model.savedItems().isEmpty());
    EXPECT_EQ(model.draftText(), QStringLiteral("a\nb"));

    model.setDraftText(QStringLiteral("a\nb"));
    EXPECT_EQ(drafts.count(), 0);
    model.setDraftText(QString());
    EXPECT_EQ(drafts.count(), 1);
    EXPECT_EQ(model.draftSummary(), DictionaryDraftSummary(QString(), 499, 500, 20));
}
