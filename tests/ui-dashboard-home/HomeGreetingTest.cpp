#include "ui/dashboard/home/HomeGreeting.h"
#include "ui/dashboard/home/HomeGreetingLine.h"

#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

namespace {

UserAuthState signedIn(std::optional<QString> userName, std::optional<QString> phoneNumber)
{
    UserAuthSession session;
    session.userID = QStringLiteral("u1");
    session.userName = std::move(userName);
    session.phoneNumber = std::move(phoneNumber);
    return UserAuthState::authenticated(session);
}

PersonaConfig persona(const char *id, const char *name)
{
    PersonaConfig config;
    config.id = QString::fromLatin1(id);
    config.name = QString::fromLatin1(name);
    return config;
}

HotkeyDescriptor optionSpace()
{
    return {49, HotkeyDescriptor::optionFlag};
}

} // namespace

TEST(HomeGreetingTest, TheNameIsTheUsersNameElseTheirPhoneNumberOnlyWhileSignedIn)
{
    struct Case
    {
        const char *what;
        UserAuthState state;
        std::optional<QString> name;
    };
    const QList<Case> cases = {
        {"signed out", UserAuthState::unauthenticated(), std::nullopt},
        {"loading", UserAuthState::loading(), std::nullopt},
        {"authorising", UserAuthState::authorizing(), std::nullopt},
        {"name", signedIn(QStringLiteral("  Morgan \n"), QStringLiteral("138")), QStringLiteral("Morgan")},
        {"blank name", signedIn(QStringLiteral(" \t"), QStringLiteral(" 13800000000 ")), QStringLiteral("13800000000")},
        {"no name", signedIn(std::nullopt, QStringLiteral("139")), QStringLiteral("139")},
        {"both blank", signedIn(QStringLiteral(" "), QStringLiteral("\n")), std::nullopt},
        {"neither", signedIn(std::nullopt, std::nullopt), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(homegreeting::greetingName(c.state), c.name);
    }
}

TEST(HomeGreetingTest, TheChipNamesTheShortcutThatStartsDictationAndTheWordingSaysHowToUseIt)
{
    const QString fnRole = HotkeyDescriptor::fnKey().displayString();
    const QString hold = QStringLiteral("roda_dashboard_home_greeting_hold_format");
    const QString tap = QStringLiteral("roda_dashboard_home_greeting_tap_format");
    struct Case
    {
        const char *what;
        homegreeting::Hotkeys hotkeys;
        QString chip;
        QString wording;
    };
    const QList<Case> cases = {
        {"voice off, hands-free Fn",
         {HotkeyDescriptor::disabled(), QStringLiteral("Off"), HotkeyDescriptor::fnKey()},
         fnRole,
         tap},
        {"both off", {HotkeyDescriptor::disabled(), QStringLiteral("Off"), HotkeyDescriptor::disabled()}, QString(), tap},
        {"voice off, hands-free combination",
         {HotkeyDescriptor::disabled(), QString(), optionSpace()},
         optionSpace().displayString(),
         tap},
        {"Fn", {HotkeyDescriptor::fnKey(), QStringLiteral("Fn"), HotkeyDescriptor::disabled()}, fnRole, hold},
        {"FN", {optionSpace(), QStringLiteral("FN"), HotkeyDescriptor::disabled()}, fnRole, hold},
        {"blank", {optionSpace(), QStringLiteral("  \n"), HotkeyDescriptor::disabled()}, fnRole, hold},
        {"other, trimmed, case kept",
         {optionSpace(), QStringLiteral(" ⌥ + Space "), HotkeyDescriptor::fnKey()},
         QStringLiteral("⌥ + Space"),
         hold},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(homegreeting::hotkeyDisplay(c.hotkeys), c.chip);
        EXPECT_EQ(homegreeting::wordingKey(c.hotkeys), c.wording);
    }
}

TEST(HomeGreetingTest, TheButtonNamesTheActivePersonaElseTheFirstOfTheListElseTheFirstBuiltInOne)
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    const QList<PersonaConfig> personas = {persona("a", "Plain"), persona("b", "Mail")};
    EXPECT_EQ(homegreeting::currentPersona(personas, QStringLiteral("b")).name, QStringLiteral("Mail"));
    EXPECT_EQ(homegreeting::currentPersona(personas, QStringLiteral("gone")).name, QStringLiteral("Plain"));
    const QList<PersonaConfig> builtins = PersonaConfig::builtinPersonas();
    ASSERT_FALSE(builtins.isEmpty());
    EXPECT_EQ(homegreeting::currentPersona({}, QStringLiteral("b")).id, builtins.constFirst().id);
}

TEST(HomeGreetingTest, EnglishHasTheSmallerGreetingAndTheWiderPersonaName)
{
    EXPECT_EQ(homegreeting::greetingFontSize(AppLanguage::en), 19);
    EXPECT_EQ(homegreeting::personaNameMaxWidth(AppLanguage::en), 200);
    EXPECT_EQ(homegreeting::greetingFontSize(AppLanguage::zhHans), 22);
    EXPECT_EQ(homegreeting::personaNameMaxWidth(AppLanguage::zhHans), 140);
}

TEST(HomeGreetingTest, ANarrowLineShortensTheNameDownToItsMinimumFirstAndThenTheSuffix)
{
    // Fixed parts: 30 + 40 + 60 and four gaps of 8 = 162.
    const HomeGreetingLine::Widths natural{30, 100, 40, 60, 80};
    struct Case
    {
        qreal available;
        HomeGreetingLine::Fitted fitted;
    };
    const QList<Case> cases = {
        {400, {100, 80}}, // room for everything
        {342, {100, 80}}, // exactly
        {300, {58, 80}},  // the name gives way
        {298, {56, 80}},  // down to its minimum
        {250, {56, 32}},  // then the suffix
        {200, {56, 0}},   // which can vanish
        {100, {56, 0}},   // the name never goes below its minimum
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(HomeGreetingLine::fit(c.available, natural), c.fitted);
    }
    // A short name still takes the minimum width.
    EXPECT_EQ(HomeGreetingLine::fit(400, {30, 20, 40, 60, 80}), (HomeGreetingLine::Fitted{56, 80}));
}
