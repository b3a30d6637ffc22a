#pragma once

#include "dashboard/DictionaryExitAction.h"
#include "dashboard/DictionaryTerm.h"
#include "dashboard/DictionaryWordItem.h"

#include "personas/UserPreferenceCoordinator.h"

#include "core/HotwordCacheSnapshot.h"
#include "core/HotwordReplacement.h"
#include "core/RodaLogger.h"
#include "core/UsageAnalyticsEvent.h"

#include <orv/OrvResult.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class DashboardToasts;
class DashboardWindowCloseInterceptionController;
class DictionaryDraftRuntimeStore;

// The dashboard's side of the dictionary page: the list and counters it shows, adding words,
// editing and deleting one word on the server by the server's id (a word the server has not
// given an id yet is synchronised first, and then found again by its text), reloading the list
// after each change, the outcome as the dictionary toast, and the question before closing the
// window or quitting with an unsaved draft. One request runs at a time. Main thread only.
class DictionaryEditing : public QObject
{
    Q_OBJECT

public:
    using BatchResult = UserPreferenceCoordinator::HotwordBatchMutationResult;
    using Counts = UserPreferenceCoordinator::HotwordCounts;

    struct Services
    {
        std::function<QCoro::Task<OrvResult<BatchResult>>(QStringList texts)> addHotwords;
        std::function<QCoro::Task<OrvResult<Counts>>(QString id, QString text)> updateHotword;
        std::function<QCoro::Task<OrvResult<Counts>>(QString id)> deleteHotword;
        std::function<QCoro::Task<OrvResult<HotwordCacheSnapshot>>()> fetchHotwordSnapshot;
        // Brings the server in line with the dictionary the settings hold and gives the server's list.
        std::function<QCoro::Task<OrvResult<HotwordCacheSnapshot>>()> synchroniseHotwords;
        std::function<void(const UsageAnalyticsEvent &event)> track;
        // Repeats the close or quit request with the approval set; does nothing without one.
        std::function<void(DictionaryExitAction action)> performExit;
    };

    static constexpr qsizetype editTextLimit = 20;

    DictionaryEditing(Services services, DashboardToasts &toasts, DictionaryDraftRuntimeStore &draftStore,
                      QObject *parent = nullptr);

    const QList<DictionaryTerm> &terms() const { return m_terms; }
    qint64 hotwordUsedCount() const { return m_usedCount; }
    qint64 hotwordMaxCount() const { return m_maxCount; }
    bool isSavingHotwords() const { return m_isSavingHotwords; }
    bool isMutationInFlight() const { return m_isMutationInFlight; }
    const std::optional<QString> &hotwordError() const { return m_hotwordError; }
    void clearHotwordError();
    bool isIntroVisible() const { return m_isIntroVisible; }

    // From the settings' hot words: the counters and the list.
    void syncFromSettings(const QList<HotwordReplacement> &replacements, qint64 usedCount, qint64 maxCount);
    void setIntroVisible(bool visible);

    void addDictionaryTerms(const QStringList &texts);

    bool isPresentingEditDialog() const { return m_isPresentingEditDialog; }
    const std::optional<QString> &editingTermID() const { return m_editingTermID; }
    const QString &editingDraftText() const { return m_editingDraftText; }
    void setEditingDraftText(const QString &text);
    // Not blank and at most editTextLimit characters once trimmed.
    bool isEditConfirmEnabled() const;
    bool showsEditLengthLimitError() const;
    void presentEditDialog(const QString &termID, const QString &draftText);
    void dismissEditDialog();
    void submitEdit();

    const std::optional<DictionaryWordItem> &pendingDeleteItem() const { return m_pendingDeleteItem; }
    void requestDeleteTerm(const DictionaryWordItem &item);
    void dismissDeleteDialog();
    void confirmDelete();

    // What the dictionary page reports of the user: typing a draft, trying to save one.
    void trackStartDraftEditing();
    void trackSaveAttempt(qint64 inputWordCount);

    // The toast text for a failed request.
    static QString errorMessage(const std::exception_ptr &error);

    // Leaving with an unsaved draft.
    bool hasUnsavedDraft() const;
    bool isPresentingUnsavedChangesDialog() const { return m_isPresentingUnsavedChangesDialog; }
    const std::optional<DictionaryExitAction> &pendingExitAction() const { return m_pendingExitAction; }
    void requestExit(DictionaryExitAction action);
    void cancelExit();
    void confirmExit();
    // While the window shows the dashboard: the interception follows the draft, and refused
    // requests ask the user. Detaching disarms it.
    void attachCloseInterception(DashboardWindowCloseInterceptionController &controller);
    void detachCloseInterception();

Q_SIGNALS:
    void changed();

private:
    using Self = QPointer<DictionaryEditing>;

    static QCoro::Task<void> add(Self self, QCoro::Task<OrvResult<BatchResult>> request);
    static QCoro::Task<void> edit(Self self, QString id, QString text, QCoro::Task<OrvResult<Counts>> request);
    static QCoro::Task<void> remove(Self self, QString id, QCoro::Task<OrvResult<Counts>> request);
    // Synchronises first, then edits or deletes the word that now carries the server's id for `text`.
    static QCoro::Task<void> editAfterSync(Self self, QString text, QString newText);
    static QCoro::Task<void> removeAfterSync(Self self, QString text);
    // The server's id of the word with `text` after a synchronisation; nothing (and the request
    // finished with its toast) when the synchronisation failed or the server has no such word.
    static QCoro::Task<std::optional<QString>> syncedID(Self self, QString text);
    void applySnapshot(const HotwordCacheSnapshot &snapshot);
    // Reloads the list and counters; false (and logged) when the reload failed.
    static QCoro::Task<bool> refreshAfterMutation(Self self);
    // The common start of an edit or a delete once its request answers: a refusal is shown and
    // ends it; else the counts are kept and the words reloaded. Whether they were reloaded, or
    // nothing when the change has ended (refused, or the editing gone).
    static QCoro::Task<std::optional<bool>> settleMutation(Self self, QCoro::Task<OrvResult<Counts>> request);
    const DictionaryTerm *term(const QString &id) const;
    void storeCounts(qint64 usedCount, qint64 maxCount);
    void showSuccess(const QString &message);
    void showError(const QString &message);
    void finishRequest();
    void syncCloseInterceptionFlags();

    const Services m_services;
    DashboardToasts &m_toasts;
    DictionaryDraftRuntimeStore &m_draftStore;
    const RodaLogger m_logger{QStringLiteral("userprefs.ui")};

    QList<DictionaryTerm> m_terms;
    qint64 m_usedCount = 0;
    qint64 m_maxCount = 500;
    bool m_isSavingHotwords = false;
    bool m_isMutationInFlight = false;
    std::optional<QString> m_hotwordError;
    bool m_isIntroVisible = true;

    bool m_isPresentingEditDialog = false;
    std::optional<QString> m_editingTermID;
    QString m_editingDraftText;
    std::optional<DictionaryWordItem> m_pendingDeleteItem;

    bool m_isPresentingUnsavedChangesDialog = false;
    std::optional<DictionaryExitAction> m_pendingExitAction;
    QPointer<DashboardWindowCloseInterceptionController> m_interception;
    QList<QMetaObject::Connection> m_interceptionConnections;
};
