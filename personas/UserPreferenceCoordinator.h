#pragma once

#include "personas/HotwordServiceRecords.h"

#include "account/UserAuthSession.h"
#include "core/HotwordCacheSnapshot.h"
#include "core/HotwordEntry.h"
#include "core/RodaLogger.h"

#include "orv/OrvResult.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class SettingsStore;
class UserPreferenceServicing;
class UserSessionProviding;

// Keeps the signed-in user's hot-word dictionary in step between the service and the settings
// store: fetches the user's list and applies it (with the user's cached copy), passes single
// additions, changes and deletions through, and saves an edited dictionary by sending the
// deletions and one batch of additions that make the server's list match it.
//
// The operations never throw: each returns its value or its failure. Without a signed-in user
// they fail at once with PreferenceError Unauthorized. Each works for the user signed in when it
// starts: when another user (or nobody) is signed in by the time a request comes back, it applies
// nothing and fails with async::CancelledError; so does an operation whose coordinator is gone.
// Content the service refuses as sensitive fails with PreferenceError ValidationFailed carrying
// the service's message (not for fetches). Use on the main thread; calls may overlap, and the
// last one to apply a list wins.
class UserPreferenceCoordinator : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxHotwordLength = 500; // characters as the user sees them
    // The service keeps at most this many hot words per user; a longer list cannot be saved.
    static constexpr int maxHotwordCount = 500;

    // The outcome of a batch addition, as the service counted it.
    struct HotwordBatchMutationResult
    {
        qint64 usedCount = 0; // hot words the user now has on the service
        qint64 maxCount = 0;  // the most the service allows the user
        qint64 addedCount = 0;
        qint64 failedCount = 0; // texts the service did not add

        friend bool operator==(const HotwordBatchMutationResult &, const HotwordBatchMutationResult &) = default;
    };

    // The user's counts on the service after a change or a deletion.
    struct HotwordCounts
    {
        qint64 usedCount = 0;
        qint64 maxCount = 0;

        friend bool operator==(const HotwordCounts &, const HotwordCounts &) = default;
    };

    // The composition root makes one; `settingsStore` outlives it.
    UserPreferenceCoordinator(std::shared_ptr<UserPreferenceServicing> service, SettingsStore &settingsStore,
                              std::shared_ptr<UserSessionProviding> authProvider, RodaLogger logger, QObject *parent = nullptr);

    // Fetches the user's list and applies it to the settings store (and the user's cache); the
    // texts of the applied list, in service order.
    QCoro::Task<OrvResult<QStringList>> refreshHotwords();
    // The same, giving the applied snapshot.
    QCoro::Task<OrvResult<HotwordCacheSnapshot>> fetchHotwordSnapshot();
    // Single edits, sent as given; they leave the settings alone (the caller fetches afterwards).
    QCoro::Task<OrvResult<HotwordBatchMutationResult>> addHotwords(QStringList texts);
    QCoro::Task<OrvResult<HotwordCounts>> updateHotword(QString id, QString text);
    QCoro::Task<OrvResult<HotwordCounts>> deleteHotword(QString id);

    // Saves the edited dictionary: normalises it, deletes on the server the words the user removed
    // from the dictionary the settings show (only this user's; a word added elsewhere since the
    // last fetch stays), adds in one batch the words the server lacks, then fetches and applies
    // the server's list and gives its texts. When the service refused some of the added words,
    // the list is applied all the same and the save fails with PreferenceError PartiallySaved.
    // When a request fails after the server's list changed, the server's list is applied when it
    // can be fetched, and the save fails with the request's error; when nothing had changed yet,
    // the settings stay untouched.
    QCoro::Task<OrvResult<QStringList>> saveHotwords(QList<HotwordEntry> entries);
    // Saves the dictionary the settings hold as it stands, so that each of its words has the
    // server's id, then fetches and applies the server's list and gives it.
    QCoro::Task<OrvResult<HotwordCacheSnapshot>> synchroniseHotwords();

    // Trims each word of white space and line breaks; drops blank and overlong words; rebuilds
    // each entry without server id and update time (keeping isAuto); drops later forms of a word
    // already seen (same hotwordKey); of more than maxHotwordCount words keeps the last ones.
    static QList<HotwordEntry> normalizedHotwordEntries(const QList<HotwordEntry> &entries);

    // What makes two texts one hot word: trimmed, diacritics removed, case folded.
    static QString hotwordKey(const QString &text);

    // The settings' form of a server list: every entry with its server id and update time, none
    // of them automatic (the service does not tell).
    static HotwordCacheSnapshot makeCacheSnapshot(const HotwordListSnapshot &list);

private:
    struct Call;
    struct SavePlan
    {
        QList<HotwordEntry> wanted; // normalised
        QSet<QString> givenKeys;    // of every given word, also those normalisation dropped
        QSet<QString> editedKeys;   // of the dictionary the user edited; empty when not this user's
    };
    struct SaveOutcome
    {
        HotwordCacheSnapshot applied;
        qint64 failedCount = 0;
        qint64 maxCount = 0;
    };

    // The call of an operation for the signed-in user; nothing when nobody is signed in.
    std::optional<Call> begin();
    SavePlan planSave(const QList<HotwordEntry> &entries, const QString &userID) const;

    template<typename T>
    static QCoro::Task<T> settled(Call call, QCoro::Task<T> request);
    static QCoro::Task<HotwordCacheSnapshot> applyServerList(Call call);
    static QCoro::Task<HotwordCacheSnapshot> refresh(Call call);
    static QCoro::Task<HotwordBatchMutationResult> add(Call call, QStringList texts);
    static QCoro::Task<HotwordCounts> update(Call call, QString id, QString text);
    static QCoro::Task<HotwordCounts> remove(Call call, QString id);
    static QCoro::Task<QStringList> save(Call call, SavePlan plan);
    static QCoro::Task<SaveOutcome> synchronise(Call call, SavePlan plan, std::shared_ptr<bool> changed);
    static QStringList removedIDs(const HotwordCacheSnapshot &server, const SavePlan &plan);
    static QStringList missingTexts(const HotwordCacheSnapshot &server, const QList<HotwordEntry> &wanted);
    static QCoro::Task<void> recoverFromFailedSave(Call call, std::exception_ptr failure, bool changed);
    static QStringList finishSave(const Call &call, const SaveOutcome &outcome);

    std::shared_ptr<UserPreferenceServicing> m_service;
    SettingsStore &m_settingsStore;
    std::shared_ptr<UserSessionProviding> m_authProvider;
    RodaLogger m_logger;
};
