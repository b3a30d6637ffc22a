#include "ui/shell/SettingsHostView.h"

#include "ui/account/AgreementActionButton.h"
#include "ui/account/AuthGateView.h"
#include "ui/account/ConsentRow.h"
#include "ui/account/UserAgreementsMaskView.h"
#include "ui/account/UserAgreementsPromptOverlay.h"
#include "ui/shell/DashboardWindow.h"
#include "ui/widgets/ManualTimerSource.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "core/KeychainService.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "platform/testing/FakeScreenLayout.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "services/AppConfiguration.h"
#include "services/SharedCredentialStore.h"
#include "tests/support/DoubleClickGestures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tests/support/TestEnvironment.h"

#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

// Moves the sign-in manager to the states a test needs, which only its own flows reach.
class UserAuthManagerProbe
{
public:
    static void transition(UserAuthManager &manager, const UserAuthState &state) { manager.stateTransition(state); }
    static void showAgreementPrompt(UserAuthManager &manager, bool showing) { manager.setShowingAgreementPrompt(showing); }
};

namespace {

using Content = SettingsHostView::Content;

UserAuthSession sessionOf(const QString &userID)
{
    UserAuthSession session;
    session.userID = userID;
    session.accessToken = QStringLiteral("access-") + userID;
    session.refreshToken = QStringLiteral("refresh-") + userID;
    return session;
}

// A host view over a real sign-in manager that restored nobody (an empty in-memory keychain and
// a new user-defaults file); the users in `completedUsers` have finished onboarding.
class SettingsHostViewTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        host.reset();
        manager.reset();
        SharedCredentialStore::replace(std::nullopt, std::nullopt);
        testsupport::flushPostedEvents();
    }

    SettingsHostView::Dependencies dependencies()
    {
        return {
            .authManager = *manager,
            .analyticsService = *analytics,
            .urlOpener = opener,
            .webHost = QUrl(QStringLiteral("https://docs.example:8443")),
            .isOnboardingCompleted =
                [this](const QString &userID) {
                    askedUsers.append(userID);
                    return completedUsers.contains(userID);
                },
            .makeDashboard =
                [this] {
                    ++dashboardsMade;
                    return new QWidget;
                },
            .windowChanged = [this](QWidget *window) { reportedWindows.append(window); },
            .timers = &timers,
        };
    }

    SettingsHostView &makeHost(const SettingsHostView::Dependencies &withDependencies)
    {
        host = std::make_unique<SettingsHostView>(withDependencies);
        host->setAnimated(false);
        host->resize(1080, 800);
        host->show();
        return *host;
    }
    SettingsHostView &makeHost() { return makeHost(dependencies()); }

    void signIn(const QString &userID)
    {
        UserAuthManagerProbe::transition(*manager, UserAuthState::authenticated(sessionOf(userID)));
    }
    void showPrompt(bool showing) { UserAuthManagerProbe::showAgreementPrompt(*manager, showing); }

    TestEnvironment environment;
    KeychainService keychain{environment.keychain(), QStringLiteral("com.kesto.agent")};
    UserDefaults defaults{environment.settingsFilePath()};
    RecordingAnalyticsReporter reporter;
    std::shared_ptr<UsageAnalyticsService> analytics = std::make_shared<UsageAnalyticsService>(
        UsageAnalyticsService::Configuration{QStringLiteral("test-app")}, reporter, RodaLogger(QStringLiteral("analytics")));
    std::unique_ptr<UserAuthManager> manager = std::make_unique<UserAuthManager>(
        keychain, defaults, UserAuthService::create(AppConfiguration::defaults()), nullptr, RodaLogger(QStringLiteral("auth")),
        analytics, QStringLiteral("device-local"), QStringLiteral("pellin"));
    RecordingUrlOpener opener;
    ManualTimerSource timers;
    QSet<QString> completedUsers;
    QStringList askedUsers;
    int dashboardsMade = 0;
    QList<QPointer<QWidget>> reportedWindows;
    std::unique_ptr<SettingsHostView> host;
};

TEST_F(SettingsHostViewTest, ContentFollowsTheSignInStateAndTheOnboardingFlag)
{
    completedUsers = {QStringLiteral("done")};
    struct Case
    {
        const char *name;
        UserAuthState state;
        Content content;
    };
    for (const Case &c : {
             Case{"signed out", UserAuthState::unauthenticated(), Content::SignInGate},
             Case{"loading", UserAuthState::loading(), Content::SignInGate},
             Case{"authorising", UserAuthState::authorizing(), Content::SignInGate},
             Case{"onboarding not finished", UserAuthState::authenticated(sessionOf(QStringLiteral("new"))),
                  Content::OnboardingBlank},
             Case{"onboarding finished", UserAuthState::authenticated(sessionOf(QStringLiteral("done"))), Content::Dashboard},
         }) {
        SCOPED_TRACE(c.name);
        host.reset();
        UserAuthManagerProbe::transition(*manager, c.state);
        SettingsHostView &view = makeHost();
        EXPECT_EQ(view.content(), c.content);
        EXPECT_EQ(qobject_cast<AuthGateView *>(view.contentWidget()) != nullptr, c.content == Content::SignInGate);
    }
    EXPECT_TRUE(askedUsers.contains(QStringLiteral("new")));
    EXPECT_EQ(dashboardsMade, 1);
}

TEST_F(SettingsHostViewTest, TheGateIsKeptThroughASignInAttemptAndReplacedOnSignIn)
{
    SettingsHostView &view = makeHost();
    const QPointer<QWidget> gate = view.contentWidget();
    UserAuthManagerProbe::transition(*manager, UserAuthState::authorizing());
    UserAuthManagerProbe::transition(*manager, UserAuthState::unauthenticated(QStringLiteral("wrong code")));
    EXPECT_EQ(view.contentWidget(), gate) << "what the user typed stays";

    completedUsers = {QStringLiteral("u1"), QStringLiteral("u2")};
    signIn(QStringLiteral("u1"));
    EXPECT_EQ(view.content(), Content::Dashboard);
    const QPointer<QWidget> dashboard = view.contentWidget();
    signIn(QStringLiteral("u2"));
    EXPECT_EQ(view.contentWidget(), dashboard);
    EXPECT_EQ(dashboardsMade, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.isNull(); })) << "the gate is released once replaced";

    manager->signOut();
    EXPECT_EQ(view.content(), Content::SignInGate);
}

TEST_F(SettingsHostViewTest, FinishedOnboardingShowsTheDashboardAtTheNextRefreshOrShow)
{
    signIn(QStringLiteral("u1"));
    SettingsHostView &view = makeHost();
    ASSERT_EQ(view.content(), Content::OnboardingBlank);
    EXPECT_EQ(view.contentWidget()->palette().color(QPalette::Window), QColor(Qt::white));

    completedUsers = {QStringLiteral("u1")};
    view.hide();
    view.show();
    EXPECT_EQ(view.content(), Content::Dashboard);

    completedUsers.clear();
    view.refresh();
    EXPECT_EQ(view.content(), Content::OnboardingBlank);
}

TEST_F(SettingsHostViewTest, WithoutADashboardAPlaceholderStandsIn)
{
    completedUsers = {QStringLiteral("u1")};
    signIn(QStringLiteral("u1"));
    SettingsHostView::Dependencies withoutDashboard = dependencies();
    withoutDashboard.makeDashboard = nullptr;
    SettingsHostView &view = makeHost(withoutDashboard);
    EXPECT_EQ(view.content(), Content::Dashboard);
    ASSERT_NE(view.contentWidget(), nullptr);
    EXPECT_TRUE(view.contentWidget()->isVisible());
}

TEST_F(SettingsHostViewTest, ThePromptBlursTheContentTakesItsClicksAndIsLogged)
{
    SettingsHostView &view = makeHost();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testsupport::waitLimitMs));
    auto *gate = qobject_cast<AuthGateView *>(view.contentWidget());
    ASSERT_NE(gate, nullptr);
    const QPoint consent = gate->consentRow()->mapTo(&view, gate->consentRow()->rect().center());
    const auto clickConsent = [&] { QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, consent); };
    EXPECT_EQ(view.termsURL(),
              QUrl(QStringLiteral("https://docs.example:8443/web/md2html/index.html?md=vendral_agreement&favicon=vendral")));
    EXPECT_EQ(view.privacyURL(),
              QUrl(QStringLiteral("https://docs.example:8443/web/md2html/index.html?md=vendral_privacy&favicon=vendral")));
    EXPECT_EQ(view.agreementPrompt()->termsURL(), view.termsURL());
    EXPECT_EQ(view.agreementPrompt()->privacyURL(), view.privacyURL());

    const QString category = QStringLiteral("com.kesto.agent.settings.host");
    {
        LogCapture log;
        showPrompt(true);
        ASSERT_EQ(log.messages(category).size(), 1);
        EXPECT_TRUE(log.messages(category).first().endsWith(QStringLiteral("Agreement overlay visible: true")));
    }
    EXPECT_TRUE(view.isShowingAgreementPrompt());
    EXPECT_TRUE(view.agreementMask()->isVisible());
    EXPECT_TRUE(view.agreementPrompt()->isVisible());
    EXPECT_EQ(view.contentBlurRadius(), 5);
    EXPECT_FALSE(view.contentTakesClicks());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.childAt(consent) == view.agreementMask(); }));
    clickConsent();
    EXPECT_FALSE(gate->agreedToTerms()) << "the click under the prompt does not reach the gate";

    {
        LogCapture log;
        view.agreementPrompt()->acceptButton()->click();
        ASSERT_EQ(log.messages(category).size(), 1);
        EXPECT_TRUE(log.messages(category).first().endsWith(QStringLiteral("Agreement overlay visible: false")));
    }
    EXPECT_TRUE(manager->hasAcceptedUserAgreements());
    EXPECT_FALSE(view.isShowingAgreementPrompt());
    EXPECT_FALSE(view.agreementMask()->isVisible());
    EXPECT_EQ(view.contentBlurRadius(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->isAncestorOf(view.childAt(consent)); }));
    clickConsent();
    EXPECT_TRUE(gate->agreedToTerms()) << "with the prompt gone the gate takes clicks again";
}

TEST_F(SettingsHostViewTest, DecliningThePromptSignsOutThroughTheManager)
{
    completedUsers = {QStringLiteral("u1")};
    signIn(QStringLiteral("u1"));
    SettingsHostView &view = makeHost();
    showPrompt(true);
    view.agreementPrompt()->declineButton()->click();
    EXPECT_EQ(manager->agreementsDecision(), UserAuthManager::AgreementsDecision::Declined);
    EXPECT_FALSE(view.isShowingAgreementPrompt());
    EXPECT_EQ(view.content(), Content::SignInGate);
}

// A double click on a button of the agreements prompt, or two clicks in a row, answers once: until
// the prompt's going is shown the clicks do nothing, neither on the prompt, which would answer
// again, nor on the content it uncovers (here a dashboard that is one button). Then the content
// takes clicks again.
TEST_F(SettingsHostViewTest, ADoubleClickOnAPromptButtonAnswersOnceAndTouchesNothingUnderIt)
{
    completedUsers = {QStringLiteral("u1")};
    int dashboardClicks = 0;
    SettingsHostView::Dependencies withButton = dependencies();
    withButton.makeDashboard = [&] {
        auto *dashboard = new QPushButton;
        dashboard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(dashboard, &QPushButton::clicked, [&] { ++dashboardClicks; });
        return dashboard;
    };
    const struct
    {
        const char *name;
        AgreementActionButton *(UserAgreementsPromptOverlay::*button)() const;
        const char *logged;
        Content content;
    } answers[] = {
        {"decline", &UserAgreementsPromptOverlay::declineButton, "agreements prompt dismissed via decline", Content::SignInGate},
        {"accept", &UserAgreementsPromptOverlay::acceptButton, "agreements prompt dismissed via accept", Content::Dashboard},
    };
    QPoint at;
    for (const auto &answer : answers) {
        testsupport::forEachGestureAndPace(answer.name, [&](const testsupport::DoubleClickGesture &gesture, bool animated) {
            host.reset();
            signIn(QStringLiteral("u1"));
            SettingsHostView &view = makeHost(withButton);
            view.setAnimated(animated);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testsupport::waitLimitMs));
            showPrompt(true);
            AgreementActionButton *button = (view.agreementPrompt()->*answer.button)();
            at = button->mapTo(&view, button->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return view.childAt(at) == button; }));

            dashboardClicks = 0;
            LogCapture log;
            gesture.click(view.windowHandle(), at);
            EXPECT_EQ(log.messages(QStringLiteral("com.kesto.agent.auth")).filter(QString::fromLatin1(answer.logged)).size(), 1);
            EXPECT_EQ(dashboardClicks, 0);
            EXPECT_FALSE(view.isShowingAgreementPrompt());
            EXPECT_EQ(view.content(), answer.content);
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->childAt(at) == host->contentWidget(); }));
    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dashboardClicks, 1);
}

TEST_F(SettingsHostViewTest, NewContentAndThePromptAnimate)
{
    SettingsHostView &view = makeHost();
    view.setAnimated(true);
    signIn(QStringLiteral("u1"));
    QWidget *blank = view.contentWidget();
    ASSERT_NE(blank->graphicsEffect(), nullptr) << "the new content fades in";
    ASSERT_TRUE(testsupport::waitFor([&] { return blank->graphicsEffect() == nullptr; }));

    showPrompt(true);
    EXPECT_FALSE(view.contentTakesClicks()) << "clicks stop at once, before the animation ends";
    ASSERT_TRUE(testsupport::waitFor([&] { return view.contentBlurRadius() == SettingsHostView::promptBlurRadius; }));
    showPrompt(false);
    EXPECT_TRUE(view.contentTakesClicks());
    ASSERT_TRUE(testsupport::waitFor([&] { return !view.agreementMask()->isVisible(); }));
    EXPECT_EQ(view.contentBlurRadius(), 0);
}

TEST_F(SettingsHostViewTest, ReportsItsWindowAfterChangesAndLeavesItsGeometryAlone)
{
    FakeScreenLayout screens;
    DashboardWindow window(screens);
    window.applySizeLimits(SettingsWindowSizeMode::Expanded);
    host = std::make_unique<SettingsHostView>(dependencies());
    SettingsHostView *view = host.release();
    window.setContent(view);
    window.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return !reportedWindows.isEmpty(); }));
    EXPECT_EQ(reportedWindows.last(), &window);

    window.setGeometry(140, 90, 1300, 800);
    const QRect dragged = window.geometry();
    const qsizetype reports = reportedWindows.size();
    completedUsers = {QStringLiteral("u1")};
    signIn(QStringLiteral("u1"));
    showPrompt(true);
    showPrompt(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return reportedWindows.size() >= reports + 3; }));
    EXPECT_EQ(reportedWindows.last(), &window);
    EXPECT_EQ(window.geometry(), dragged) << "re-rendering keeps the size the user chose";
}

} // namespace
