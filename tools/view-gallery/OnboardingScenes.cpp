#include "tools/view-gallery/OnboardingScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "core/HotwordEntry.h"
#include "core/KeychainService.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "dashboard/NewUserFlow.h"
#include "input/hotkeys/HotkeyManager.h"
#include "input/hotkeys/QtHotkeyScheduler.h"
#include "onboarding/OnboardingFlow.h"
#include "overlays/RecordingViewModel.h"
#include "platform/MemoryKeychain.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "platform/testing/RecordingSettingsOpener.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "services/AppConfiguration.h"
#include "ui/onboarding/BackButton.h"
#include "ui/onboarding/CompletedStatusRow.h"
#include "ui/onboarding/DemoVideoCard.h"
#include "ui/onboarding/EdgeToEdgeLoopingVideo.h"
#include "ui/onboarding/HotkeyTokenPill.h"
#include "ui/onboarding/NewUserBenefitUpgradePromptView.h"
#include "ui/onboarding/NewUserHomeGuideView.h"
#include "ui/onboarding/NewUserOptimizationPromptView.h"
#include "ui/onboarding/NewUserWelcomePromptView.h"
#include "ui/onboarding/PrimaryActionButton.h"
#include "ui/onboarding/ProgressDotsView.h"
#include "ui/onboarding/QuorvaneRodaOnboardingView.h"
#include "ui/onboarding/SecondaryOutlineButton.h"
#include "ui/onboarding/SendButton.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Where the dev service serves the pages the new user's views link to.
const QUrl galleryProductSite(QStringLiteral("http://127.0.0.1:8765/vendral"));
const QUrl galleryGuidePage(QStringLiteral("http://127.0.0.1:8765/wiki/getting-started"));

const HotkeyDescriptor commandK{40, HotkeyDescriptor::commandFlag};

// Lets the card's clip play until the given moment, so that the picture shows it under way; a
// system that cannot play it leaves the card's still face, and a card its page replaced meanwhile
// ends the wait.
void waitForClipMoment(DemoVideoCard *card, qint64 positionMs)
{
    const QPointer<DemoVideoCard> alive(card);
    const QPointer<EdgeToEdgeLoopingVideo> video = card->findChild<EdgeToEdgeLoopingVideo *>();
    const QDeadlineTimer deadline(15000);
    while (alive && video && alive->face() == DemoVideoCard::Face::playing && video->position() < positionMs
           && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Everything an onboarding flow reaches, with nobody signed in and no network in use.
struct OnboardingWorld
{
    OnboardingWorld()
        : keychain(keychainBackend, QStringLiteral("com.kesto.agent"))
        , defaults(folder.path() + QStringLiteral("/defaults.json"))
        , analytics(std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("view-gallery")},
                                                            reporter, RodaLogger(QStringLiteral("analytics"))))
        , authManager(keychain, defaults, UserAuthService::create(AppConfiguration::defaults()), nullptr,
                      RodaLogger(QStringLiteral("auth")), analytics, QStringLiteral("view-gallery-device"),
                      QStringLiteral("pellin"))
        , settings(defaults, keychain, [](const QList<HotwordEntry> &entries) { return entries; })
        , hotkeys(keyboard, inputSources, RodaLogger(QStringLiteral("hotkeys")))
        , flow(OnboardingServices{probe, opener, keyboard, *analytics, authManager, defaults, settings, hotkeys, recording,
                                  scheduler, RodaLogger(QStringLiteral("onboarding"))},
               {}, PermissionStates{})
        , newUser({[this] { return authManager.state(); }, [this](QString name) { return authManager.updateUserName(name); },
                   [this](bool enabled) { return authManager.setOptimizeDataConfig(enabled); },
                   [] { return std::optional<FissionStatus>(); },
                   [this](const UsageAnalyticsEvent &event) { analytics->track(event); }},
                  defaults)
    {
        flow.appear();
    }

    QTemporaryDir folder;
    MemoryKeychain keychainBackend;
    KeychainService keychain;
    UserDefaults defaults;
    RecordingAnalyticsReporter reporter;
    std::shared_ptr<UsageAnalyticsService> analytics;
    UserAuthManager authManager;
    SettingsStore settings;
    FakeGlobalKeyboard keyboard;
    FakeKeyboardInputSources inputSources;
    QtHotkeyScheduler scheduler;
    HotkeyManager hotkeys;
    RecordingViewModel recording;
    FakePermissionProbe probe;
    RecordingSettingsOpener opener;
    RecordingUrlOpener urlOpener;
    OnboardingFlow flow;
    NewUserFlow newUser;
};

// The flow in a 1080 by 800 window, driven to its state.
void addStepScene(SceneRegistry &registry, const QString &view, const QString &state,
                  std::function<void(OnboardingWorld &)> drive)
{
    registry.add(view, state, [drive = std::move(drive)] {
        auto world = std::make_shared<OnboardingWorld>();
        drive(*world);
        auto page = std::make_unique<QuorvaneRodaOnboardingView>(world->flow, world->keyboard);
        page->resize(1080, 800);
        page->show();
        for (DemoVideoCard *card : page->findChildren<DemoVideoCard *>())
            waitForClipMoment(card, 1400);
        return GalleryShot{world, std::move(page), nullptr};
    });
}

void goTo(OnboardingFlow &flow, OnboardingStep step)
{
    while (flow.step() < step)
        flow.advance();
}

std::unique_ptr<QWidget> canvas(QColor colour = Qt::white)
{
    auto widget = std::make_unique<QWidget>();
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

// One widget on a padded canvas.
GalleryShot single(std::shared_ptr<void> keepAlive, QWidget *widget, QColor colour = Qt::white, int margin = 24)
{
    auto page = canvas(colour);
    auto *layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(widget, 0, Qt::AlignCenter);
    page->adjustSize();
    page->show();
    return GalleryShot{std::move(keepAlive), std::move(page), nullptr};
}

void addStepScenes(SceneRegistry &registry)
{
    using S = OnboardingStep;
    addStepScene(registry, QStringLiteral("onboarding-landing"), QStringLiteral("default"), [](OnboardingWorld &) {});
    for (const S step : {S::microphone, S::accessibility}) {
        const QString view = step == S::microphone ? QStringLiteral("onboarding-microphone")
                                                   : QStringLiteral("onboarding-accessibility");
        addStepScene(registry, view, QStringLiteral("not-granted"), [step](OnboardingWorld &w) { goTo(w.flow, step); });
        addStepScene(registry, view, QStringLiteral("granted"), [step](OnboardingWorld &w) {
            w.flow.setPermissionStates({true, true, false});
            goTo(w.flow, step);
        });
    }
    const QString hotkey = QStringLiteral("onboarding-hotkey");
    addStepScene(registry, hotkey, QStringLiteral("idle"), [](OnboardingWorld &w) { goTo(w.flow, S::hotkey); });
    addStepScene(registry, hotkey, QStringLiteral("fn-held"), [](OnboardingWorld &w) {
        goTo(w.flow, S::hotkey);
        w.flow.setFnPressed(true);
    });
    addStepScene(registry, hotkey, QStringLiteral("capturing"), [](OnboardingWorld &w) {
        goTo(w.flow, S::hotkey);
        w.flow.startHotkeyRecording();
    });
    addStepScene(registry, hotkey, QStringLiteral("custom"), [](OnboardingWorld &w) {
        goTo(w.flow, S::hotkey);
        w.flow.startHotkeyRecording();
        w.flow.handleCapturedHotkey(commandK);
    });
    addStepScene(registry, hotkey, QStringLiteral("refused"), [](OnboardingWorld &w) {
        w.keyboard.registrationStatus.insert({commandK.keyCode, commandK.modifierFlags}, -1);
        goTo(w.flow, S::hotkey);
        w.flow.startHotkeyRecording();
        w.flow.handleCapturedHotkey(commandK);
    });
    addStepScene(registry, hotkey, QStringLiteral("invalid"), [](OnboardingWorld &w) {
        goTo(w.flow, S::hotkey);
        w.flow.startHotkeyRecording();
        w.flow.handleCaptureRejected(HotkeyCaptureStatus::errorInvalid());
    });
    addStepScene(registry, hotkey, QStringLiteral("too-many-keys"), [](OnboardingWorld &w) {
        goTo(w.flow, S::hotkey);
        w.flow.startHotkeyRecording();
        w.flow.handleCapturedHotkey({40, HotkeyDescriptor::commandFlag | HotkeyDescriptor::shiftFlag});
    });
    const QString practice = QStringLiteral("onboarding-practice");
    addStepScene(registry, practice, QStringLiteral("empty"), [](OnboardingWorld &w) { goTo(w.flow, S::practice); });
    addStepScene(registry, practice, QStringLiteral("with-text"), [](OnboardingWorld &w) {
        goTo(w.flow, S::practice);
        w.flow.setPracticeInput(QStringLiteral("周末打算去爬山，一起吗？"));
    });
}

void addControlScenes(SceneRegistry &registry)
{
    registry.add(QStringLiteral("onboarding-controls"), QStringLiteral("all"), [] {
        auto page = canvas();
        auto *column = new QVBoxLayout(page.get());
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        auto *enabled = new PrimaryActionButton(QStringLiteral("Next"), 205, 48, 14, 12, 1);
        auto *disabled = new PrimaryActionButton(QStringLiteral("Next"), 205, 48, 14, 12, 1);
        disabled->setEnabled(false);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(new SecondaryOutlineButton(QStringLiteral("Skip"), 205, 52, 14, 1));
        buttons->addWidget(enabled);
        buttons->addWidget(disabled);
        column->addLayout(buttons);
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(new BackButton(1));
        row->addWidget(new SendButton(true, 1));
        row->addWidget(new SendButton(false, 1));
        row->addWidget(new HotkeyTokenPill({QStringLiteral("⌘"), QStringLiteral("+"), QStringLiteral("K")}, 1));
        row->addWidget(new HotkeyTokenPill({}, 1));
        row->addWidget(new CompletedStatusRow(1));
        column->addLayout(row);
        auto *dots = new QHBoxLayout;
        for (int active : {0, 3, 7})
            dots->addWidget(new ProgressDotsView(active, 4, 1));
        dots->addWidget(new ProgressDotsView(0, 0, 1));
        column->addLayout(dots);
        page->adjustSize();
        page->show();
        return GalleryShot{nullptr, std::move(page), nullptr};
    });
    registry.add(QStringLiteral("onboarding-video-card"), QStringLiteral("no-clip"),
                 [] { return single(nullptr, new DemoVideoCard(QStringLiteral("no_such_clip"), QStringLiteral("Demo"), 1)); });
    registry.add(QStringLiteral("onboarding-video-card"), QStringLiteral("playing"), [] {
        auto *card = new DemoVideoCard(QStringLiteral("mic"), QStringLiteral("Demo"), 1);
        waitForClipMoment(card, 1400);
        return single(nullptr, card);
    });
    registry.add(QStringLiteral("onboarding-video-card"), QStringLiteral("still"), [] {
        auto *card = new DemoVideoCard(QStringLiteral("mic"), QStringLiteral("Demo"), 1);
        card->showStill();
        return single(nullptr, card);
    });
}

void addNewUserScenes(SceneRegistry &registry)
{
    const QColor dashboard(250, 250, 250);
    const auto welcome = [&registry, dashboard](const QString &state, const QString &draft, bool checked) {
        registry.add(QStringLiteral("new-user-welcome"), state, [draft, checked, dashboard] {
            auto world = std::make_shared<OnboardingWorld>();
            world->newUser.setNicknameDraft(draft);
            world->newUser.setOptimizationPlanChecked(checked);
            return single(world, new NewUserWelcomePromptView(world->newUser), dashboard, 48);
        });
    };
    welcome(QStringLiteral("empty"), QString(), true);
    welcome(QStringLiteral("valid"), QStringLiteral("Ann"), true);
    welcome(QStringLiteral("too-long-unchecked"), QStringLiteral("abcdefghijklmnopq"), false);
    registry.add(QStringLiteral("new-user-optimization"), QStringLiteral("default"),
                 [dashboard] { return single(nullptr, new NewUserOptimizationPromptView([] {}, [] {}), dashboard, 48); });
    const auto benefit = [&registry, dashboard](const QString &state, const QString &days, bool member) {
        registry.add(QStringLiteral("new-user-benefit"), state, [days, member, dashboard] {
            auto opener = std::make_shared<RecordingUrlOpener>();
            return single(opener, new NewUserBenefitUpgradePromptView(days, member, *opener, galleryProductSite, [] {}),
                          dashboard, 48);
        });
    };
    benefit(QStringLiteral("with-days"), QStringLiteral("12"), false);
    benefit(QStringLiteral("without-days"), QString(), false);
    benefit(QStringLiteral("member"), QStringLiteral("3"), true);
    const struct
    {
        const char *state;
        int width;
        int height;
    } guides[] = {{"1034", 1034, 760}, {"700", 700, 760}, {"low-pane-scrolls", 1034, 420}};
    for (const auto &size : guides) {
        registry.add(QStringLiteral("new-user-home-guide"), QString::fromLatin1(size.state), [size] {
            auto opener = std::make_shared<RecordingUrlOpener>();
            auto guide = std::make_unique<NewUserHomeGuideView>(*opener, galleryGuidePage);
            guide->resize(size.width, size.height);
            guide->show();
            return GalleryShot{opener, std::move(guide), nullptr};
        });
    }
}

} // namespace

void addOnboardingScenes(SceneRegistry &registry)
{
    addStepScenes(registry);
    addControlScenes(registry);
    addNewUserScenes(registry);
}
