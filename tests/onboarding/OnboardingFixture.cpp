#include "tests/onboarding/OnboardingFixture.h"

#include "core/HotwordEntry.h"

void OnboardingTest::SetUp()
{
    AuthManagerTest::SetUp();
    authManager = startManager();
    settings = std::make_unique<SettingsStore>(*defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; });
    hotkeys = std::make_unique<HotkeyManager>(keyboard, inputSources, RodaLogger(QStringLiteral("hotkeys")), clock);
    probe.accessibility = false;
    probe.microphone = PermissionProbe::MicrophoneAuthorization::NotDetermined;
    forgetEvents();
}

void OnboardingTest::TearDown()
{
    hotkeys.reset();
    settings.reset();
    authManager.reset();
    AuthManagerTest::TearDown();
}

OnboardingServices OnboardingTest::services()
{
    return OnboardingServices{probe,
                              opener,
                              keyboard,
                              *analytics,
                              *authManager,
                              *defaults,
                              *settings,
                              *hotkeys,
                              recording,
                              *clock,
                              RodaLogger(QStringLiteral("onboarding"))};
}

void OnboardingTest::signIn(const QString &userID, const std::function<void(UserAuthSession &)> &adjust)
{
    authManager = signedInManager(userID, adjust);
    forgetEvents();
}

void OnboardingTest::resetShortcuts()
{
    hotkeys.reset();
    keyboard.registrations.clear();
    keyboard.registrationStatus.clear();
    settings->update([](VozoZovurido &record) {
        record.hotkey = HotkeyDescriptor::fnKey();
        record.useFnLongPress = true;
    });
    hotkeys = std::make_unique<HotkeyManager>(keyboard, inputSources, RodaLogger(QStringLiteral("hotkeys")), clock);
}

QStringList OnboardingTest::eventNames() const
{
    QStringList names;
    for (const auto &event : reporter.events().mid(eventsMark)) {
        if (event.name == QLatin1String("pageview"))
            names << QStringLiteral("pageview:") + std::get<QString>(event.params.value(QStringLiteral("pageview")));
        else
            names << event.name;
    }
    return names;
}

AnalyticsParams OnboardingTest::lastParams(const QString &name) const
{
    const QList<RecordingAnalyticsReporter::Event> recorded = reporter.events().mid(eventsMark);
    for (auto it = recorded.crbegin(); it != recorded.crend(); ++it) {
        if (it->name == name)
            return it->params;
    }
    return {};
}
