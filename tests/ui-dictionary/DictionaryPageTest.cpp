#include "tests/dashboard/ManualDelayedCalls.h"
#include "tests/personas/PreferenceFixture.h"
#include "tests/support/LanguageFollowing.h"
#include "tests/support/RunTask.h"

#include "ui/account/FilledButton.h"
#include "ui/dashboard/dictionary/DictionaryActionButton.h"
#include "ui/dashboard/dictionary/DictionaryColumnContentView.h"
#include "ui/dashboard/dictionary/DictionaryDialogs.h"
#include "ui/dashboard/dictionary/DictionaryEmptyStateView.h"
#include "ui/dashboard/dictionary/DictionaryInputSectionView.h"
#include "ui/dashboard/dictionary/DictionaryManageSectionView.h"
#include "ui/dashboard/dictionary/DictionarySearchBarView.h"
#include "ui/dashboard/dictionary/DictionaryTermCardView.h"
#include "ui/dashboard/dictionary/DictionaryTextField.h"
#include "ui/dashboard/dictionary/DictionaryTooltipIconButton.h"
#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryEditing.h"
#include "personas/UserPreferenceCoordinator.h"
#include "personas/UserPreferenceService.h"

#include "core/LocalizationManager.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using devservice::DevHotword;
using devservice::HotwordBook;
using testsupport::runTask;
using testsupport::waitLimitMs;

namespace {

// The dictionary page as the dashboard builds it, over the dashboard's dictionary, which talks
// to the dev service through the hot-word sync for a signed-in user.
class DictionaryPageTest : public PreferenceTest
{
protected:
    void SetUp() override
    {
        PreferenceTest::SetUp();
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        coordinator = std::make_unique<UserPreferenceCoordinator>(
            std::make_shared<UserPreferenceService>(RodaLogger(QStringLiteral("userprefs.api"))), *settingsStore, sessions,
            RodaLogger(QStringLiteral("userprefs")));
        UserPreferenceCoordinator *preferences = coordinator.get();
        editing = std::make_unique<DictionaryEditing>(
            DictionaryEditing::Services{[preferences](QStringList texts) { return preferences->addHotwords(texts); },
                                        [preferences](QString id, QString text) { return preferences->updateHotword(id, text); },
                                        [preferences](QString id) { return preferences->deleteHotword(id); },
                                        [preferences] { return preferences->fetchHotwordSnapshot(); },
                                        [preferences] { return preferences->synchroniseHotwords(); },
                                        [this](const UsageAnalyticsEvent &event) { events.append(event.name()); },
                                        [](DictionaryExitAction) {}},
            toasts, draft);
        signIn(userID);
    }

    void TearDown() override
    {
        page.reset();
        editing.reset();
        coordinator.reset();
        PreferenceTest::TearDown();
    }

    HotwordBook &book() { return service().state().hotwords(); }

    // The dashboard's dictionary as the service holds it now, and the page over it, shown and
    // laid out.
    void openPage()
    {
        refreshFromService();
        page = std::make_unique<DictionaryColumnContentView>(*editing, draft, toasts);
        page->resize(760, 740);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QCoreApplication::processEvents();
    }

    // The settings take the service's list, and the dashboard's dictionary the settings'.
    void refreshFromService()
    {
        const OrvResult<QStringList> refreshed = runTask(coordinator->refreshHotwords());
        ASSERT_TRUE(refreshed.hasValue());
        syncFromSettings();
    }

    void syncFromSettings()
    {
        editing->syncFromSettings(settingsStore->settings().hotwordReplacements, settingsStore->hotwordUsedCount(),
                                  settingsStore->hotwordMaxCount());
    }

    QStringList serverTexts()
    {
        QStringList texts;
        for (const DevHotword &word : book().words(userID))
            texts.append(word.text);
        return texts;
    }

    QStringList cardTexts() const
    {
        QStringList texts;
        for (DictionaryTermCardView *card : page->manageSection()->cards())
            texts.append(card->item().text);
        return texts;
    }

    DictionaryTermCardView *builtCard(const QString &text) const
    {
        for (DictionaryTermCardView *shown : page->manageSection()->cards()) {
            if (shown->item().text == text)
                return shown;
        }
        return nullptr;
    }

    DictionaryTermCardView *card(const QString &text) const
    {
        DictionaryTermCardView *shown = builtCard(text);
        if (!shown)
            ADD_FAILURE() << "no card for " << text.toStdString();
        return shown;
    }

    QString toast() const
    {
        const auto &presentation = toasts.dictionaryToastPresentation();
        return presentation ? presentation->message : QString();
    }

    bool waitForToast(const QString &message)
    {
        return QTest::qWaitFor([&] { return toast() == message; }, waitLimitMs);
    }

    void typeDraft(const QString &text) { QTest::keyClicks(page->inputSection()->editor()->container()->textView(), text); }

    bool waitUntilIdle()
    {
        return QTest::qWaitFor([&] { return !editing->isMutationInFlight(); }, waitLimitMs);
    }

    const QString userID = QStringLiteral("42");
    ManualDelayedCalls clock;
    DashboardToasts toasts{clock};
    DictionaryDraftRuntimeStore draft;
    QStringList events;
    std::unique_ptr<UserPreferenceCoordinator> coordinator;
    std::unique_ptr<DictionaryEditing> editing;
    std::unique_ptr<DictionaryColumnContentView> page;
};

} // namespace

TEST_F(DictionaryPageTest, WordsAreAddedEditedAndDeletedOnTheService)
{
    book().add(userID, QStringLiteral("Alpha"));
    openPage();
    EXPECT_EQ(cardTexts(), QStringList{QStringLiteral("Alpha")});

    typeDraft(QStringLiteral("beta"));
    EXPECT_EQ(draft.draftText(), QStringLiteral("beta"));
    page->viewModel().setDraftText(QStringLiteral("beta\r\n\n gamma "));
    EXPECT_EQ(draft.draftText(), QStringLiteral("beta\r\n\n gamma "));
    QTest::mouseClick(page->inputSection()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(page->viewModel().isSaving());
    EXPECT_FALSE(page->inputSection()->saveButton()->isEnabled());
    EXPECT_FALSE(page->inputSection()->editor()->configuration().isEditable);
    ASSERT_TRUE(waitForToast(QStringLiteral("Added 2 words")));
    EXPECT_EQ(serverTexts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(cardTexts(), serverTexts());
    EXPECT_EQ(draft.draftText(), QString());
    EXPECT_EQ(page->viewModel().draftText(), QString());
    EXPECT_FALSE(page->viewModel().isSaving());
    EXPECT_EQ(page->inputSection()->counter()->text(), QStringLiteral("3/500"));
    EXPECT_EQ(events.count(QStringLiteral("click_save")), 1);

    card(QStringLiteral("beta"))->editButton()->click();
    ASSERT_TRUE(editing->isPresentingEditDialog());
    std::unique_ptr<QWidget> edit(DictionaryDialogs::makeEditDialog(*editing, nullptr));
    auto *field = edit->findChild<DictionaryTextField *>(QStringLiteral("dictionaryEditField"));
    auto *confirm = edit->findChild<FilledButton *>(QStringLiteral("dictionaryEditConfirm"));
    EXPECT_EQ(field->text(), QStringLiteral("beta"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Beta two"));
    EXPECT_EQ(editing->editingDraftText(), QStringLiteral("Beta two"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(waitForToast(QStringLiteral("Saved")));
    EXPECT_EQ(serverTexts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta two"), QStringLiteral("gamma")}));
    EXPECT_EQ(cardTexts(), serverTexts());
    EXPECT_FALSE(editing->isPresentingEditDialog());

    card(QStringLiteral("gamma"))->deleteButton()->click();
    std::unique_ptr<QWidget> remove(DictionaryDialogs::makeDeleteDialog(*editing, nullptr));
    EXPECT_TRUE(remove->findChild<QLabel *>(QStringLiteral("dictionaryDeleteMessage"))->text().contains(QStringLiteral("gamma")));
    QTest::mouseClick(remove->findChild<FilledButton *>(QStringLiteral("dictionaryDeleteConfirm")), Qt::LeftButton);
    ASSERT_TRUE(waitForToast(QStringLiteral("Deleted")));
    EXPECT_EQ(serverTexts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta two")}));
    EXPECT_EQ(cardTexts(), serverTexts());
    EXPECT_EQ(page->viewModel().hotwordUsedCount(), 2);
}

TEST_F(DictionaryPageTest, TheServicesSensitiveContentRefusalIsShownWordForWord)
{
    const QString refusal = QString::fromUtf8(HotwordBook::sensitiveContentMessage);
    const QString sensitive = QStringLiteral("abc") + QString::fromUtf8(HotwordBook::sensitiveMarker);
    book().add(userID, QStringLiteral("Alpha"));
    openPage();

    page->viewModel().setDraftText(QStringLiteral("fine\n") + sensitive);
    page->inputSection()->saveDraft();
    ASSERT_TRUE(waitForToast(refusal));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(serverTexts(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(draft.draftText(), QStringLiteral("fine\n") + sensitive);

    clock.advance(std::chrono::seconds(3));
    ASSERT_EQ(toast(), QString());
    editing->presentEditDialog(editing->terms().at(0).id, sensitive);
    editing->submitEdit();
    ASSERT_TRUE(waitForToast(refusal));
    EXPECT_TRUE(editing->isPresentingEditDialog());
    EXPECT_EQ(serverTexts(), QStringList{QStringLiteral("Alpha")});
}

TEST_F(DictionaryPageTest, AnInvalidDraftShowsItsToastAndSendsNothing)
{
    QStringList words;
    for (int index = 0; index < 498; ++index)
        words.append(QStringLiteral("word %1").arg(index));
    for (const QString &word : std::as_const(words))
        book().add(userID, word);
    openPage();
    const size_t requestsBefore = service().receivedRequests().size();
    const struct
    {
        const char *draft;
        const char *toast;
        bool reportsAttempt;
    } cases[] = {
        {"  \n \r\n", "Type at least one word", false},
        {"twenty-one characters", "A word can have at most 20 characters", true},
        {"a\nb\nc", "That would be more words than your dictionary can hold", true},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.draft);
        events.clear();
        page->viewModel().setDraftText(QString::fromUtf8(example.draft));
        QTest::mouseClick(page->inputSection()->saveButton(), Qt::LeftButton);
        EXPECT_EQ(toast(), QString::fromUtf8(example.toast));
        EXPECT_EQ(events.contains(QStringLiteral("click_save")), example.reportsAttempt) << events.join(',').toStdString();
        EXPECT_FALSE(editing->isSavingHotwords());
        EXPECT_EQ(draft.draftText(), QString::fromUtf8(example.draft));
    }
    EXPECT_EQ(service().receivedRequests().size(), requestsBefore);
    EXPECT_EQ(page->inputSection()->counter()->text(), QStringLiteral("<span style=\"color:#db4242\">501</span>/500"));
    EXPECT_TRUE(page->inputSection()->showsLimitError());

    // Reaching the maximum exactly is allowed.
    page->viewModel().setDraftText(QStringLiteral("a\nb"));
    page->inputSection()->saveDraft();
    ASSERT_TRUE(waitForToast(QStringLiteral("Added 2 words")));
    EXPECT_EQ(book().words(userID).size(), 500);
}

TEST_F(DictionaryPageTest, AWordTheServiceHasNoIdForIsSavedThereBeforeItIsDeleted)
{
    book().add(userID, QStringLiteral("Alpha"));
    openPage();
    // A word kept only on this computer: the settings know it, the service does not.
    settingsStore->replaceHotwords({QStringLiteral("Alpha"), QStringLiteral("local")});
    syncFromSettings();
    ASSERT_EQ(cardTexts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("local")}));

    card(QStringLiteral("local"))->deleteButton()->click();
    editing->confirmDelete();
    ASSERT_TRUE(waitForToast(QStringLiteral("Deleted")));
    EXPECT_EQ(serverTexts(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(cardTexts(), QStringList{QStringLiteral("Alpha")});
    EXPECT_FALSE(editing->pendingDeleteItem());
}

TEST_F(DictionaryPageTest, ThePageFollowsTheStoredDraftAndTakesCountsOnlyWithTheWords)
{
    draft.setDraftText(QStringLiteral("kept"));
    openPage();
    EXPECT_EQ(page->viewModel().draftText(), QStringLiteral("kept"));
    EXPECT_EQ(page->inputSection()->editor()->text(), QStringLiteral("kept"));

    draft.setDraftText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(page->viewModel().draftText(), QStringLiteral("from elsewhere"));
    EXPECT_EQ(page->inputSection()->editor()->text(), QStringLiteral("from elsewhere"));

    // New counts alone wait for the words to change.
    editing->syncFromSettings(settingsStore->settings().hotwordReplacements, 7, 500);
    EXPECT_EQ(page->viewModel().hotwordUsedCount(), 0);
    book().add(userID, QStringLiteral("Alpha"));
    refreshFromService();
    EXPECT_EQ(page->viewModel().hotwordUsedCount(), 1);

    // The search: blank shows everything, no match shows its empty state, closing clears it.
    page->manageSection()->openSearch();
    page->manageSection()->searchBar()->field()->setFocus();
    QTest::keyClicks(page->manageSection()->searchBar()->field(), QStringLiteral("zebra"));
    EXPECT_EQ(page->viewModel().searchText(), QStringLiteral("zebra"));
    EXPECT_TRUE(page->manageSection()->cards().isEmpty());
    EXPECT_TRUE(page->manageSection()->findChild<DictionaryEmptyStateView *>());
    page->manageSection()->closeSearch();
    EXPECT_EQ(page->viewModel().searchText(), QString());
    EXPECT_EQ(cardTexts(), QStringList{QStringLiteral("Alpha")});
}

TEST_F(DictionaryPageTest, ASearchKeepsTheCardsOfTheWordsItStillShows)
{
    for (const char *word : {"Beta", "Alpha", "Gamma", "Alpine"})
        book().add(userID, QString::fromUtf8(word));
    openPage();
    const QPointer<DictionaryTermCardView> alpha = card(QStringLiteral("Alpha"));
    const QPointer<DictionaryTermCardView> alpine = card(QStringLiteral("Alpine"));
    const QPointer<DictionaryTermCardView> beta = card(QStringLiteral("Beta"));
    const QRect firstPlace = beta->geometry();
    const QRect secondPlace = alpha->geometry();

    page->manageSection()->openSearch();
    QTest::keyClicks(page->manageSection()->searchBar()->field(), QStringLiteral("alp"));
    EXPECT_EQ(cardTexts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Alpine")}));
    EXPECT_EQ(card(QStringLiteral("Alpha")), alpha.data());
    EXPECT_EQ(card(QStringLiteral("Alpine")), alpine.data());
    EXPECT_EQ(alpha->geometry(), firstPlace);
    EXPECT_EQ(alpine->geometry(), secondPlace);
    EXPECT_TRUE(QTest::qWaitFor([&] { return beta.isNull(); }, waitLimitMs));

    page->manageSection()->closeSearch();
    EXPECT_EQ(cardTexts(), serverTexts());
    EXPECT_EQ(card(QStringLiteral("Alpha")), alpha.data());
    EXPECT_EQ(card(QStringLiteral("Alpine")), alpine.data());
    EXPECT_EQ(alpha->geometry(), secondPlace);
    EXPECT_EQ(card(QStringLiteral("Beta"))->geometry(), firstPlace);
}

// With the most words the account may hold, the page builds the cards near its view only; a
// card built late by scrolling edits and deletes its word like any other.
TEST_F(DictionaryPageTest, CardsAreBuiltAsTheyComeNearTheView)
{
    for (int index = 0; index < 500; ++index)
        book().add(userID, QStringLiteral("word %1").arg(index));
    openPage();
    const QWidget *view = page->scrollArea()->viewport();
    QScrollBar &scrollBar = *page->scrollArea()->verticalScrollBar();
    const QList<DictionaryTermCardView *> atOpen = page->manageSection()->cards();
    ASSERT_FALSE(atOpen.isEmpty());
    for (DictionaryTermCardView *built : atOpen)
        EXPECT_LT(built->mapTo(view, QPoint()).y(), 2 * view->height()) << built->item().text.toStdString();
    EXPECT_FALSE(builtCard(QStringLiteral("word 250")));

    scrollBar.setValue(scrollBar.maximum() / 2);
    EXPECT_TRUE(builtCard(QStringLiteral("word 250")));
    EXPECT_FALSE(builtCard(QStringLiteral("word 499")));
    scrollBar.setValue(scrollBar.maximum());
    DictionaryTermCardView *last = card(QStringLiteral("word 499"));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->visibleRegion().isEmpty());
    EXPECT_EQ(page->manageSection()->cards().mid(0, atOpen.size()), atOpen);

    last->deleteButton()->click();
    editing->confirmDelete();
    ASSERT_TRUE(waitForToast(QStringLiteral("Deleted")));
    EXPECT_FALSE(serverTexts().contains(QStringLiteral("word 499")));
    EXPECT_FALSE(builtCard(QStringLiteral("word 499")));

    card(QStringLiteral("word 498"))->editButton()->click();
    ASSERT_TRUE(editing->isPresentingEditDialog());
    EXPECT_EQ(editing->editingDraftText(), QStringLiteral("word 498"));
    editing->setEditingDraftText(QStringLiteral("late edit"));
    editing->submitEdit();
    ASSERT_TRUE(waitForToast(QStringLiteral("Saved")));
    EXPECT_EQ(serverTexts().value(498), QStringLiteral("late edit"));
    EXPECT_TRUE(builtCard(QStringLiteral("late edit")));
}

TEST_F(DictionaryPageTest, TheButtonsAndTheEditorFollowTheDraft)
{
    openPage();
    DictionaryInputSectionView &input = *page->inputSection();
    const struct
    {
        const char *name;
        QString draft;
        bool clearEnabled;
        bool saveEnabled;
        bool noteShown;
        QString counter; // the words there would be over the maximum
    } cases[] = {
        {"empty", QString(), false, false, false, QStringLiteral("0/500")},
        {"spaces", QStringLiteral("   "), true, true, false, QStringLiteral("0/500")},
        {"a word too long", QStringLiteral("twenty-one characters"), true, true, true, QStringLiteral("1/500")},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        page->viewModel().setDraftText(example.draft);
        EXPECT_EQ(input.clearButton()->isEnabled(), example.clearEnabled);
        EXPECT_EQ(input.saveButton()->isEnabled(), example.saveEnabled);
        EXPECT_EQ(input.lengthNote()->isVisibleTo(&input), example.noteShown);
        EXPECT_EQ(input.showsLimitError(), example.noteShown);
        EXPECT_EQ(input.counter()->text(), example.counter);
    }
    QTest::mouseClick(input.clearButton(), Qt::LeftButton);
    EXPECT_EQ(draft.draftText(), QString());
    EXPECT_EQ(input.editorHeight(), 180);

    page->viewModel().setSaving(true);
    page->viewModel().setDraftText(QStringLiteral("draft"));
    EXPECT_FALSE(input.clearButton()->isEnabled());
    EXPECT_EQ(input.saveButton()->look().title, QStringLiteral("Saving"));
}

TEST_F(DictionaryPageTest, FieldsKeepAnInputMethodsComposition)
{
    openPage();
    page->manageSection()->openSearch();
    DictionaryTextField *search = page->manageSection()->searchBar()->field();
    std::unique_ptr<QWidget> edit;
    editing->presentEditDialog(QStringLiteral("any"), QStringLiteral("ni"));
    edit.reset(DictionaryDialogs::makeEditDialog(*editing, nullptr));
    DictionaryTextField *editField = edit->findChild<DictionaryTextField *>(QStringLiteral("dictionaryEditField"));

    for (DictionaryTextField *field : {search, editField}) {
        SCOPED_TRACE(field->objectName().toStdString());
        QInputMethodEvent composing(QStringLiteral("hao"), {});
        QApplication::sendEvent(field, &composing);
        ASSERT_TRUE(field->isComposing());
        const QString shown = field->text();
        // The owner writes while the input method composes: the composition stays.
        field->setBoundText(QStringLiteral("replaced"));
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(field->preeditText(), QStringLiteral("hao"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("好"));
        QApplication::sendEvent(field, &commit);
        EXPECT_FALSE(field->isComposing());
        EXPECT_TRUE(field->text().endsWith(QStringLiteral("好")));
    }
    EXPECT_EQ(page->viewModel().searchText(), search->text());
    EXPECT_EQ(editing->editingDraftText(), editField->text());

    // The draft editor too.
    PlaceholderAwareTextView *editor = page->inputSection()->editor()->container()->textView();
    QInputMethodEvent composing(QStringLiteral("nihao"), {});
    QApplication::sendEvent(editor, &composing);
    draft.setDraftText(QStringLiteral("from elsewhere"));
    EXPECT_TRUE(editor->hasMarkedText());
    EXPECT_FALSE(editor->toPlainText().contains(QStringLiteral("from elsewhere")));
}

// Every label follows a change of the application language, without the page being made again.
TEST_F(DictionaryPageTest, TextsFollowTheApplicationLanguage)
{
    openPage();
    EXPECT_TRUE(testsupport::followsTheLanguage(*page, QStringLiteral("dictionary_manage_title")));
}
