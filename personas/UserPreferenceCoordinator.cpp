#include "personas/UserPreferenceCoordinator.h"

#include "personas/PreferenceError.h"
#include "personas/SensitiveContent.h"
#include "personas/UserPreferenceServicing.h"

#include "account/UserSessionProviding.h"
#include "core/GraphemeText.h"
#include "core/SettingsStore.h"
#include "core/TextFolding.h"

#include "async/Error.h"
#include "orv/OrvNetworkError.h"
#include "services/CancelledCall.h"

#include <QPointer>

#include <source_location>

// What an operation holds across its waits: the coordinator, guarded; the user it works for; and
// its own references to what it calls, so that it needs nothing of the coordinator to finish.
struct UserPreferenceCoordinator::Call
{
    QPointer<UserPreferenceCoordinator> self;
    UserAuthSession session;
    std::shared_ptr<UserPreferenceServicing> service;
    std::shared_ptr<UserSessionProviding> authProvider;
    RodaLogger logger;

    // Throws async::CancelledError when the coordinator is gone or the call's user is no longer
    // the one signed in: nothing may reach the settings after that.
    void ensureCurrent() const
    {
        const std::optional<UserAuthSession> current = authProvider->currentSession();
        if (!self || !current || current->userID != session.userID)
            throw async::CancelledError();
    }

    // Valid after ensureCurrent().
    SettingsStore &settingsStore() const { return self->m_settingsStore; }
};

namespace {

const QString uiCategory = QStringLiteral("userprefs.ui");

// The service's refusal of sensitive content becomes a validation failure with its message.
std::exception_ptr contentRejection(std::exception_ptr error)
{
    if (const std::optional<QString> message = sensitiveContentMessage(error))
        return std::make_exception_ptr(PreferenceError::validationFailed(*message));
    return error;
}

template<typename T>
QCoro::Task<T> withContentRejection(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        std::rethrow_exception(contentRejection(std::current_exception()));
    }
}

template<typename T>
QCoro::Task<OrvResult<T>> asResult(QCoro::Task<T> task)
{
    try {
        co_return OrvResult<T>(co_await std::move(task));
    } catch (...) {
        co_return OrvResult<T>(std::current_exception());
    }
}

// Spelled out as a result: a task's promise would store a bare exception_ptr as its own failure.
template<typename T>
OrvResult<T> unauthorized()
{
    return OrvResult<T>(std::make_exception_ptr(PreferenceError::unauthorized()));
}

QStringList textsOf(const HotwordCacheSnapshot &snapshot)
{
    QStringList texts;
    for (const HotwordEntry &entry : snapshot.items)
        texts.append(entry.text);
    return texts;
}

QSet<QString> keysOf(const QStringList &texts)
{
    QSet<QString> keys;
    for (const QString &text : texts)
        keys.insert(UserPreferenceCoordinator::hotwordKey(text));
    return keys;
}

// "<line> count=3 used=3 max=500", and the same counts after `uiLine` in the view's category.
void logApplied(const RodaLogger &logger, const QString &line, const QString &uiLine, const HotwordCacheSnapshot &snapshot,
                std::source_location location = std::source_location::current())
{
    const QString counts =
        QStringLiteral(" count=%1 used=%2 max=%3").arg(snapshot.items.size()).arg(snapshot.usedCount).arg(snapshot.maxCount);
    logger.info(line + counts, location);
    RodaLogger(uiCategory).info(uiLine + counts, location);
}

} // namespace

UserPreferenceCoordinator::UserPreferenceCoordinator(std::shared_ptr<UserPreferenceServicing> service,
                                                     SettingsStore &settingsStore,
                                                     std::shared_ptr<UserSessionProviding> authProvider, RodaLogger logger,
                                                     QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_settingsStore(settingsStore)
    , m_authProvider(std::move(authProvider))
    , m_logger(std::move(logger))
{
}

QString UserPreferenceCoordinator::hotwordKey(const QString &text)
{
    return TextFolding::withoutDiacriticsAndCase(TextFolding::trimmed(text));
}

QCoro::Task<OrvResult<HotwordCacheSnapshot>> UserPreferenceCoordinator::synchroniseHotwords()
{
    QList<HotwordEntry> entries;
    for (const HotwordReplacement &replacement : m_settingsStore.settings().hotwordReplacements) {
        const QString replaced = TextFolding::trimmed(replacement.replacement);
        entries.append({replacement.serverID, replaced.isEmpty() ? TextFolding::trimmed(replacement.original) : replaced,
                        std::nullopt, replacement.source == HotwordSource::automatic});
    }
    const QPointer<UserPreferenceCoordinator> self(this);
    QCoro::Task<OrvResult<QStringList>> save = saveHotwords(std::move(entries));
    const OrvResult<QStringList> saved = co_await std::move(save);
    if (!saved.hasValue())
        co_return saved.error();
    if (!self)
        co_return std::make_exception_ptr(async::CancelledError());
    QCoro::Task<OrvResult<HotwordCacheSnapshot>> fetch = self->fetchHotwordSnapshot();
    co_return co_await std::move(fetch);
}

QList<HotwordEntry> UserPreferenceCoordinator::normalizedHotwordEntries(const QList<HotwordEntry> &entries)
{
    QList<HotwordEntry> result;
    QSet<QString> seen;
    for (const HotwordEntry &entry : entries) {
        const QString text = entry.text.trimmed();
        if (text.isEmpty() || GraphemeText::count(text) > maxHotwordLength)
            continue;
        const QString key = hotwordKey(text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(HotwordEntry{std::nullopt, text, std::nullopt, entry.isAuto});
    }
    if (result.size() > maxHotwordCount)
        result.remove(0, result.size() - maxHotwordCount);
    return result;
}

HotwordCacheSnapshot UserPreferenceCoordinator::makeCacheSnapshot(const HotwordListSnapshot &list)
{
    HotwordCacheSnapshot snapshot{list.usedCount, list.maxCount, {}};
    for (const HotwordItem &item : list.items)
        snapshot.items.append(HotwordEntry{item.id, item.text, item.updatedAt, false});
    return snapshot;
}

std::optional<UserPreferenceCoordinator::Call> UserPreferenceCoordinator::begin()
{
    std::optional<UserAuthSession> session = m_authProvider->currentSession();
    if (!session)
        return std::nullopt;
    return Call{this, std::move(*session), m_service, m_authProvider, m_logger};
}

// Awaits the request, then makes sure the call may go on, whatever the request gave.
template<typename T>
QCoro::Task<T> UserPreferenceCoordinator::settled(Call call, QCoro::Task<T> request)
{
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    call.ensureCurrent();
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*value);
}

QCoro::Task<HotwordCacheSnapshot> UserPreferenceCoordinator::applyServerList(Call call)
{
    const HotwordCacheSnapshot snapshot = makeCacheSnapshot(co_await settled(call, call.service->fetchHotwords(call.session)));
    call.settingsStore().applyHotwordSnapshot(snapshot, call.session.userID, true);
    co_return snapshot;
}

// Fetches.

QCoro::Task<OrvResult<QStringList>> UserPreferenceCoordinator::refreshHotwords()
{
    const OrvResult<HotwordCacheSnapshot> snapshot = co_await fetchHotwordSnapshot();
    if (!snapshot.hasValue())
        co_return OrvResult<QStringList>(snapshot.error());
    co_return OrvResult<QStringList>(textsOf(snapshot.value()));
}

QCoro::Task<OrvResult<HotwordCacheSnapshot>> UserPreferenceCoordinator::fetchHotwordSnapshot()
{
    const std::optional<Call> call = begin();
    if (!call)
        co_return unauthorized<HotwordCacheSnapshot>();
    co_return co_await asResult(refresh(*call));
}

QCoro::Task<HotwordCacheSnapshot> UserPreferenceCoordinator::refresh(Call call)
{
    std::optional<HotwordCacheSnapshot> snapshot;
    try {
        snapshot = co_await applyServerList(call);
    } catch (...) {
        // Given up (another user signed in, or the program quits): no failure, nothing to log.
        if (!isCancelledCall(std::current_exception()))
            call.logger.error(QStringLiteral("Hotword refresh failed: ") + OrvNetworkError::describe(std::current_exception()));
        throw;
    }
    logApplied(call.logger, QStringLiteral("Hotword refresh succeeded"), QStringLiteral("Hotwords applied ->"), *snapshot);
    co_return std::move(*snapshot);
}

// Single edits.

QCoro::Task<OrvResult<UserPreferenceCoordinator::HotwordBatchMutationResult>> UserPreferenceCoordinator::addHotwords(
    QStringList texts)
{
    const std::optional<Call> call = begin();
    if (!call)
        co_return unauthorized<HotwordBatchMutationResult>();
    co_return co_await asResult(withContentRejection(add(*call, std::move(texts))));
}

QCoro::Task<OrvResult<UserPreferenceCoordinator::HotwordCounts>> UserPreferenceCoordinator::updateHotword(QString id,
                                                                                                          QString text)
{
    const std::optional<Call> call = begin();
    if (!call)
        co_return unauthorized<HotwordCounts>();
    co_return co_await asResult(withContentRejection(update(*call, std::move(id), std::move(text))));
}

QCoro::Task<OrvResult<UserPreferenceCoordinator::HotwordCounts>> UserPreferenceCoordinator::deleteHotword(QString id)
{
    const std::optional<Call> call = begin();
    if (!call)
        co_return unauthorized<HotwordCounts>();
    co_return co_await asResult(withContentRejection(remove(*call, std::move(id))));
}

QCoro::Task<UserPreferenceCoordinator::HotwordBatchMutationResult> UserPreferenceCoordinator::add(Call call, QStringList texts)
{
    const HotwordBatchMutationResponse response = co_await settled(call, call.service->addHotwords(texts, call.session));
    co_return HotwordBatchMutationResult{response.usedCount, response.maxCount, response.addedCount, response.failedCount};
}

QCoro::Task<UserPreferenceCoordinator::HotwordCounts> UserPreferenceCoordinator::update(Call call, QString id, QString text)
{
    const HotwordSingleMutationResponse response = co_await settled(call, call.service->updateHotword(id, text, call.session));
    co_return HotwordCounts{response.usedCount, response.maxCount};
}

QCoro::Task<UserPreferenceCoordinator::HotwordCounts> UserPreferenceCoordinator::remove(Call call, QString id)
{
    const HotwordDeleteResponse response = co_await settled(call, call.service->deleteHotword(id, call.session));
    co_return HotwordCounts{response.usedCount, response.maxCount};
}

// Saving.

QCoro::Task<OrvResult<QStringList>> UserPreferenceCoordinator::saveHotwords(QList<HotwordEntry> entries)
{
    const std::optional<Call> call = begin();
    if (!call)
        co_return unauthorized<QStringList>();
    co_return co_await asResult(save(*call, planSave(entries, call->session.userID)));
}

UserPreferenceCoordinator::SavePlan UserPreferenceCoordinator::planSave(const QList<HotwordEntry> &entries,
                                                                        const QString &userID) const
{
    QStringList given;
    for (const HotwordEntry &entry : entries)
        given.append(entry.text);
    // Only a word the user could see in the dictionary can have been removed by the user.
    const bool editedThisUsersDictionary = m_settingsStore.activeHotwordUserID() == userID;
    return {normalizedHotwordEntries(entries), keysOf(given),
            editedThisUsersDictionary ? keysOf(m_settingsStore.settings().polisherHotwords) : QSet<QString>()};
}

QCoro::Task<QStringList> UserPreferenceCoordinator::save(Call call, SavePlan plan)
{
    const auto changed = std::make_shared<bool>(false);
    std::optional<SaveOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await synchronise(call, std::move(plan), changed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await recoverFromFailedSave(call, failure, *changed);
        std::rethrow_exception(contentRejection(failure));
    }
    co_return finishSave(call, *outcome);
}

// Deletes the server's words that the user removed, adds the wanted words the server lacks, then
// applies the server's list. `changed` tells whether the server's list has changed so far.
QCoro::Task<UserPreferenceCoordinator::SaveOutcome> UserPreferenceCoordinator::synchronise(Call call, SavePlan plan,
                                                                                           std::shared_ptr<bool> changed)
{
    const HotwordCacheSnapshot server = makeCacheSnapshot(co_await settled(call, call.service->fetchHotwords(call.session)));
    for (const QString &id : removedIDs(server, plan)) {
        co_await settled(call, call.service->deleteHotword(id, call.session));
        *changed = true;
    }
    SaveOutcome outcome;
    if (const QStringList additions = missingTexts(server, plan.wanted); !additions.isEmpty()) {
        const HotwordBatchMutationResponse added = co_await settled(call, call.service->addHotwords(additions, call.session));
        *changed = true;
        outcome.failedCount = added.failedCount;
        outcome.maxCount = added.maxCount;
    }
    outcome.applied = co_await applyServerList(call);
    co_return outcome;
}

// The ids of the server's words whose key the user removed from the dictionary. Of several server
// words of one key, the first stands for the key.
QStringList UserPreferenceCoordinator::removedIDs(const HotwordCacheSnapshot &server, const SavePlan &plan)
{
    QSet<QString> seen;
    QStringList ids;
    for (const HotwordEntry &entry : server.items) {
        const QString key = hotwordKey(entry.text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (entry.serverID && plan.editedKeys.contains(key) && !plan.givenKeys.contains(key))
            ids.append(*entry.serverID);
    }
    return ids;
}

// The wanted texts whose key the server lacks, in the wanted order.
QStringList UserPreferenceCoordinator::missingTexts(const HotwordCacheSnapshot &server, const QList<HotwordEntry> &wanted)
{
    QSet<QString> serverKeys;
    for (const HotwordEntry &entry : server.items)
        serverKeys.insert(hotwordKey(entry.text));
    QStringList texts;
    for (const HotwordEntry &entry : wanted) {
        if (!serverKeys.contains(hotwordKey(entry.text)))
            texts.append(entry.text);
    }
    return texts;
}

// Logs the failure and, when the server's list had already changed, applies what the server now
// holds, so that the settings do not show a list that is no longer the server's. A failure to
// fetch it leaves the settings as they were: the save's own failure is what the user reads.
QCoro::Task<void> UserPreferenceCoordinator::recoverFromFailedSave(Call call, std::exception_ptr failure, bool changed)
{
    if (isCancelledCall(failure))
        co_return;
    call.logger.error(QStringLiteral("Hotword save failed: ") + OrvNetworkError::describe(failure));
    if (!changed)
        co_return;
    try {
        co_await applyServerList(call);
    } catch (const async::CancelledError &) {
        throw;
    } catch (...) {
    }
}

QStringList UserPreferenceCoordinator::finishSave(const Call &call, const SaveOutcome &outcome)
{
    if (outcome.failedCount > 0) {
        const PreferenceError partial = PreferenceError::partiallySaved(outcome.failedCount, outcome.maxCount);
        call.logger.error(QStringLiteral("Hotword save failed: ") + partial.localizedDescription());
        throw partial;
    }
    logApplied(call.logger, QStringLiteral("Hotword save compatibility sync succeeded"),
               QStringLiteral("Hotwords saved+applied ->"), outcome.applied);
    return textsOf(outcome.applied);
}

#include "moc_UserPreferenceCoordinator.cpp"
