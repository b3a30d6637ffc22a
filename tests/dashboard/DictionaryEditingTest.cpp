#include "tests/dashboard/ManualDelayedCalls.h"
#include "tests/dashboard/PendingCalls.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryEditing.h"

#include "personas/PreferenceError.h"
#include "services/AppHttpServiceError.h"

#include "core/LocalizationManager.h"

#include <orv/OrvNetworkError.h>
#include <orv/OrvURLError.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

using BatchResult = DictionaryEditing::BatchResult;
using Counts = DictionaryEditing::Counts;

struct Update
{
    QString id;
    QString text;
};

struct DictionaryEditingFixture : testing::Test
{
    DictionaryEditingFixture() { LocalizationManager::shared().setLanguage(AppLanguage::en); }
    ~DictionaryEditingFixture() override
    {
        adds.answerRemaining(BatchResult{});
        updates.answerRemaining(Counts{});
        deletes.answerRemaining(Counts{});
        snapshots.answerRemaining(HotwordCacheSnapshot{});
        syncs.answerRemaining(HotwordCacheSnapshot{});
    }

    ManualDelayedCalls clock;
    DashboardToasts toasts{clock};
    DictionaryDraftRuntimeStore draft;
    PendingCalls<OrvResult<BatchResult>, QStringList> adds;
    PendingCalls<OrvResult<Counts>, Update> updates;
    PendingCalls<OrvResult<Counts>, QString> deletes;
    PendingCalls<OrvResult<HotwordCacheSnapshot>, int> snapshots;
    PendingCalls<OrvResult<HotwordCacheSnapshot>, int> syncs;
    QStringList events;
    QList<DictionaryExitAction> exits;
    DictionaryEditing editing{{[this](QStringList texts) { return adds.call(texts); },
                               [this](QString id, QString text) {
                                   return updates.call({id, text});
                               },
                               [this](QString id) { return deletes.call(id); }, [this] { return snapshots.call(0); },
                               [this] { return syncs.call(0); },
                               [this](const UsageAnalyticsEvent &event) {
                                   const AnalyticsParams params = event.params().value_or(AnalyticsParams());
                                   const AnalyticsValue result = params.value(QStringLiteral("exit_confirm"), QString());
                                   events.append(event.name() + QLatin1Char('=') + std::get<QString>(result));
                               },
                               [this](DictionaryExitAction action) { exits.append(action); }},
                              toasts,
                              draft};

    void withTerms()
    {
        const HotwordReplacement synced{QUuid::createUuid(), QStringLiteral("srv-1"), QStringLiteral("alpha"),
                                        QStringLiteral("alpha"), HotwordSource::manual};
        const HotwordReplacement local{QUuid::createUuid(), std::nullopt, QStringLiteral("beta"), QStringLiteral("beta"),
                                       HotwordSource::manual};
        editing.syncFromSettings({synced, local}, 2, 500);
    }
    QString localID() const { return editing.terms().at(1).id; }
    std::optional<QString> toast() const
    {
        const auto &presentation = toasts.dictionaryToastPresentation();
        return presentation ? std::optional(presentation->message) : std::nullopt;
    }
    static OrvResult<Counts> counts(qint64 used) { return Counts{used, 500}; }
    static OrvResult<HotwordCacheSnapshot> snapshot(QList<HotwordEntry> items)
    {
        return HotwordCacheSnapshot{qint64(items.size()), 500, items};
    }
};

} // namespace

TEST_F(DictionaryEditingFixture, AddingEmptiesTheDraftOnlyWhenAWordWasAdded)
{
    draft.setDraftText(QStringLiteral("alpha\nbeta"));
    editing.addDictionaryTerms({QStringLiteral("alpha"), QStringLiteral("beta")});
    EXPECT_TRUE(editing.isSavingHotwords());
    // A second add while one runs is ignored.
    editing.addDictionaryTerms({QStringLiteral("gamma")});
    ASSERT_EQ(adds.count(), 1);
    adds.answer(0, BatchResult{2, 500, 0, 2});
    EXPECT_EQ(toast(), QStringLiteral("Couldn't add the words"));
    EXPECT_EQ(draft.draftText(), QStringLiteral("alpha\nbeta"));
    EXPECT_FALSE(editing.isSavingHotwords() || editing.isMutationInFlight());

    editing.addDictionaryTerms({QStringLiteral("alpha"), QStringLiteral("beta")});
    adds.answer(1, BatchResult{4, 500, 2, 0});
    EXPECT_EQ(draft.draftText(), QString());
    EXPECT_TRUE(editing.isMutationInFlight());
    snapshots.answer(0,
                     snapshot({{QStringLiteral("srv-9"), QStringLiteral(" alpha "), std::nullopt, true},
                               {std::nullopt, QStringLiteral("beta"), std::nullopt, false}}));
    EXPECT_EQ(toast(), QStringLiteral("Added 2 words"));
    ASSERT_EQ(editing.terms().size(), 2);
    EXPECT_EQ(editing.terms()[0],
              (DictionaryTerm{QStringLiteral("srv-9"), QStringLiteral("alpha"), DictionaryTerm::Source::automatic, true}));
    EXPECT_FALSE(editing.terms()[1].isSynced);
    EXPECT_FALSE(editing.isMutationInFlight());
}

TEST_F(DictionaryEditingFixture, AnEditIsSentWithTheServersIdOnlyWhenItChangesSomething)
{
    withTerms();
    const struct
    {
        QString termID;
        QString text;
        bool sent;
        bool dialogStays;
    } cases[] = {
        {QStringLiteral("srv-1"), QStringLiteral("   "), false, true},
        {QStringLiteral("srv-1"), QString(21, QLatin1Char('x')), false, true},
        {QStringLiteral("srv-1"), QStringLiteral(" alpha "), false, false},
        {QStringLiteral("gone"), QStringLiteral("new"), false, false},
        {QStringLiteral("srv-1"), QString(20, QLatin1Char('x')), true, true},
    };
    for (const auto &example : cases) {
        editing.presentEditDialog(example.termID, example.text);
        editing.submitEdit();
        EXPECT_EQ(updates.count() == 1, example.sent) << example.text.toStdString();
        EXPECT_EQ(editing.isPresentingEditDialog(), example.dialogStays) << example.text.toStdString();
        editing.dismissEditDialog();
    }
    EXPECT_EQ(updates.arguments(0).id, QStringLiteral("srv-1"));
    EXPECT_EQ(syncs.count(), 0);
}

TEST_F(DictionaryEditingFixture, AnEditThatCannotBeReloadedPatchesTheListAndAFailureKeepsTheDialog)
{
    withTerms();
    editing.presentEditDialog(QStringLiteral("srv-1"), QStringLiteral("gamma"));
    editing.submitEdit();
    updates.answer(0, std::make_exception_ptr(PreferenceError::validationFailed(QStringLiteral(" refused word "))));
    EXPECT_EQ(toast(), QStringLiteral("refused word"));
    EXPECT_TRUE(editing.isPresentingEditDialog());
    EXPECT_EQ(editing.editingDraftText(), QStringLiteral("gamma"));

    editing.submitEdit();
    // Nothing else runs meanwhile.
    editing.requestDeleteTerm({QStringLiteral("srv-1"), QStringLiteral("alpha")});
    editing.confirmDelete();
    EXPECT_EQ(deletes.count(), 0);
    updates.answer(1, counts(2));
    snapshots.answer(0, std::make_exception_ptr(OrvNetworkError::timeout()));
    EXPECT_EQ(editing.terms()[0].text, QStringLiteral("gamma"));
    EXPECT_FALSE(editing.isPresentingEditDialog());
    EXPECT_EQ(toast(), QStringLiteral("Saved"));
}

TEST_F(DictionaryEditingFixture, ADeletionIsSentWithTheServersIdAndAFailedReloadRemovesTheWordLocally)
{
    withTerms();
    editing.requestDeleteTerm({QStringLiteral("srv-1"), QStringLiteral("alpha")});
    editing.confirmDelete();
    deletes.answer(0, std::make_exception_ptr(OrvNetworkError::timeout()));
    EXPECT_EQ(toast(), QStringLiteral("The request timed out. Please try again."));
    EXPECT_TRUE(editing.pendingDeleteItem());

    editing.confirmDelete();
    ASSERT_EQ(deletes.count(), 2);
    EXPECT_EQ(deletes.arguments(1), QStringLiteral("srv-1"));
    EXPECT_EQ(syncs.count(), 0);
    deletes.answer(1, counts(1));
    snapshots.answer(0, std::make_exception_ptr(OrvNetworkError::timeout()));
    EXPECT_EQ(editing.terms().size(), 1);
    EXPECT_EQ(editing.hotwordUsedCount(), 1);
    EXPECT_FALSE(editing.pendingDeleteItem());
    EXPECT_EQ(toast(), QStringLiteral("Deleted"));
}

TEST_F(DictionaryEditingFixture, AWordWithoutTheServersIdIsSynchronisedFirstAndThenChangedByThatId)
{
    const auto synced = [](const QString &betaID) {
        return snapshot({{QStringLiteral("srv-1"), QStringLiteral("alpha"), std::nullopt, false},
                         {betaID, QStringLiteral("Beta"), std::nullopt, false}});
    };
    withTerms();
    editing.presentEditDialog(localID(), QStringLiteral("gamma"));
    editing.submitEdit();
    ASSERT_EQ(syncs.count(), 1);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_TRUE(editing.isMutationInFlight());
    syncs.answer(0, synced(QStringLiteral("srv-2")));
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.arguments(0).id, QStringLiteral("srv-2"));
    EXPECT_EQ(updates.arguments(0).text, QStringLiteral("gamma"));
    updates.answer(0, counts(2));
    snapshots.answer(0, synced(QStringLiteral("srv-2")));
    EXPECT_FALSE(editing.isPresentingEditDialog());
    EXPECT_EQ(toast(), QStringLiteral("Saved"));

    // A failed synchronisation sends nothing and keeps the question open.
    withTerms();
    editing.requestDeleteTerm({localID(), QStringLiteral("beta")});
    editing.confirmDelete();
    syncs.answer(1, std::make_exception_ptr(OrvNetworkError::timeout()));
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(toast(), QStringLiteral("The request timed out. Please try again."));
    EXPECT_TRUE(editing.pendingDeleteItem());
    EXPECT_FALSE(editing.isMutationInFlight());

    // The server refused the word: nothing to delete by.
    editing.confirmDelete();
    syncs.answer(2, snapshot({{QStringLiteral("srv-1"), QStringLiteral("alpha"), std::nullopt, false}}));
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(toast(), QStringLiteral("This word isn't synced yet. Please try again in a moment."));

    withTerms();
    editing.requestDeleteTerm({localID(), QStringLiteral("beta")});
    editing.confirmDelete();
    syncs.answer(3, synced(QStringLiteral("srv-7")));
    ASSERT_EQ(deletes.count(), 1);
    EXPECT_EQ(deletes.arguments(0), QStringLiteral("srv-7"));
    deletes.answer(0, counts(1));
    snapshots.answer(1, snapshot({{QStringLiteral("srv-1"), QStringLiteral("alpha"), std::nullopt, false}}));
    EXPECT_FALSE(editing.pendingDeleteItem());
    EXPECT_EQ(toast(), QStringLiteral("Deleted"));
}

TEST_F(DictionaryEditingFixture, ErrorsBecomeTheirToastTexts)
{
    const auto unreachable = [](OrvURLError::Code code) {
        return std::make_exception_ptr(
            OrvNetworkError::requestFailed(std::make_exception_ptr(OrvURLError(code, QStringLiteral("x")))));
    };
    const struct
    {
        std::exception_ptr error;
        const char *text;
    } cases[] = {
        {std::make_exception_ptr(AppHttpServiceError::serviceError(7, QStringLiteral(" too many words "))), "too many words"},
        {std::make_exception_ptr(AppHttpServiceError::serviceError(7, QStringLiteral(" "))),
         "The service didn't respond. Please try again later."},
        {std::make_exception_ptr(OrvNetworkError::timeout()), "The request timed out. Please try again."},
        {unreachable(OrvURLError::Code::NotConnectedToInternet), "No network connection. Please check your network."},
        {unreachable(OrvURLError::Code::CannotConnectToHost), "No network connection. Please check your network."},
        {unreachable(OrvURLError::Code::TimedOut), "The service didn't respond. Please try again later."},
        {std::make_exception_ptr(std::runtime_error("other")), "The service didn't respond. Please try again later."},
    };
    for (const auto &example : cases)
        EXPECT_EQ(DictionaryEditing::errorMessage(example.error), QString::fromUtf8(example.text));
}

TEST_F(DictionaryEditingFixture, AnEditTextIsCheckedInCharactersAfterTrimming)
{
    const struct
    {
        QString text;
        bool enabled;
        bool lengthError;
    } cases[] = {
        {QStringLiteral(" \n "), false, false},
        {QString(20, QLatin1Char('x')), true, false},
        {QStringLiteral(" ") + QString(20, QLatin1Char('x')) + QStringLiteral(" "), true, false},
        {QString(21, QLatin1Char('x')), false, true},
        // Twenty flags, each two code points long.
        {QString::fromUtf8("🇨🇳").repeated(20), true, false},
    };
    for (const auto &example : cases) {
        editing.setEditingDraftText(example.text);
        EXPECT_EQ(editing.isEditConfirmEnabled(), example.enabled) << example.text.toStdString();
        EXPECT_EQ(editing.showsEditLengthLimitError(), example.lengthError) << example.text.toStdString();
    }
}

TEST_F(DictionaryEditingFixture, ClosingOrQuittingWithADraftAsksFirst)
{
    DashboardWindowCloseInterceptionController controller;
    editing.attachCloseInterception(controller);
    EXPECT_FALSE(controller.shouldInterceptSettingsWindowClose);
    draft.setDraftText(QStringLiteral(" "));
    EXPECT_TRUE(controller.shouldInterceptSettingsWindowClose && controller.shouldInterceptAppTermination);

    QSignalSpy stayed(&controller, &DashboardWindowCloseInterceptionController::appTerminationCancelled);
    Q_EMIT controller.settingsWindowCloseRequestSubject();
    EXPECT_TRUE(editing.isPresentingUnsavedChangesDialog());
    EXPECT_TRUE(exits.isEmpty());
    editing.cancelExit();
    EXPECT_EQ(draft.draftText(), QStringLiteral(" "));
    EXPECT_TRUE(exits.isEmpty());
    // Only staying at the question about quitting calls the quit off.
    EXPECT_EQ(stayed.count(), 0);
    Q_EMIT controller.appTerminationRequestSubject();
    editing.cancelExit();
    EXPECT_EQ(stayed.count(), 1);

    Q_EMIT controller.settingsWindowCloseRequestSubject();
    // The later request is the one carried out.
    Q_EMIT controller.appTerminationRequestSubject();
    editing.confirmExit();
    EXPECT_EQ(draft.draftText(), QString());
    EXPECT_EQ(exits, QList<DictionaryExitAction>{DictionaryExitAction::terminateApp});
    EXPECT_FALSE(controller.shouldInterceptAppTermination);
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("exit_confirm=cancel"), QStringLiteral("exit_confirm=cancel"),
                           QStringLiteral("exit_confirm=confirm")}));

    // Without a draft the request is carried out at once.
    Q_EMIT controller.settingsWindowCloseRequestSubject();
    EXPECT_EQ(exits.last(), DictionaryExitAction::closeWindow);
    EXPECT_FALSE(editing.isPresentingUnsavedChangesDialog());

    // Once the dashboard is off screen nothing is intercepted, draft or not.
    draft.setDraftText(QStringLiteral("kept"));
    editing.detachCloseInterception();
    EXPECT_FALSE(controller.shouldInterceptSettingsWindowClose || controller.shouldInterceptAppTermination);
    Q_EMIT controller.settingsWindowCloseRequestSubject();
    EXPECT_EQ(exits.size(), 2);
}
