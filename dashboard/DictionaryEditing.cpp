#include "dashboard/DictionaryEditing.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"

#include "personas/PreferenceError.h"
#include "services/AgentASRAPIError.h"
#include "services/AppHttpServiceError.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"

#include <orv/OrvNetworkError.h>
#include <orv/OrvURLError.h>

namespace {

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

bool isUnreachable(const std::exception_ptr &cause)
{
    try {
        std::rethrow_exception(cause);
    } catch (const OrvURLError &error) {
        const OrvURLError::Code code = error.urlErrorCode();
        return code == OrvURLError::Code::NotConnectedToInternet || code == OrvURLError::Code::NetworkConnectionLost
            || code == OrvURLError::Code::CannotConnectToHost;
    } catch (...) {
        return false;
    }
}

} // namespace

DictionaryEditing::DictionaryEditing(Services services, DashboardToasts &toasts, DictionaryDraftRuntimeStore &draftStore,
                                     QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_toasts(toasts)
    , m_draftStore(draftStore)
{
}

void DictionaryEditing::clearHotwordError()
{
    m_hotwordError.reset();
    Q_EMIT changed();
}

void DictionaryEditing::syncFromSettings(const QList<HotwordReplacement> &replacements, qint64 usedCount, qint64 maxCount)
{
    m_terms.clear();
    for (const HotwordReplacement &replacement : replacements)
        m_terms.append(DictionaryTerm::fromReplacement(replacement));
    m_usedCount = usedCount;
    m_maxCount = maxCount;
    Q_EMIT changed();
}

void DictionaryEditing::setIntroVisible(bool visible)
{
    m_isIntroVisible = visible;
    Q_EMIT changed();
}

void DictionaryEditing::addDictionaryTerms(const QStringList &texts)
{
    if (m_isSavingHotwords || m_isMutationInFlight)
        return;
    m_isSavingHotwords = true;
    m_isMutationInFlight = true;
    m_hotwordError.reset();
    Q_EMIT changed();
    add(Self(this), m_services.addHotwords(texts));
}

QCoro::Task<void> DictionaryEditing::add(Self self, QCoro::Task<OrvResult<BatchResult>> request)
{
    const OrvResult<BatchResult> result = co_await std::move(request);
    if (!self)
        co_return;
    if (!result.hasValue()) {
        self->showError(errorMessage(result.error()));
    } else if (const BatchResult &batch = result.value(); batch.addedCount < 1) {
        self->storeCounts(batch.usedCount, batch.maxCount);
        self->showError(text("dictionary_toast_add_failed"));
    } else {
        self->storeCounts(batch.usedCount, batch.maxCount);
        self->m_draftStore.setDraftText(QString());
        co_await refreshAfterMutation(self);
        if (!self)
            co_return;
        self->showSuccess(localizedFormat(QStringLiteral("dictionary_toast_added_count_format"), {batch.addedCount}));
    }
    self->finishRequest();
}

void DictionaryEditing::setEditingDraftText(const QString &text)
{
    m_editingDraftText = text;
    Q_EMIT changed();
}

bool DictionaryEditing::isEditConfirmEnabled() const
{
    const QString trimmed = m_editingDraftText.trimmed();
    return !trimmed.isEmpty() && GraphemeText::count(trimmed) <= editTextLimit;
}

bool DictionaryEditing::showsEditLengthLimitError() const
{
    return GraphemeText::count(m_editingDraftText.trimmed()) > editTextLimit;
}

void DictionaryEditing::presentEditDialog(const QString &termID, const QString &draftText)
{
    m_editingTermID = termID;
    m_editingDraftText = draftText;
    m_isPresentingEditDialog = true;
    Q_EMIT changed();
}

void DictionaryEditing::dismissEditDialog()
{
    m_isPresentingEditDialog = false;
    m_editingTermID.reset();
    m_editingDraftText.clear();
    Q_EMIT changed();
}

void DictionaryEditing::submitEdit()
{
    const QString newText = m_editingDraftText.trimmed();
    if (!isEditConfirmEnabled() || !m_editingTermID)
        return;
    const DictionaryTerm *edited = term(*m_editingTermID);
    if (!edited) {
        dismissEditDialog();
        return;
    }
    if (m_isMutationInFlight)
        return;
    if (edited->text == newText) {
        dismissEditDialog();
        return;
    }
    m_isMutationInFlight = true;
    m_hotwordError.reset();
    Q_EMIT changed();
    if (edited->isSynced)
        edit(Self(this), edited->id, newText, m_services.updateHotword(edited->id, newText));
    else
        editAfterSync(Self(this), edited->text, newText);
}

QCoro::Task<std::optional<bool>> DictionaryEditing::settleMutation(Self self, QCoro::Task<OrvResult<Counts>> request)
{
    const OrvResult<Counts> result = co_await std::move(request);
    if (!self)
        co_return std::nullopt;
    if (!result.hasValue()) {
        self->showError(errorMessage(result.error()));
        self->finishRequest();
        co_return std::nullopt;
    }
    self->storeCounts(result.value().usedCount, result.value().maxCount);
    const bool reloaded = co_await refreshAfterMutation(self);
    if (!self)
        co_return std::nullopt;
    co_return reloaded;
}

QCoro::Task<void> DictionaryEditing::edit(Self self, QString id, QString newText, QCoro::Task<OrvResult<Counts>> request)
{
    const std::optional<bool> reloaded = co_await settleMutation(self, std::move(request));
    if (!reloaded)
        co_return;
    if (!*reloaded) {
        for (DictionaryTerm &entry : self->m_terms) {
            if (entry.id == id) {
                entry.text = newText;
                break;
            }
        }
    }
    self->dismissEditDialog();
    self->showSuccess(text("dictionary_toast_update_success"));
    self->finishRequest();
}

void DictionaryEditing::requestDeleteTerm(const DictionaryWordItem &item)
{
    m_pendingDeleteItem = item;
    Q_EMIT changed();
}

void DictionaryEditing::dismissDeleteDialog()
{
    m_pendingDeleteItem.reset();
    Q_EMIT changed();
}

void DictionaryEditing::confirmDelete()
{
    if (!m_pendingDeleteItem || m_isMutationInFlight)
        return;
    const DictionaryTerm *deleted = term(m_pendingDeleteItem->id);
    if (!deleted) {
        dismissDeleteDialog();
        return;
    }
    m_isMutationInFlight = true;
    m_hotwordError.reset();
    Q_EMIT changed();
    if (deleted->isSynced)
        remove(Self(this), deleted->id, m_services.deleteHotword(deleted->id));
    else
        removeAfterSync(Self(this), deleted->text);
}

QCoro::Task<void> DictionaryEditing::remove(Self self, QString id, QCoro::Task<OrvResult<Counts>> request)
{
    const std::optional<bool> reloaded = co_await settleMutation(self, std::move(request));
    if (!reloaded)
        co_return;
    if (!*reloaded)
        self->m_terms.removeIf([&id](const DictionaryTerm &entry) { return entry.id == id; });
    self->dismissDeleteDialog();
    self->showSuccess(text("roda_dashboard_deleted_successfully"));
    self->finishRequest();
}

QCoro::Task<void> DictionaryEditing::editAfterSync(Self self, QString text, QString newText)
{
    QCoro::Task<std::optional<QString>> sync = syncedID(self, text);
    const std::optional<QString> id = co_await std::move(sync);
    if (!self || !id)
        co_return;
    self->m_editingTermID = *id;
    QCoro::Task<void> update = edit(self, *id, newText, self->m_services.updateHotword(*id, newText));
    co_await std::move(update);
}

QCoro::Task<void> DictionaryEditing::removeAfterSync(Self self, QString text)
{
    QCoro::Task<std::optional<QString>> sync = syncedID(self, text);
    const std::optional<QString> id = co_await std::move(sync);
    if (!self || !id)
        co_return;
    if (self->m_pendingDeleteItem)
        self->m_pendingDeleteItem->id = *id;
    QCoro::Task<void> deletion = remove(self, *id, self->m_services.deleteHotword(*id));
    co_await std::move(deletion);
}

QCoro::Task<std::optional<QString>> DictionaryEditing::syncedID(Self self, QString text)
{
    QCoro::Task<OrvResult<HotwordCacheSnapshot>> sync = self->m_services.synchroniseHotwords();
    const OrvResult<HotwordCacheSnapshot> result = co_await std::move(sync);
    if (!self)
        co_return std::nullopt;
    if (!result.hasValue()) {
        self->showError(errorMessage(result.error()));
        self->finishRequest();
        co_return std::nullopt;
    }
    self->applySnapshot(result.value());
    const QString key = UserPreferenceCoordinator::hotwordKey(text);
    for (const DictionaryTerm &entry : self->m_terms) {
        if (entry.isSynced && UserPreferenceCoordinator::hotwordKey(entry.text) == key)
            co_return entry.id;
    }
    self->showError(::text("dictionary_toast_term_not_synced"));
    self->finishRequest();
    co_return std::nullopt;
}

QCoro::Task<bool> DictionaryEditing::refreshAfterMutation(Self self)
{
    QCoro::Task<OrvResult<HotwordCacheSnapshot>> fetch = self->m_services.fetchHotwordSnapshot();
    const OrvResult<HotwordCacheSnapshot> result = co_await std::move(fetch);
    if (!self)
        co_return false;
    if (!result.hasValue()) {
        self->m_logger.error(QStringLiteral("Dictionary snapshot refresh after mutation failed: ")
                             + OrvNetworkError::describe(result.error()));
        co_return false;
    }
    self->applySnapshot(result.value());
    co_return true;
}

void DictionaryEditing::applySnapshot(const HotwordCacheSnapshot &snapshot)
{
    m_usedCount = snapshot.usedCount;
    m_maxCount = snapshot.maxCount;
    m_terms.clear();
    for (const HotwordEntry &entry : snapshot.items) {
        // A word without a server id gets a local one for the list only; it is never sent.
        const QString id = entry.serverID.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        m_terms.append({id, entry.text.trimmed(),
                        entry.isAuto ? DictionaryTerm::Source::automatic : DictionaryTerm::Source::manual,
                        entry.serverID.has_value()});
    }
    m_hotwordError.reset();
    Q_EMIT changed();
}

const DictionaryTerm *DictionaryEditing::term(const QString &id) const
{
    for (const DictionaryTerm &entry : m_terms) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

void DictionaryEditing::storeCounts(qint64 usedCount, qint64 maxCount)
{
    m_usedCount = usedCount;
    m_maxCount = maxCount;
    Q_EMIT changed();
}

void DictionaryEditing::showSuccess(const QString &message)
{
    m_toasts.showDictionaryToast(GlobalToastPresentation::dictionarySuccess(message));
}

void DictionaryEditing::showError(const QString &message)
{
    m_toasts.showDictionaryToast(GlobalToastPresentation::dictionaryError(message));
}

void DictionaryEditing::finishRequest()
{
    m_isSavingHotwords = false;
    m_isMutationInFlight = false;
    Q_EMIT changed();
}

void DictionaryEditing::trackStartDraftEditing()
{
    m_services.track(UsageAnalyticsEvent::dictionaryStartHotword());
}

void DictionaryEditing::trackSaveAttempt(qint64 inputWordCount)
{
    m_services.track(UsageAnalyticsEvent::dictionaryClickSave(inputWordCount));
}

QString DictionaryEditing::errorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppHttpServiceError &failure) {
        const QString message = failure.message().value_or(QString()).trimmed();
        if (failure.kind() == AppHttpServiceError::Kind::ServiceError && !message.isEmpty())
            return message;
    } catch (const AgentASRAPIError &failure) {
        if (failure.kind() == AgentASRAPIError::Kind::Server && !failure.message().trimmed().isEmpty())
            return failure.message().trimmed();
    } catch (const PreferenceError &failure) {
        if (!failure.localizedDescription().trimmed().isEmpty())
            return failure.localizedDescription().trimmed();
    } catch (const OrvNetworkError &failure) {
        if (failure.kind() == OrvNetworkError::Kind::Timeout)
            return text("dictionary_toast_request_timeout");
        if (failure.kind() == OrvNetworkError::Kind::RequestFailed && isUnreachable(failure.underlyingError()))
            return text("dictionary_toast_network_unreachable");
    } catch (...) {
    }
    return text("dictionary_toast_service_timeout_fallback");
}

bool DictionaryEditing::hasUnsavedDraft() const
{
    return !m_draftStore.draftText().isEmpty();
}

void DictionaryEditing::requestExit(DictionaryExitAction action)
{
    if (!hasUnsavedDraft()) {
        m_services.performExit(action);
        return;
    }
    m_pendingExitAction = action;
    m_isPresentingUnsavedChangesDialog = true;
    Q_EMIT changed();
}

void DictionaryEditing::cancelExit()
{
    m_services.track(UsageAnalyticsEvent::dictionaryExitConfirm(QStringLiteral("cancel")));
    m_isPresentingUnsavedChangesDialog = false;
    const std::optional<DictionaryExitAction> action = std::exchange(m_pendingExitAction, std::nullopt);
    Q_EMIT changed();
    if (action == DictionaryExitAction::terminateApp && m_interception)
        Q_EMIT m_interception->appTerminationCancelled();
}

void DictionaryEditing::confirmExit()
{
    m_services.track(UsageAnalyticsEvent::dictionaryExitConfirm(QStringLiteral("confirm")));
    const std::optional<DictionaryExitAction> action = std::exchange(m_pendingExitAction, std::nullopt);
    m_draftStore.setDraftText(QString());
    m_isPresentingUnsavedChangesDialog = false;
    Q_EMIT changed();
    if (action)
        m_services.performExit(*action);
}

void DictionaryEditing::attachCloseInterception(DashboardWindowCloseInterceptionController &controller)
{
    detachCloseInterception();
    m_interception = &controller;
    m_interceptionConnections = {
        connect(&m_draftStore, &DictionaryDraftRuntimeStore::draftTextChanged, this,
                &DictionaryEditing::syncCloseInterceptionFlags),
        connect(&controller, &DashboardWindowCloseInterceptionController::settingsWindowCloseRequestSubject, this,
                [this] { requestExit(DictionaryExitAction::closeWindow); }),
        connect(&controller, &DashboardWindowCloseInterceptionController::appTerminationRequestSubject, this,
                [this] { requestExit(DictionaryExitAction::terminateApp); }),
    };
    syncCloseInterceptionFlags();
}

void DictionaryEditing::detachCloseInterception()
{
    for (const QMetaObject::Connection &connection : std::exchange(m_interceptionConnections, {}))
        disconnect(connection);
    if (m_interception) {
        m_interception->shouldInterceptSettingsWindowClose = false;
        m_interception->shouldInterceptAppTermination = false;
    }
    m_interception.clear();
}

void DictionaryEditing::syncCloseInterceptionFlags()
{
    if (!m_interception)
        return;
    const bool armed = hasUnsavedDraft();
    m_interception->shouldInterceptSettingsWindowClose = armed;
    m_interception->shouldInterceptAppTermination = armed;
}

#include "moc_DictionaryEditing.cpp"
