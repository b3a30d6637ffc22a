#include "tests/app/AppShellFixture.h"

#include "account/UserAuthManager.h"
#include "app/DashboardHost.h"
#include "app/UpdateRestart.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/SettingsStore.h"
#include "dashboard/DashboardWindowState.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryEditing.h"
#include "onboarding/OnboardingManager.h"
#include "personas/PersonaCoordinator.h"
#include "settings/SettingsViewModel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "ui/account-panel/UserAccountPanelView.h"
#include "ui/account/FilledButton.h"
#include "ui/dashboard/RodaDashboardView.h"
#include "ui/dashboard/personas/PersonaCapsuleButton.h"
#include "ui/dashboard/personas/PersonaContentView.h"
#include "ui/dashboard/personas/PersonaDeleteConfirmationDialog.h"
#include "ui/dashboard/personas/PersonaEditorPanelView.h"
#include "ui/dashboard/personas/PersonaListPanelView.h"
#include "ui/dashboard/personas/PersonaListRowView.h"
#include "ui/dashboard/personas/PersonaManagementPanelView.h"
#include "ui/feedback/HelpSupportSheet.h"
#include "ui/referral/LedgerSheetView.h"
#include "ui/shell/DashboardWindow.h"
#include "update/VersionUpdateController.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

namespace {

struct DashboardHostTest : AppShellTest
{
    // Signed in and through onboarding, with the dashboard on screen.
    DashboardHost *showDashboard()
    {
        launch();
        if (!signIn())
            return nullptr;
        OnboardingManager::markOnboardingCompleted(app().authManager->currentSession()->userID, *app().defaults);
        delegate().showSettingsWindow(true, false);
        DashboardHost *host = nullptr;
        const bool shown = waitFor([&] {
            host = delegate().settingsWindow() ? delegate().settingsWindow()->findChild<DashboardHost *>() : nullptr;
            return host && host->isVisible();
        });
        return shown ? host : nullptr;
    }
};

} // namespace

// The window asks before it drops an unsaved dictionary draft, and closes once the user agrees.
TEST_F(DashboardHostTest, ClosingWithAnUnsavedDraftAsksFirst)
{
    DashboardHost *host = showDashboard();
    ASSERT_TRUE(host);
    DashboardWindowState &state = host->state();
    app().dictionaryDraftRuntimeStore->setDraftText(QStringLiteral("not saved yet"));
    DashboardWindow *window = delegate().settingsWindow();
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(state.dictionary.isPresentingUnsavedChangesDialog());

    state.dictionary.cancelExit();
    EXPECT_EQ(app().dictionaryDraftRuntimeStore->draftText(), QStringLiteral("not saved yet"));
    window->close();
    ASSERT_TRUE(state.dictionary.isPresentingUnsavedChangesDialog());
    state.dictionary.confirmExit();
    EXPECT_TRUE(waitFor([&] { return !delegate().settingsWindow() || !delegate().settingsWindow()->isVisible(); }));
    EXPECT_TRUE(app().dictionaryDraftRuntimeStore->draftText().isEmpty());
}

// An installed update asks to restart while the dictionary holds an unsaved draft: the quit waits
// for the user's answer, and so does the restart. Staying withdraws it; agreeing quits into it.
TEST_F(DashboardHostTest, AnUpdateRestartFollowsTheAnswerAboutUnsavedEdits)
{
    DashboardHost *host = showDashboard();
    ASSERT_TRUE(host);
    DictionaryEditing &dictionary = host->state().dictionary;
    app().dictionaryDraftRuntimeStore->setDraftText(QStringLiteral("not saved yet"));
    // Termination requests reach the delegate as the program's main loop hands them over.
    bool quitting = false;
    const QMetaObject::Connection handOver = QObject::connect(&delegate(), &AppDelegate::terminationRequested, host,
                                                              [&] { quitting = delegate().applicationShouldTerminate(); });
    const auto cleanUp = qScopeGuard([&] {
        QObject::disconnect(handOver);
        UpdateRestart::withdraw();
    });
    const QString program = QStringLiteral("/opt/vendral/1.3.0/vendral");
    VersionUpdateController &updates = *app().versionUpdateController;

    Q_EMIT updates.restartRequested(program);
    ASSERT_TRUE(dictionary.isPresentingUnsavedChangesDialog());
    EXPECT_FALSE(quitting);
    dictionary.cancelExit();
    EXPECT_FALSE(quitting);
    EXPECT_EQ(UpdateRestart::requestedProgram(), std::nullopt);

    Q_EMIT updates.restartRequested(program);
    ASSERT_TRUE(dictionary.isPresentingUnsavedChangesDialog());
    dictionary.confirmExit();
    EXPECT_TRUE(quitting);
    EXPECT_EQ(UpdateRestart::requestedProgram(), program);
}

// A retry's outcome, posted by the dictation, comes up as the dashboard's toast.
TEST_F(DashboardHostTest, RetryOutcomesBecomeToasts)
{
    DashboardHost *host = showDashboard();
    ASSERT_TRUE(host);
    NotificationCenter::defaultCenter().post(NotificationName::flowRetryFailedToast);
    EXPECT_TRUE(waitFor([&] { return host->state().toasts.retryToastMessage().has_value(); }));
    NotificationCenter::defaultCenter().post(NotificationName::flowRetrySuccessToast);
    EXPECT_TRUE(waitFor([&] { return host->state().toasts.homeToastMessage().has_value(); }));
}

// The sidebar's points and help entries open the program's ledger and help sheets over the page,
// and each sheet's own close button takes it away again.
TEST_F(DashboardHostTest, PointsAndHelpOpenTheirSheetsAndTheSheetsClose)
{
    DashboardHost *host = showDashboard();
    ASSERT_TRUE(host);
    DashboardNavigation &navigation = host->state().navigation;

    navigation.openLedgerSheet();
    LedgerSheetView *ledger = nullptr;
    ASSERT_TRUE(waitFor([&] {
        ledger = host->findChild<LedgerSheetView *>();
        return ledger && ledger->isVisible();
    }));
    ledger->doneButton()->click();
    EXPECT_FALSE(navigation.isShowingLedgerSheet());

    navigation.openHelp();
    HelpSupportSheet *help = nullptr;
    ASSERT_TRUE(waitFor([&] {
        help = host->findChild<HelpSupportSheet *>();
        return help && help->isVisible();
    }));
    help->closeButton()->click();
    EXPECT_TRUE(waitFor([&] { return !navigation.isPresentingHelp(); }));
}

// The settings entry opens the account panel on the chosen tab; a change of tab reaches the
// dashboard's navigation, and the panel's close button takes it away.
TEST_F(DashboardHostTest, TheSettingsEntryOpensTheAccountPanel)
{
    DashboardHost *host = showDashboard();
    ASSERT_TRUE(host);
    DashboardNavigation &navigation = host->state().navigation;

    navigation.openSettings(AccountPanelNav::about);
    UserAccountPanelView *panel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        panel = host->findChild<UserAccountPanelView *>();
        return panel && panel->isVisible();
    }));
    EXPECT_EQ(panel->selectedNav(), AccountPanelNav::about);
    panel->setSelectedNav(AccountPanelNav::account);
    EXPECT_EQ(navigation.selectedSettingsNav(), AccountPanelNav::account);

    auto *close = panel->findChild<QAbstractButton *>(QStringLiteral("account-panel-close"));
    ASSERT_TRUE(close);
    const QPointer<UserAccountPanelView> closed(panel);
    close->click();
    EXPECT_FALSE(navigation.showSettings());
    EXPECT_TRUE(waitFor([&] { return !closed || !closed->isVisible(); }));
}

// The style route shows the persona page with the signed-in user's personas; its delete goes
// through the dashboard's confirmation, and the persona confirmed is hidden on the service.
TEST_F(DashboardHostTest, ThePersonaPageDeletesThroughTheDashboardsConfirmation)
{
    DashboardHost *host = showDashboard();
    ASSERT_TRUE(host);
    host->state().navigation.selectSidebarRoute(SidebarRoute::style);
    PersonaContentView *page = nullptr;
    auto row = [&page](const QString &id) -> PersonaListRowView * {
        for (PersonaListRowView *candidate : page->managementPanel().listPanel().rows()) {
            if (candidate->persona().id == id)
                return candidate;
        }
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] {
        page = host->findChild<PersonaContentView *>();
        return page && page->isVisible() && row(QStringLiteral("translator"));
    }));
    // The list the sign-in asked for is in before the user picks from it.
    testsupport::runTask(app().personaCoordinator->refreshPersonas());

    QTest::mouseClick(row(QStringLiteral("translator")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return row(QStringLiteral("translator"))->isActive(); }));
    QTest::mouseClick(&page->managementPanel().editorPanel().deleteButton(), Qt::LeftButton);
    PersonaDeleteConfirmationDialog *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        dialog = host->findChild<PersonaDeleteConfirmationDialog *>();
        return dialog && dialog->isVisible();
    }));
    const auto buttons = dialog->findChildren<FilledButton *>();
    const auto confirm = std::find_if(buttons.cbegin(), buttons.cend(), [](FilledButton *button) {
        return button->text() == localizedString(QStringLiteral("roda_dashboard_confirm"));
    });
    ASSERT_NE(confirm, buttons.cend());
    // The pointer comes onto Confirm, which lifts with its shadows, and clicks it.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), (*confirm)->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(*confirm, &enter);
    EXPECT_FALSE(dialog->grab().isNull());
    (*confirm)->click();

    EXPECT_TRUE(waitFor([&] { return !row(QStringLiteral("translator")); }));
    EXPECT_FALSE(host->state().personas.showDeleteConfirmation());
}

// The window logs the hot words and the personas it receives: each list once as the window comes
// on screen, then one line for each change, with the new count.
TEST_F(DashboardHostTest, TheHotWordsAndPersonasReceivedAreLogged)
{
    DashboardHost *host = showDashboard();
    ASSERT_TRUE(host);
    ASSERT_TRUE(waitFor([&] { return !delegate().hasRunningTasks(); }));
    settle();
    const SettingsViewModel &settings = *app().settingsViewModel;
    LogCapture logs;
    // The counts of one kind of line, in order.
    const auto received = [&logs](const QString &list) {
        const QString text = QStringLiteral("RodaDashboardView received %1 count=").arg(list);
        QStringList counts;
        for (const QString &message : logs.messages(QStringLiteral("com.kesto.agent.userprefs.ui"))) {
            if (message.contains(text))
                counts.append(message.section(text, 1));
        }
        return counts;
    };

    host->hide();
    host->show();
    const QString words = QString::number(settings.hotwordReplacements().size());
    const QString personas = QString::number(settings.personas().size());
    EXPECT_EQ(received(QStringLiteral("hotwordReplacements")), QStringList{words});
    EXPECT_EQ(received(QStringLiteral("personas")), QStringList{personas});

    const qsizetype wordCount = settings.hotwordReplacements().size() + 2;
    const qsizetype personaCount = settings.personas().size() + 1;
    app().settingsStore->update([](VozoZovurido &record) {
        for (const QString &word : {QStringLiteral("Vendral"), QStringLiteral("Orv")})
            record.hotwordReplacements.append(HotwordReplacement{QUuid::createUuid(), std::nullopt, word, word});
        PersonaConfig notes;
        notes.id = QStringLiteral("notes");
        notes.name = QStringLiteral("Notes");
        notes.symbolName = QStringLiteral("note.text");
        notes.styleInstruction = QStringLiteral("Short lines");
        record.personas.append(notes);
    });
    ASSERT_TRUE(waitFor(
        [&] { return settings.hotwordReplacements().size() == wordCount && settings.personas().size() == personaCount; }));
    settle();
    EXPECT_EQ(received(QStringLiteral("hotwordReplacements")), (QStringList{words, QString::number(wordCount)}));
    EXPECT_EQ(received(QStringLiteral("personas")), (QStringList{personas, QString::number(personaCount)}));
}
