#include "personas/PersonaInputValidator.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"

#include <gtest/gtest.h>

TEST(PersonaInputValidatorTest, NormalizeTrimsAndCutsTheStyleToItsLimit)
{
    const QString style = QString(6000, QLatin1Char('x'));
    const PersonaInputValidator::Input input = PersonaInputValidator().normalize(QStringLiteral("  Boss  "), QStringLiteral("  "),
                                                                                 QStringLiteral("\n ") + style);
    EXPECT_EQ(input, (PersonaInputValidator::Input{"Boss", "person.crop.circle", QString(5000, QLatin1Char('x'))}));

    EXPECT_EQ(PersonaInputValidator().normalize(QStringLiteral("a"), QStringLiteral(" leaf.fill\t"), QStringLiteral(" s ")),
              (PersonaInputValidator::Input{"a", "leaf.fill", "s"}));
}

TEST(PersonaInputValidatorTest, NormalizeCountsTheStyleInCharactersAsTheUserSeesThem)
{
    // A thumbs-up with a skin tone is four UTF-16 units and one character.
    const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    QString style;
    for (int i = 0; i < 5001; ++i)
        style += thumbsUp;
    const QString cut = PersonaInputValidator().normalize(QStringLiteral("n"), QString(), style).styleInstruction;
    EXPECT_EQ(GraphemeText::count(cut), 5000);
    EXPECT_EQ(cut.size(), 5000 * thumbsUp.size());
}

TEST(PersonaInputValidatorTest, ValidateRefusesOnlyAnEmptyName)
{
    const std::optional<PersonaDomainError> error = PersonaInputValidator().validate(QString(), QStringLiteral("style"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), PersonaDomainError::Kind::ValidationFailed);
    EXPECT_EQ(error->errorDescription(), localizedString(QStringLiteral("persona_name_required")));
    EXPECT_NE(error->errorDescription(), QStringLiteral("persona_name_required"));

    // Validation does not trim: only normalising does.
    EXPECT_FALSE(PersonaInputValidator().validate(QStringLiteral(" "), QString()).has_value());
}
