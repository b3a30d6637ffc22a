#include "dictation/CompactPreviewText.h"

#include <gtest/gtest.h>

namespace {

TEST(CompactPreviewTextTest, JoinsWordsOnOneLineAndCutsLongTexts)
{
    const QString accented = QStringLiteral("e\u0301"); // one character of two code units
    const QString ellipsis = QStringLiteral("\u2026");
    const QString eighty = QStringLiteral("a").repeated(80);
    struct Case
    {
        const char *name;
        QString text;
        qsizetype limit;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"spaces and a line break between words", QStringLiteral("hello   \nworld"), 80, QStringLiteral("hello world")},
        {"white space at both ends and tabs", QStringLiteral("\n\t one\t\ttwo \r\n"), 80, QStringLiteral("one two")},
        {"full-width space", QStringLiteral("你好\u3000世界"), 80, QStringLiteral("你好 世界")},
        {"empty", QString(), 80, std::nullopt},
        {"only white space", QStringLiteral(" \n\t \r\n "), 80, std::nullopt},
        {"exactly the limit", eighty, 80, eighty},
        {"one over the limit", eighty + QStringLiteral("b"), 80, eighty + ellipsis},
        {"limit counts characters, not code units", accented.repeated(81), 80, accented.repeated(80) + ellipsis},
        {"the limit applies after joining", QStringLiteral("ab  \n  cd"), 5, QStringLiteral("ab cd")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compactPreviewText(c.text, c.limit), c.expected);
    }
}

} // namespace
