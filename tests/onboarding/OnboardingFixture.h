#pragma once

#include "tests/account/AuthManagerFixture.h"
#include "tests/input/ManualHotkeyScheduler.h"

#include "core/SettingsStore.h"
#include "input/hotkeys/HotkeyManager.h"
#include "onboarding/OnboardingServices.h"
#include "overlays/RecordingViewModel.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/RecordingSettingsOpener.h"

#include <QStringList>

#include <memory>

// The onboarding's world: a sign-in manager against the dev service (nobody signed in until a
// test signs someone in), the settings, the real hotkey manager over a fake session keyboard, the
// capsule's view model, fake permissions and a clock the test moves.
class OnboardingTest : public AuthManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    OnboardingServices services();
    // Replaces the sign-in manager by one with `userID` signed in.
    void signIn(const QString &userID, const std::function<void(UserAuthSession &)> &adjust = {});

    // The names of the analytics events recorded since the last forgetEvents(), with the page
    // name for page views ("pageview:<page>"), and the parameters of the latest of a name.
    QStringList eventNames() const;
    AnalyticsParams lastParams(const QString &name) const;
    void forgetEvents() { eventsMark = reporter.events().size(); }
    // The settings and the hotkey manager as a fresh start has them.
    void resetShortcuts();

    qsizetype eventsMark = 0;

    std::unique_ptr<UserAuthManager> authManager;
    std::unique_ptr<SettingsStore> settings;
    FakeGlobalKeyboard keyboard;
    FakeKeyboardInputSources inputSources;
    std::shared_ptr<ManualHotkeyScheduler> clock = std::make_shared<ManualHotkeyScheduler>();
    std::unique_ptr<HotkeyManager> hotkeys;
    RecordingViewModel recording;
    FakePermissionProbe probe;
    RecordingSettingsOpener opener;
};
