#include "ui/dashboard/personas/PersonaContentView.h"
#include "ui/dashboard/personas/PersonaSymbol.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"

#include <gtest/gtest.h>

namespace {

PersonaConfig personaWith(std::optional<QString> suffix, const QString &style)
{
    PersonaConfig persona;
    persona.id = QStringLiteral("7");
    persona.name = QStringLiteral("Mine");
    persona.statusBarSuffix = std::move(suffix);
    persona.styleInstruction = style;
    return persona;
}

} // namespace

TEST(PersonaPageTextsTest, TheCardSummaryTakesTheSuffixThenTheStyleThenThePlaceholder)
{
    const QString placeholder = localizedString(QStringLiteral("roda_dashboard_persona_summary_placeholder"));
    const struct
    {
        std::optional<QString> suffix;
        QString style;
        QString summary;
    } cases[] = {
        {QStringLiteral("  Report \n"), QStringLiteral("Be formal"), QStringLiteral("Report")},
        {QStringLiteral("   "), QStringLiteral("Be formal"), QStringLiteral("Be formal")},
        {std::nullopt, QStringLiteral(" Line one\n\n  line\ttwo \u3000 three "), QStringLiteral("Line one line two three")},
        {QStringLiteral("   "), QString(), placeholder},
        {std::nullopt, QStringLiteral(" \n\t "), placeholder},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PersonaContentView::heroSummary(personaWith(c.suffix, c.style)), c.summary) << c.style.toStdString();
}

TEST(PersonaPageTextsTest, ACompactSummaryKeepsAThousandCharacters)
{
    // A family emoji is one character of seven code points: the cut must not split it.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const struct
    {
        QString text;
        qsizetype characters;
        bool cut;
    } cases[] = {
        {QString(1000, QLatin1Char('a')), 1000, false},
        {QString(1001, QLatin1Char('a')), 1001, true},
        {QString(999, QLatin1Char('a')) + QStringLiteral("  \n ") + family + family, 1001, true},
        {family.repeated(1000), 1000, false},
    };
    for (const auto &c : cases) {
        const QString summary = PersonaContentView::compactSummary(c.text);
        EXPECT_EQ(GraphemeText::count(summary), c.characters);
        EXPECT_EQ(summary.endsWith(QChar(0x2026)), c.cut);
    }
    EXPECT_EQ(PersonaContentView::compactSummary(QString(998, QLatin1Char('a')) + QStringLiteral(" ") + family + family),
              QString(998, QLatin1Char('a')) + QStringLiteral(" ") + family + QChar(0x2026));
}

TEST(PersonaPageTextsTest, ShortcutLabelsNumberTheFirstNineRowsWhileShortcutsAreOn)
{
    for (qsizetype position = 0; position < 12; ++position) {
        const auto label = PersonaContentView::personaShortcutLabel(position, true);
        if (position < 9)
            EXPECT_EQ(label, localizedFormat(QStringLiteral("roda_dashboard_persona_shortcut_format"), {int(position + 1)}));
        else
            EXPECT_EQ(label, std::nullopt);
        EXPECT_EQ(PersonaContentView::personaShortcutLabel(position, false), std::nullopt);
    }
}

TEST(PersonaPageTextsTest, TheEditorsOwnSymbolJoinsTheGridAtTheEnd)
{
    const QStringList options{QStringLiteral("sparkles"), QStringLiteral("globe")};
    EXPECT_EQ(PersonaContentView::editorIconOptions(options, QStringLiteral("globe")), options);
    EXPECT_EQ(PersonaContentView::editorIconOptions(options, QString()), options);
    EXPECT_EQ(PersonaContentView::editorIconOptions(options, QStringLiteral("person.crop.circle")),
              options + QStringList{QStringLiteral("person.crop.circle")});
    EXPECT_EQ(PersonaContentView::editorIconOptions({}, QStringLiteral("star")), QStringList{QStringLiteral("star")});
}

TEST(PersonaPageTextsTest, ASymbolOurSetLacksIsDrawnAsTheDefaultOne)
{
    EXPECT_EQ(personasymbol::resolved(QStringLiteral("book.fill")), QStringLiteral("book.fill"));
    EXPECT_EQ(personasymbol::resolved(QStringLiteral("star")), QStringLiteral("person.crop.circle"));
    EXPECT_EQ(personasymbol::resolved(QString()), QStringLiteral("person.crop.circle"));
}
