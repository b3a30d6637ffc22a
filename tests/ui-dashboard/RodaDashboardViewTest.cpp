#include "tests/ui-dashboard/DashboardWindowFixture.h"

#include "ui/dashboard/DashboardDialogsContainer.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/DashboardToastOverlayStack.h"
#include "ui/dashboard/DetailPane.h"
#include "ui/dashboard/PermissionToastView.h"
#include "ui/dashboard/RodaDashboardView.h"
#include "ui/dashboard/SidebarNavButton.h"
#include "ui/dashboard/SidebarView.h"

#include "account/UserAuthState.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DictionaryExitAction.h"
#include "dashboard/RodaMessage.h"
#include "tests/support/DoubleClickGestures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "ui/account/CardShadowEffect.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <functional>
#include <string_view>

namespace {

// Counts the Escape presses that reach the object it watches.
struct EscapeCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++count;
        return false;
    }
};

struct RodaDashboardViewFixture : DashboardWindowFixture
{
    RodaDashboardViewFixture()
    {
        window.resize(RodaDashboardView::minimumSize);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    SidebarNavButton *entry(SidebarRoute route) const
    {
        for (SidebarNavButton *button : window.sidebar()->entries()) {
            if (button->route() == route)
                return button;
        }
        return nullptr;
    }
    QString page() const { return window.detailPane()->page() ? window.detailPane()->page()->objectName() : QString(); }
    // The stacking index among the root's children: higher is in front.
    int depth(const QWidget *widget) const { return int(window.children().indexOf(const_cast<QWidget *>(widget))); }

    DashboardWindowCloseInterceptionController interception;
    std::optional<SystemPermission> openedSettings;
    RodaDashboardView window{{*state, standInSlots(), nullptr, &interception,
                              [this](SystemPermission permission) { openedSettings = permission; },
                              [] { return std::optional<QString>(QStringLiteral("1,234")); }}};
};

} // namespace

TEST_F(RodaDashboardViewFixture, PageEntriesChangeThePageAndTheOtherEntriesOpenTheirOverlaysOverIt)
{
    EXPECT_EQ(page(), QStringLiteral("home"));
    QTest::mouseClick(entry(SidebarRoute::dictionary), Qt::LeftButton);
    EXPECT_EQ(page(), QStringLiteral("dictionary"));
    EXPECT_TRUE(entry(SidebarRoute::dictionary)->isActive());

    QTest::mouseClick(entry(SidebarRoute::settings), Qt::LeftButton);
    ASSERT_TRUE(window.settingsPanel());
    EXPECT_EQ(page(), QStringLiteral("dictionary"));
    // Both the panel's entry and the page's stay highlighted.
    EXPECT_TRUE(entry(SidebarRoute::settings)->isActive());
    EXPECT_TRUE(entry(SidebarRoute::dictionary)->isActive());
    const QRect panel = window.settingsPanel()->geometry();
    EXPECT_GE(panel.width(), 760);
    EXPECT_LE(panel.width(), 840);
    EXPECT_GE(panel.height(), 580);
    EXPECT_LE(panel.height(), 660);

    // A click on the shade closes the panel.
    QTest::mouseClick(window.childAt(5, 5), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state->navigation.showSettings());
    EXPECT_FALSE(window.settingsPanel());

    QTest::mouseClick(entry(SidebarRoute::help), Qt::LeftButton);
    ASSERT_TRUE(window.helpSheet());
    EXPECT_EQ(window.helpSheet()->width(), 560);
    QTest::mouseClick(window.childAt(5, 5), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(window.helpSheet());

    QTest::mouseClick(entry(SidebarRoute::points), Qt::LeftButton);
    ASSERT_TRUE(window.ledgerSheet());
    EXPECT_EQ(page(), QStringLiteral("dictionary"));
}

TEST_F(RodaDashboardViewFixture, EscapeClosesThePanelAndHelpOnlyInThisWindowAndOtherwiseReachesTheFocusedControl)
{
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    state->navigation.openSettings(AccountPanelNav::account);
    state->navigation.openHelp();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(state->navigation.showSettings() && state->navigation.isPresentingHelp());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(state->navigation.showSettings() || state->navigation.isPresentingHelp());
    EXPECT_FALSE(window.isEscapeShortcutEnabled());

    // With nothing to close, the key reaches the control that has the focus.
    auto *field = new QLineEdit(window.detailPane()->page());
    field->show();
    field->setFocus();
    EscapeCounter escapes;
    field->installEventFilter(&escapes);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(escapes.count, 1);
}

TEST_F(RodaDashboardViewFixture, TheUnsavedDraftQuestionIsInFrontOfThePanelAndOtherDialogsBehindIt)
{
    state->navigation.openSettings(AccountPanelNav::account);
    state->historyMutations.presentClearHistoryDialog();
    EXPECT_LT(depth(window.dialogs()), depth(window.settingsPanel()));

    draft.setDraftText(QStringLiteral("unsaved"));
    Q_EMIT interception.settingsWindowCloseRequestSubject();
    EXPECT_GT(depth(window.dialogs()), depth(window.settingsPanel()));
    EXPECT_EQ(window.dialogs()->shownLayers().first(), DashboardDialogsContainer::Layer::dictionaryUnsavedChanges);
}

TEST_F(RodaDashboardViewFixture, ANewUserPromptBlursTheContent)
{
    EXPECT_EQ(window.contentBlurRadius(), 0);
    // A card with a shadow on the page: the blur over it paints without a painter fight.
    auto *card = new QWidget(window.detailPane()->page());
    card->setGeometry(20, 20, 120, 80);
    card->setGraphicsEffect(new CardShadowEffect(12, {{0.04, 30, 16}}, card));
    card->show();
    LogCapture warnings;
    state->newUser.presentOptimizationPlanPrompt();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.contentBlurRadius() == 2; }));
    window.repaint();
    EXPECT_FALSE(window.grab().isNull());
    for (const LogCapture::Entry &entry : warnings.entries())
        EXPECT_FALSE(entry.message.contains(QStringLiteral("Painter"))) << qPrintable(entry.message);
    state->newUser.chooseOptimizationPlan(true); // signed out: nothing happens
    state->newUser.resetNewUserFlowState();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.contentBlurRadius() == 0; }));
}

TEST_F(RodaDashboardViewFixture, ThePermissionWarningsButtonOpensTheSettingsAndClicksElsewhereReachTheWindow)
{
    state->toasts.setPermissionState({true, false, false});
    PermissionToastView *warning = window.toasts()->permissionToast();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->permission(), SystemPermission::microphone);
    EXPECT_LE(warning->width(), PermissionToastView::maximumWidth);
    EXPECT_EQ(warning->geometry().bottom(), window.height() - 24 - 1);

    QTest::mouseClick(entry(SidebarRoute::style), Qt::LeftButton);
    EXPECT_EQ(page(), QStringLiteral("personas"));

    QTest::mouseClick(warning->settingsButton(), Qt::LeftButton);
    EXPECT_EQ(openedSettings, SystemPermission::microphone);
    EXPECT_FALSE(window.toasts()->permissionToast());
}

TEST_F(RodaDashboardViewFixture, TheDialogsLayerPassesClicksThroughUntilADialogIsUp)
{
    EXPECT_FALSE(window.dialogs()->takesClicks());
    RodaMessage message;
    message.id = QUuid::createUuid();
    state->historyMutations.requestMessageDeletion(message);
    EXPECT_TRUE(window.dialogs()->takesClicks());
    ASSERT_TRUE(window.dialogs()->card(DashboardDialogsContainer::Layer::historyDelete));
    EXPECT_LE(window.dialogs()->card(DashboardDialogsContainer::Layer::historyDelete)->width(), 380);
    // A click on the shade cancels.
    QTest::mouseClick(window.dialogs()->backdrop(DashboardDialogsContainer::Layer::historyDelete), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_FALSE(state->historyMutations.pendingDeleteMessage());
    EXPECT_FALSE(window.dialogs()->takesClicks());

    // The shade of the word editor takes the click and does nothing.
    state->dictionary.presentEditDialog(QStringLiteral("id"), QStringLiteral("word"));
    QTest::mouseClick(window.dialogs()->backdrop(DashboardDialogsContainer::Layer::dictionaryEdit), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_TRUE(state->dictionary.isPresentingEditDialog());
}

// A double click on a prompt's button that brings the welcome prompt, or uncovers it, does nothing
// on the welcome prompt, whose button lies under it: the second click comes before the change is
// shown. Once it is, the welcome prompt takes clicks.
TEST_F(RodaDashboardViewFixture, ADoubleClickOnAPromptsButtonDoesNothingOnThePromptItBrings)
{
    int welcomeClicks = 0;
    const auto button = [](const QString &name, std::function<void()> action) {
        return [name, action](DashboardWindowState &, QWidget *parent) -> QWidget * {
            auto *view = new QPushButton(name, parent);
            view->setFixedSize(396, 280);
            QObject::connect(view, &QPushButton::clicked, view, action);
            return view;
        };
    };
    DashboardSlots slots = standInSlots();
    slots.welcomePrompt = button(QStringLiteral("welcome"), [&] { ++welcomeClicks; });
    slots.optimizationPlanPrompt = button(QStringLiteral("join"), [this] { state->newUser.chooseOptimizationPlan(true); });
    slots.benefitUpgradePrompt = button(QStringLiteral("got it"), [this] { state->newUser.completeBenefitUpgrade(); });
    const struct
    {
        const char *name;
        bool firstLogin;
        std::function<void()> present;
        std::function<bool()> presented;
    } prompts[] = {
        {"the optimisation plan, over the welcome", true, [this] { state->newUser.presentOptimizationPlanPrompt(); },
         [this] { return state->newUser.showOptimizationPlanPrompt(); }},
        {"the benefit upgrade, before the welcome", false, [] {}, [this] { return state->newUser.showBenefitUpgradePrompt(); }},
    };
    int account = 0;
    for (const auto &prompt : prompts) {
        for (const auto &gesture : testsupport::doubleClickGestures) {
            SCOPED_TRACE(QStringLiteral("%1 on %2")
                             .arg(QString::fromLatin1(gesture.name), QString::fromLatin1(prompt.name))
                             .toStdString());
            DashboardDialogsContainer layer(*state, slots);
            layer.resize(RodaDashboardView::minimumSize);
            layer.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
            UserAuthSession session;
            session.userID = QString::number(++account);
            session.firstLogin = prompt.firstLogin;
            authState = UserAuthState::authenticated(session);
            state->newUser.resetNewUserFlowState();
            state->newUser.evaluateNewUserPrompts(authState);
            prompt.present();
            ASSERT_TRUE(prompt.presented());
            const QPoint middle = layer.rect().center();
            const auto under = [&] { return qobject_cast<QPushButton *>(layer.childAt(middle)); };
            ASSERT_TRUE(QTest::qWaitFor([&] { return under() && under()->text() != QStringLiteral("welcome"); }));

            welcomeClicks = 0;
            gesture.click(layer.windowHandle(), middle);
            EXPECT_FALSE(prompt.presented());
            ASSERT_TRUE(state->newUser.showNewUserWelcomePrompt());
            EXPECT_EQ(welcomeClicks, 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return under() && under()->text() == QStringLiteral("welcome"); }));
            QTest::mouseClick(layer.windowHandle(), Qt::LeftButton, {}, middle);
            EXPECT_EQ(welcomeClicks, 1);
        }
    }
}

TEST_F(RodaDashboardViewFixture, DialogsAreOrderedByDepth)
{
    state->historyMutations.presentClearHistoryDialog();
    state->personas.setSaveError(QStringLiteral("The name is taken."));
    state->dictionary.presentEditDialog(QStringLiteral("id"), QStringLiteral("word"));
    state->newUser.presentOptimizationPlanPrompt();
    using Layer = DashboardDialogsContainer::Layer;
    EXPECT_EQ(window.dialogs()->shownLayers(),
              (QList<Layer>{Layer::optimizationPlan, Layer::newUserMask, Layer::personaSaveError, Layer::dictionaryEdit,
                            Layer::clearHistory}));
}

TEST_F(RodaDashboardViewFixture, TheNewUserGuideStandsInForTheHomePageAndIsRecordedAtEachShowing)
{
    state->newUser.setShowNewUserGuide(true);
    EXPECT_EQ(page(), QStringLiteral("guide"));
    QTest::mouseClick(entry(SidebarRoute::dictionary), Qt::LeftButton);
    QTest::mouseClick(entry(SidebarRoute::home), Qt::LeftButton);
    EXPECT_EQ(page(), QStringLiteral("guide"));
    EXPECT_EQ(events.count(QStringLiteral("pageview")), 2);
    state->newUser.setShowNewUserGuide(false);
    EXPECT_EQ(page(), QStringLiteral("home"));
}

TEST_F(RodaDashboardViewFixture, CopyingARecordIsRecordedAndConfirmedAndARetryWithoutRequestIdStillRecorded)
{
    state->pageActions.handleHistoryCopy();
    state->pageActions.trackHistoryRetry(std::nullopt);
    EXPECT_EQ(state->toasts.homeToastMessage(), QStringLiteral("Copied"));
    EXPECT_TRUE(events.contains(QStringLiteral("history_copy")));
    EXPECT_TRUE(events.contains(QStringLiteral("click_retry")));
}

TEST_F(RodaDashboardViewFixture, AFailedNicknameChangeIsShownUntilItsAlertIsClosed)
{
    UserAuthSession session;
    session.userID = QStringLiteral("u");
    session.firstLogin = true;
    authState = UserAuthState::authenticated(session);
    state->newUser.evaluateNewUserPrompts(authState);
    state->newUser.setNicknameDraft(QStringLiteral("Ann"));
    state->newUser.submitNewUserNickname();
    ASSERT_TRUE(testsupport::waitFor([&] { return window.alert() != nullptr; }));
    EXPECT_EQ(window.alert()->text(), state->newUser.nicknameSubmitError());
    window.alert()->reject();
    EXPECT_EQ(state->newUser.nicknameSubmitError(), std::nullopt);
}

TEST_F(RodaDashboardViewFixture, ClosedOverlaysAndDialogsTakeNoClicksWhileTheyFadeAndThenGo)
{
    state->navigation.openHelp();
    QPointer<QWidget> help = window.helpSheet();
    ASSERT_TRUE(help);
    const QPoint middle = help->geometry().center();
    EXPECT_TRUE(help == window.childAt(middle) || help->isAncestorOf(window.childAt(middle)));
    state->navigation.closeHelp();
    EXPECT_FALSE(window.helpSheet());
    ASSERT_TRUE(help);
    const QWidget *underneath = window.childAt(middle);
    EXPECT_TRUE(underneath != help && !help->isAncestorOf(underneath));

    state->historyMutations.presentClearHistoryDialog();
    QPointer<QWidget> card = window.dialogs()->card(DashboardDialogsContainer::Layer::clearHistory);
    ASSERT_TRUE(card);
    state->historyMutations.dismissClearHistoryDialog();
    EXPECT_FALSE(window.dialogs()->takesClicks());
    EXPECT_TRUE(QTest::qWaitFor([&] { return help.isNull() && card.isNull(); }));
}

// Every sheet, panel, dialog and prompt stands in the middle of the window at the size it really
// has, at the smallest window and a large one: also one whose minimum size is larger than its size
// hint (as the ledger sheet's is), which Qt would otherwise hold to that minimum from the top-left
// corner of the place it was given.
TEST_F(RodaDashboardViewFixture, EveryOverlayStandsInTheMiddleOfTheWindow)
{
    using Layer = DashboardDialogsContainer::Layer;
    const auto card = [this](Layer layer) { return [this, layer] { return window.dialogs()->card(layer); }; };
    const struct
    {
        const char *name;
        std::function<QWidget *()> overlay;
    } overlays[] = {
        {"ledger sheet", [this] { return window.ledgerSheet(); }},
        {"help sheet", [this] { return window.helpSheet(); }},
        {"result feedback sheet", [this] { return window.resultFeedbackSheet(); }},
        {"settings panel", [this] { return window.settingsPanel(); }},
        {"record deletion", card(Layer::historyDelete)},
        {"clearing the history", card(Layer::clearHistory)},
        {"batch deletion", card(Layer::batchDelete)},
        {"word editor", card(Layer::dictionaryEdit)},
        {"word deletion", card(Layer::dictionaryDelete)},
        {"unsaved draft", card(Layer::dictionaryUnsavedChanges)},
        {"persona save error", card(Layer::personaSaveError)},
        {"persona deletion", card(Layer::personaDelete)},
        {"welcome", card(Layer::welcome)},
        {"optimisation plan", card(Layer::optimizationPlan)},
        {"benefit upgrade", card(Layer::benefitUpgrade)},
    };
    const auto expectAllCentred = [&] {
        for (const QSize size : {RodaDashboardView::minimumSize, QSize(1600, 1000)}) {
            window.resize(size);
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.dialogs()->size() == size; }));
            for (const auto &entry : overlays) {
                const QWidget *overlay = entry.overlay();
                if (!overlay)
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 in %2 by %3")
                                 .arg(QString::fromLatin1(entry.name))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toStdString());
                const QRectF shown(overlay->mapTo(&window, QPoint(0, 0)), overlay->size());
                const QPointF offset = shown.center() - QRectF(window.rect()).center();
                EXPECT_LE(std::abs(offset.x()), 1) << "off by " << offset.x() << " across";
                EXPECT_LE(std::abs(offset.y()), 1) << "off by " << offset.y() << " down";
            }
        }
    };

    state->navigation.openSettings(AccountPanelNav::account);
    state->navigation.openLedgerSheet();
    state->navigation.openHelp();
    offersResultFeedback = true;
    state->feedback.presentResultFeedback(QUuid::createUuid());
    RodaMessage message;
    message.id = QUuid::createUuid();
    state->historyMutations.requestMessageDeletion(message);
    state->historyMutations.presentClearHistoryDialog();
    state->historyMutations.presentBatchDeleteDialog();
    state->dictionary.presentEditDialog(QStringLiteral("id"), QStringLiteral("word"));
    state->dictionary.requestDeleteTerm({QStringLiteral("id"), QStringLiteral("word")});
    draft.setDraftText(QStringLiteral("unsaved"));
    state->dictionary.requestExit(DictionaryExitAction::closeWindow);
    state->personas.setSaveError(QStringLiteral("The name is taken."));
    state->personas.setShowDeleteConfirmation(true);
    UserAuthSession session;
    session.userID = QStringLiteral("u");
    session.firstLogin = true;
    authState = UserAuthState::authenticated(session);
    state->newUser.evaluateNewUserPrompts(authState);
    state->newUser.presentOptimizationPlanPrompt();
    // All of them at once, but for the benefit upgrade.
    for (const auto &entry : overlays)
        EXPECT_EQ(entry.overlay() != nullptr, std::string_view(entry.name) != "benefit upgrade") << entry.name;
    expectAllCentred();

    // The benefit upgrade comes alone, to another account that has signed in before.
    state->newUser.resetNewUserFlowState();
    session.userID = QStringLiteral("v");
    session.firstLogin = false;
    authState = UserAuthState::authenticated(session);
    state->newUser.evaluateNewUserPrompts(authState);
    ASSERT_TRUE(window.dialogs()->card(Layer::benefitUpgrade));
    expectAllCentred();
}

TEST_F(RodaDashboardViewFixture, AHoveredEntryIsLightlyFilledAndTheActiveOneKeepsItsFill)
{
    const auto hover = [](QWidget *entry, bool entering) {
        if (entering) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(entry, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(entry, &leave);
        }
    };
    SidebarNavButton *home = entry(SidebarRoute::home);
    SidebarNavButton *help = entry(SidebarRoute::help);
    EXPECT_EQ(home->fill(), dashboardpalette::sidebarNavActiveBackground());
    hover(help, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->fill() == dashboardpalette::sidebarNavHoverBackground(); }));
    hover(help, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->fill().alpha() == 0; }));

    // Both hovered together: by the time the other entry's fill has changed, the active one's
    // would have too.
    hover(home, true);
    hover(help, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->fill() == dashboardpalette::sidebarNavHoverBackground(); }));
    EXPECT_EQ(home->fill(), dashboardpalette::sidebarNavActiveBackground());
}
