#include "tests/settings/SettingsModelFixture.h"

#include "settings/HotkeyRules.h"

#include "core/Localization.h"
#include "input/hotkeys/HotkeyError.h"
#include "platform/GlobalKeyboard.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using Road = FakeGlobalKeyboard::Road;

constexpr quint32 kKey = 40;
constexpr HotkeyDescriptor commandShiftK{kKey, HotkeyDescriptor::commandFlag | HotkeyDescriptor::shiftFlag};
constexpr HotkeyDescriptor optionK{kKey, HotkeyDescriptor::optionFlag};

std::optional<QString> localized(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

} // namespace

using HotkeyOperationsTest = SettingsModelTest;

// Another application holds the shortcut: the user reads why and the change event says it
// failed, while the shortcut stays chosen, on screen and in the settings.
TEST_F(HotkeyOperationsTest, AShortcutHeldElsewhereIsReportedAndStaysChosen)
{
    keyboard.canIntercept = false;
    keyboard.registrationStatus.insert({commandShiftK.keyCode, commandShiftK.modifierFlags}, GlobalKeyboard::shortcutTakenStatus);
    ASSERT_EQ(model->hotkeyDescriptor(), HotkeyDescriptor::fnKey());

    model->updateHotkey(commandShiftK);
    ASSERT_TRUE(testsupport::waitFor([this] { return model->hotkeyRegistrationError().has_value(); }));

    EXPECT_EQ(model->hotkeyRegistrationError(),
              localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_shortcut_occupied_format"),
                              {commandShiftK.displayString()}));
    EXPECT_EQ(model->hotkeyDescriptor(), commandShiftK);
    EXPECT_EQ(model->hotkeyDescription(), HotkeyRules::hotkeyDescription(commandShiftK, false));
    EXPECT_FALSE(model->useFnLongPress());
    EXPECT_EQ(settingsStore->settings().hotkey, commandShiftK);
    EXPECT_FALSE(settingsStore->settings().useFnLongPress);
    const auto changes = events(QStringLiteral("change_shortcut"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.constFirst().params.value(QStringLiteral("is_success")), AnalyticsValue(false));
    EXPECT_EQ(textParam(changes.constFirst().params, QStringLiteral("custom_shortcut")), commandShiftK.displayString());
    // The store's record, reaching the model later, leaves the message in place.
    settle();
    EXPECT_TRUE(model->hotkeyRegistrationError().has_value());
    EXPECT_EQ(model->hotkeyDescriptor(), commandShiftK);

    // A shortcut that is free is registered and kept; the error goes.
    model->updateHotkey(optionK);
    ASSERT_TRUE(testsupport::waitFor([this] { return keyboard.registrations.contains(HotkeyManager::dictationHotkeyID); }));
    ASSERT_TRUE(testsupport::waitFor([this] { return events(QStringLiteral("change_shortcut")).size() == 2; }));
    EXPECT_EQ(model->hotkeyRegistrationError(), std::nullopt);
    EXPECT_EQ(settingsStore->settings().hotkey, optionK);
    EXPECT_FALSE(settingsStore->settings().useFnLongPress);
}

TEST_F(HotkeyOperationsTest, RefusedChangesKeepEveryValueAndSayWhy)
{
    using Model = SettingsViewModel;
    const auto pushToTalkError = [](const Model &m) { return m.hotkeyRegistrationError(); };
    const auto handsFreeError = [](const Model &m) { return m.handsFreeHotkeyRegistrationError(); };
    struct Case
    {
        const char *name;
        std::function<void(Model &)> prepare;
        std::function<void(Model &)> change;
        std::function<std::optional<QString>(const Model &)> error;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {"push-to-talk takes the hands-free shortcut", [](Model &) {},
         [](Model &m) { m.updateHotkey(HotkeyDescriptor::fnSpace()); }, pushToTalkError,
         localized("settings_viewmodel_voice_hotkey_conflict")},
        {"hands-free takes Fn while push-to-talk holds it", [](Model &) {},
         [](Model &m) { m.updateHandsFreeHotkey(HotkeyDescriptor::fnKey()); }, handsFreeError,
         localized("settings_viewmodel_handsfree_hotkey_conflict")},
        {"hands-free takes Control+Space while it stands in for Fn", [](Model &m) { m.setUseFnLongPress(false); },
         [](Model &m) { m.updateHandsFreeHotkey(HotkeyRules::controlSpace()); }, handsFreeError,
         localized("settings_viewmodel_handsfree_hotkey_conflict")},
        {"push-to-talk off while hands-free is off", [](Model &m) { m.updateHandsFreeHotkey(HotkeyDescriptor::disabled()); },
         [](Model &m) { m.updateHotkey(HotkeyDescriptor::disabled()); }, pushToTalkError,
         localized("settings_viewmodel_hotkey_disable_mutual_exclusion")},
        {"hands-free off while push-to-talk is off", [](Model &m) { m.updateHotkey(HotkeyDescriptor::disabled()); },
         [](Model &m) { m.updateHandsFreeHotkey(HotkeyDescriptor::disabled()); }, handsFreeError,
         localized("settings_viewmodel_hotkey_disable_mutual_exclusion")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settingsStore->update([](VozoZovurido &record) {
            record.hotkey = HotkeyDescriptor::fnKey();
            record.handsFreeHotkey = HotkeyDescriptor::fnSpace();
            record.useFnLongPress = true;
        });
        model = makeModel();
        c.prepare(*model);
        settle();
        const VozoZovurido before = settingsStore->settings();
        const HotkeyDescriptor pushToTalk = model->hotkeyDescriptor();
        const HotkeyDescriptor handsFree = model->handsFreeHotkeyDescriptor();

        c.change(*model);
        settle();

        EXPECT_EQ(c.error(*model), c.expected);
        EXPECT_EQ(settingsStore->settings(), before);
        EXPECT_EQ(model->hotkeyDescriptor(), pushToTalk);
        EXPECT_EQ(model->handsFreeHotkeyDescriptor(), handsFree);
    }
}

// The stored value rules the Fn monitors: with push-to-talk switched off, turning long press on
// stores off, shows off and installs no Fn listener.
TEST_F(HotkeyOperationsTest, LongPressStaysOffWhilePushToTalkIsOff)
{
    model->updateHandsFreeHotkey(optionK);
    model->updateHotkey(HotkeyDescriptor::disabled());
    for (int pass = 0; pass < 3; ++pass)
        settle();
    ASSERT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);

    model->setUseFnLongPress(true);
    for (int pass = 0; pass < 3; ++pass)
        settle();

    EXPECT_FALSE(model->useFnLongPress());
    EXPECT_FALSE(settingsStore->settings().useFnLongPress);
    EXPECT_EQ(model->hotkeyDescription(), localizedString(QStringLiteral("settings_viewmodel_hotkey_disabled")));
    EXPECT_EQ(keyboard.listenerCount(Road::GlobalMonitor), 0);
}

// Without long press Control+Space stands in for Fn; when another application holds it, the user
// is told, and long press stays off as the user chose it.
TEST_F(HotkeyOperationsTest, ATakenControlSpaceIsReportedAndLongPressStaysOff)
{
    keyboard.canIntercept = false;
    keyboard.registrationStatus.insert({HotkeyRules::controlSpace().keyCode, HotkeyRules::controlSpace().modifierFlags},
                                       GlobalKeyboard::shortcutTakenStatus);

    model->setUseFnLongPress(false);
    EXPECT_FALSE(model->useFnLongPress());
    ASSERT_TRUE(testsupport::waitFor([this] { return model->hotkeyRegistrationError().has_value(); }));
    settle();

    EXPECT_EQ(model->hotkeyRegistrationError(), localized("settings_viewmodel_hotkey_registration_ctrl_space_occupied"));
    EXPECT_FALSE(model->useFnLongPress());
    EXPECT_FALSE(settingsStore->settings().useFnLongPress);
    EXPECT_EQ(settingsStore->settings().hotkey, HotkeyDescriptor::fnKey());
    EXPECT_EQ(model->hotkeyDescription(), HotkeyRules::hotkeyDescription(HotkeyDescriptor::fnKey(), false));
}

TEST_F(HotkeyOperationsTest, AcceptedChangesAreStoredAndTracked)
{
    model->updateHandsFreeHotkey(optionK);
    EXPECT_EQ(settingsStore->settings().handsFreeHotkey, optionK);
    model->updateHotkey(HotkeyDescriptor::disabled());
    EXPECT_EQ(settingsStore->settings().hotkey, HotkeyDescriptor::disabled());
    EXPECT_FALSE(model->useFnLongPress());
    ASSERT_TRUE(testsupport::waitFor([this] { return events(QStringLiteral("disable_shortcut")).size() == 1; }));

    // Fn again turns long press on; the default can be restored while it is already in force.
    model->updateHotkey(HotkeyDescriptor::fnKey());
    model->updateHotkey(HotkeyDescriptor::fnKey());
    EXPECT_TRUE(settingsStore->settings().useFnLongPress);
    ASSERT_TRUE(testsupport::waitFor([this] { return events(QStringLiteral("change_shortcut")).size() == 4; }));
    const auto changes = events(QStringLiteral("change_shortcut"));
    EXPECT_EQ(textParam(changes.at(0).params, QStringLiteral("type")), QStringLiteral("press"));
    EXPECT_EQ(textParam(changes.at(1).params, QStringLiteral("custom_shortcut")), QStringLiteral("disabled"));
    EXPECT_EQ(textParam(changes.at(3).params, QStringLiteral("custom_shortcut")), HotkeyDescriptor::fnKey().displayString());
}

TEST(HotkeyRulesTest, RegistrationMessages)
{
    const auto taken = std::make_exception_ptr(HotkeyError::registrationFailed(GlobalKeyboard::shortcutTakenStatus));
    const HotkeyDescriptor commandSpace{49, HotkeyDescriptor::commandFlag};
    const HotkeyDescriptor controlCommandSpace{49, HotkeyDescriptor::commandFlag | HotkeyDescriptor::controlFlag};
    struct Case
    {
        const char *name;
        HotkeyDescriptor descriptor;
        std::exception_ptr error;
        QString expected;
    };
    const QList<Case> cases{
        {"Control+Space taken", HotkeyRules::controlSpace(), taken,
         localizedString(QStringLiteral("settings_viewmodel_hotkey_registration_ctrl_space_occupied"))},
        {"Control wins over Command", controlCommandSpace, taken,
         localizedString(QStringLiteral("settings_viewmodel_hotkey_registration_ctrl_space_occupied"))},
        {"Command+Space taken", commandSpace, taken,
         localizedString(QStringLiteral("settings_viewmodel_hotkey_registration_cmd_space_occupied"))},
        {"another shortcut taken", commandShiftK, taken,
         localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_shortcut_occupied_format"),
                         {commandShiftK.displayString()})},
        {"another status", commandShiftK, std::make_exception_ptr(HotkeyError::registrationFailed(-50)),
         localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_failed_status_format"), {-50})},
        {"another error", commandShiftK, std::make_exception_ptr(std::runtime_error("no keyboard")),
         localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_failed_detail_format"),
                         {QStringLiteral("no keyboard")})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HotkeyRules::registrationErrorMessage(c.descriptor, c.error), c.expected);
    }
}

TEST(HotkeyRulesTest, OccupiedShortcutsAndTexts)
{
    const HotkeyDescriptor fn = HotkeyDescriptor::fnKey();
    EXPECT_EQ(HotkeyRules::occupiedHotkeys(fn, true), QList<HotkeyDescriptor>{fn});
    EXPECT_EQ(HotkeyRules::occupiedHotkeys(fn, false), QList<HotkeyDescriptor>{HotkeyRules::controlSpace()});
    EXPECT_EQ(HotkeyRules::occupiedHotkeys(optionK, false), QList<HotkeyDescriptor>{optionK});
    EXPECT_EQ(HotkeyRules::occupiedHotkeys(optionK, true), (QList<HotkeyDescriptor>{optionK, fn}));

    EXPECT_EQ(HotkeyRules::hotkeyDescription(fn, true), fn.displayString());
    EXPECT_EQ(HotkeyRules::hotkeyDescription(fn, false),
              HotkeyRules::controlSpace().displayComponents().join(QStringLiteral(" + ")));
    EXPECT_EQ(HotkeyRules::hotkeyDescription(optionK, true), optionK.displayComponents().join(QStringLiteral(" + ")));
    EXPECT_EQ(HotkeyRules::hotkeyDescription(HotkeyDescriptor::disabled(), false),
              localizedString(QStringLiteral("settings_viewmodel_hotkey_disabled")));
}

// A hands-free combination that another program holds, where keys cannot be intercepted either,
// does nothing: the user is told under the row instead of finding out by pressing it.
TEST_F(HotkeyOperationsTest, AHandsFreeShortcutThatCannotWorkIsReported)
{
    keyboard.canIntercept = false;
    keyboard.registrationStatus.insert({optionK.keyCode, optionK.modifierFlags}, GlobalKeyboard::shortcutTakenStatus);

    model->updateHandsFreeHotkey(optionK);
    ASSERT_TRUE(testsupport::waitFor([this] { return model->handsFreeHotkeyRegistrationError().has_value(); }));
    EXPECT_EQ(model->handsFreeHotkeyRegistrationError(),
              localizedFormat(QStringLiteral("settings_viewmodel_hotkey_registration_failed_detail_format"),
                              {optionK.displayString()}));

    // A combination that works clears the report.
    keyboard.canIntercept = true;
    const HotkeyDescriptor optionJ{38, HotkeyDescriptor::optionFlag};
    model->updateHandsFreeHotkey(optionJ);
    EXPECT_FALSE(model->handsFreeHotkeyRegistrationError().has_value());
}
