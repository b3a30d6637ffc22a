#include "app/RecordingCapsuleSettings.h"

#include "core/AppLanguage.h"
#include "core/LocalizationManager.h"
#include "core/VozoZovurido.h"

#include <gtest/gtest.h>

namespace {

using MainShortcut = RecordingCapsuleSettings::MainShortcut;

const HotkeyDescriptor optionSpace{49, HotkeyDescriptor::optionFlag};
const HotkeyDescriptor f5{96, 0};

const QString selectionLine = QStringLiteral("Select text first to rewrite it by voice");
const QString wakeWordLine = QStringLiteral("Start with the wake word to give a task");

PersonaConfig capsulePersona(const QString &id, const QString &symbolName = QStringLiteral("sparkles"))
{
    PersonaConfig persona;
    persona.id = id;
    persona.name = QStringLiteral("Name ") + id;
    persona.symbolName = symbolName;
    return persona;
}

// Settings without personas and without the wake-word line, so that a case shows only what it sets.
VozoZovurido shortcutSettings(HotkeyDescriptor hotkey, bool fnLongPress, HotkeyDescriptor handsFree)
{
    VozoZovurido settings;
    settings.hotkey = hotkey;
    settings.useFnLongPress = fnLongPress;
    settings.handsFreeHotkey = handsFree;
    settings.enableWakeWordTask = false;
    return settings;
}

class RecordingCapsuleSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

TEST_F(RecordingCapsuleSettingsTest, ShortcutLabelAndLinesFollowTheMainAndHandsFreeShortcuts)
{
    const QString controlSpace = RecordingCapsuleSettings::controlSpace().displayString();
    const QString option = optionSpace.displayString();
    const QString handsFreeFn = HotkeyDescriptor::fnSpace().displayString();
    struct Case
    {
        const char *name;
        VozoZovurido settings;
        MainShortcut mainShortcut;
        HotkeyDescriptor effective;
        QString hotkeyDisplay;
        QStringList lines;
    };
    const Case cases[] = {
        {"Fn held",
         shortcutSettings(HotkeyDescriptor::fnKey(), true, HotkeyDescriptor::fnSpace()),
         MainShortcut::FnOnly,
         HotkeyDescriptor::fnKey(),
         QStringLiteral("Right Ctrl"),
         {QStringLiteral("Hold Right Ctrl to talk, release to polish and type"), selectionLine}},
        {"Fn without its long press becomes Control + Space",
         shortcutSettings(HotkeyDescriptor::fnKey(), false, HotkeyDescriptor::fnSpace()),
         MainShortcut::FnOnly,
         RecordingCapsuleSettings::controlSpace(),
         controlSpace,
         {QStringLiteral("Hold %1 to talk, release to polish and type").arg(controlSpace), selectionLine}},
        {"a real shortcut beside Fn, with hands-free",
         shortcutSettings(optionSpace, true, HotkeyDescriptor::fnSpace()),
         MainShortcut::Real,
         optionSpace,
         QStringLiteral("Right Ctrl / ") + option,
         {QStringLiteral("Hold Right Ctrl or %1 to talk, release to polish and type").arg(option), selectionLine,
          QStringLiteral("Press %1 for hands-free dictation").arg(handsFreeFn)}},
        {"a real shortcut beside Fn, hands-free off",
         shortcutSettings(optionSpace, true, HotkeyDescriptor::disabled()),
         MainShortcut::Real,
         optionSpace,
         QStringLiteral("Right Ctrl / ") + option,
         {QStringLiteral("Hold Right Ctrl or %1 to talk, release to polish and type").arg(option), selectionLine}},
        {"a real shortcut without Fn",
         shortcutSettings(optionSpace, false, HotkeyDescriptor::fnSpace()),
         MainShortcut::Real,
         optionSpace,
         option,
         {QStringLiteral("Hold %1 to talk, release to polish and type").arg(option), selectionLine}},
        {"main shortcut disabled",
         shortcutSettings(HotkeyDescriptor::disabled(), true, f5),
         MainShortcut::Disabled,
         HotkeyDescriptor::disabled(),
         f5.displayString(),
         {QStringLiteral("Press %1 to start dictating, press again to finish").arg(f5.displayString()), selectionLine}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingCapsuleSettings capsule = RecordingCapsuleSettings::from(c.settings);
        EXPECT_EQ(capsule.mainShortcut, c.mainShortcut);
        EXPECT_EQ(capsule.effectiveMainShortcut, c.effective);
        EXPECT_EQ(capsule.hotkeyDisplay, c.hotkeyDisplay);
        EXPECT_EQ(capsule.hintLines, c.lines);
        EXPECT_EQ(capsule.hintText(), c.lines.join(QLatin1Char('\n')));
    }
}

TEST_F(RecordingCapsuleSettingsTest, WakeWordAndPersonaLinesComeLastInThatOrder)
{
    VozoZovurido settings = shortcutSettings(optionSpace, true, HotkeyDescriptor::fnSpace());
    settings.enableWakeWordTask = true;
    settings.personas = {capsulePersona(QStringLiteral("a")), capsulePersona(QStringLiteral("b"), QStringLiteral("globe"))};
    settings.activePersonaID = QStringLiteral("b");

    const RecordingCapsuleSettings capsule = RecordingCapsuleSettings::from(settings);
    ASSERT_EQ(capsule.hintLines.size(), 5);
    EXPECT_EQ(capsule.hintLines.at(3), wakeWordLine);
    EXPECT_EQ(capsule.hintLines.at(4), QStringLiteral("Persona: Name b (Alt + 2)"));
    EXPECT_EQ(capsule.activePersona, (PersonaDisplay{QStringLiteral("Name b"), QStringLiteral("globe")}));
}

TEST_F(RecordingCapsuleSettingsTest, ActivePersonaFallsBackToTheFirstAndIsNoneWithoutPersonas)
{
    struct Case
    {
        const char *name;
        QList<PersonaConfig> personas;
        std::optional<bool> switchEnabled;
        std::optional<PersonaDisplay> shown;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"unknown active id",
         {capsulePersona(QStringLiteral("a")), capsulePersona(QStringLiteral("b"))},
         true,
         PersonaDisplay{QStringLiteral("Name a"), QStringLiteral("sparkles")},
         QStringLiteral("Persona: Name a (Alt + 1)")},
        {"switch off",
         {capsulePersona(QStringLiteral("a"))},
         false,
         PersonaDisplay{QStringLiteral("Name a"), QStringLiteral("sparkles")},
         QStringLiteral("Persona: Name a")},
        {"no personas", {}, true, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VozoZovurido settings = shortcutSettings(HotkeyDescriptor::fnKey(), true, HotkeyDescriptor::fnSpace());
        settings.personas = c.personas;
        settings.personaHotkeySwitchEnabled = c.switchEnabled;
        settings.activePersonaID = QStringLiteral("missing");
        const RecordingCapsuleSettings capsule = RecordingCapsuleSettings::from(settings);
        EXPECT_EQ(capsule.activePersona, c.shown);
        EXPECT_EQ(capsule.hintLines.size(), c.line ? 3 : 2);
        if (c.line) {
            EXPECT_EQ(capsule.hintLines.last(), *c.line);
        }
    }
}

} // namespace
