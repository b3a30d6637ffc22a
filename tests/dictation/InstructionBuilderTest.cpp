#include "dictation/InstructionBuilder.h"

#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class InstructionBuilderTest : public ::testing::Test
{
protected:
    void usePersona(const PersonaConfig &persona) { settingsStore.updatePersonas({persona}, persona.id); }
    void useCustomInstruction(const QString &text)
    {
        settingsStore.update([&](VozoZovurido &record) { record.polisherCustomInstruction = text; });
    }

    static PersonaConfig persona(const QString &id, bool isBuiltin, std::optional<QString> builtinKey, const QString &style)
    {
        PersonaConfig config;
        config.id = id;
        config.isBuiltin = isBuiltin;
        config.builtinKey = std::move(builtinKey);
        config.name = QStringLiteral("Persona");
        config.styleInstruction = style;
        return config;
    }

    TestEnvironment environment;
    UserDefaults defaults{environment.settingsFilePath()};
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    SettingsStore settingsStore{defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; }};
};

const QString style = QStringLiteral("Write formally.");

TEST_F(InstructionBuilderTest, PersonaFieldsFollowHowTheServiceKnowsThePersona)
{
    // "e" with a combining accent: one character of two code units, so a cut by code units shows.
    const QString accented = QStringLiteral("e\u0301");
    const QString longStyle = QStringLiteral("  \n") + accented.repeated(6000) + QStringLiteral(" \n");
    struct Case
    {
        const char *name;
        PersonaConfig persona;
        std::optional<QString> builtinKey;
        std::optional<QString> personaID;
        std::optional<QString> personaInstruction;
    };
    const Case cases[] = {
        {"built in with its own key", persona(QStringLiteral("p1"), true, QStringLiteral("formal"), style),
         QStringLiteral("formal"), std::nullopt, std::nullopt},
        {"built in without a key sends its id", persona(QStringLiteral("casual"), true, std::nullopt, style),
         QStringLiteral("casual"), std::nullopt, std::nullopt},
        {"numeric custom id", persona(QStringLiteral("1234"), false, std::nullopt, style), std::nullopt, QStringLiteral("1234"),
         std::nullopt},
        {"numeric custom id with a plus sign", persona(QStringLiteral("+42"), false, std::nullopt, style), std::nullopt,
         QStringLiteral("+42"), std::nullopt},
        {"numeric custom id with a minus sign", persona(QStringLiteral("-7"), false, std::nullopt, style), std::nullopt,
         QStringLiteral("-7"), std::nullopt},
        {"non-numeric custom id sends its style trimmed",
         persona(QStringLiteral("my-style"), false, std::nullopt, QStringLiteral("  ") + style + QStringLiteral("\n")),
         std::nullopt, std::nullopt, style},
        {"a long style is cut to its first characters after trimming",
         persona(QStringLiteral("long"), false, std::nullopt, longStyle), std::nullopt, std::nullopt,
         accented.repeated(InstructionBuilder::maxPersonaInstructionLength)},
        {"a blank style sends nothing", persona(QStringLiteral("blank"), false, std::nullopt, QStringLiteral("  \n ")),
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        usePersona(c.persona);
        const ASRInstructionAction action = InstructionBuilder::makeInstructionAction(settingsStore, std::nullopt);
        EXPECT_EQ(action.builtinKey, c.builtinKey);
        EXPECT_EQ(action.personaID, c.personaID);
        EXPECT_EQ(action.personaInstruction, c.personaInstruction);
    }
}

TEST_F(InstructionBuilderTest, SelectionWithTextChoosesCommandModeAndIsSentUnchanged)
{
    usePersona(persona(QStringLiteral("casual"), true, std::nullopt, style));
    ASRInstructionAction polish;
    polish.type = QStringLiteral("polish");
    polish.builtinKey = QStringLiteral("casual");
    polish.promptType = QStringLiteral("transcript-polish");
    polish.selectionAvailable = false;
    ASRInstructionAction command = polish;
    command.type = QStringLiteral("command");
    command.promptType = QStringLiteral("voice-command");
    command.selectionAvailable = true;
    command.selectionText = QStringLiteral("  hello world \n");

    struct Case
    {
        const char *name;
        std::optional<QString> selection;
        ASRInstructionAction expected;
    };
    const Case cases[] = {
        {"no selection", std::nullopt, polish},
        {"empty selection", QString(), polish},
        {"blank selection", QStringLiteral(" \n\t "), polish},
        {"selection with spaces around a word", QStringLiteral("  hello world \n"), command},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstructionBuilder::makeInstructionAction(settingsStore, c.selection), c.expected);
    }
}

TEST_F(InstructionBuilderTest, CustomInstructionIsTrimmedAndOmittedWhenEmpty)
{
    const struct
    {
        QString stored;
        std::optional<QString> sent;
    } cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral(" \n "), std::nullopt},
        {QStringLiteral("\n Use British spelling. \n"), QStringLiteral("Use British spelling.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        useCustomInstruction(c.stored);
        EXPECT_EQ(InstructionBuilder::makeInstructionAction(settingsStore, QStringLiteral("selected")).customInstruction, c.sent);
    }
}

} // namespace
