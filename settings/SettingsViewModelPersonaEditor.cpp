#include "settings/SettingsViewModel.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "personas/PersonaCoordinator.h"
#include "personas/PersonaDomainError.h"
#include "personas/PersonaSelectionService.h"

#include "async/Error.h"

#include <QPointer>

#include <algorithm>

namespace {

QString draftTitle()
{
    return localizedString(QStringLiteral("roda_dashboard_persona_add_button"));
}

QString cutStyle(const QString &style)
{
    return GraphemeText::prefix(style.trimmed(), SettingsViewModel::personaStyleLimit);
}

bool styleTooLong(const QString &style)
{
    return GraphemeText::count(style.trimmed()) > SettingsViewModel::personaStyleLimit;
}

bool isValidationFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PersonaDomainError &failure) {
        return failure.kind() == PersonaDomainError::Kind::ValidationFailed;
    } catch (...) {
        return false;
    }
}

} // namespace

// Marks a persona save or delete as running for as long as it lives, unless the model is gone.
class SettingsViewModel::PersonaOperationScope
{
public:
    explicit PersonaOperationScope(SettingsViewModel *model)
        : m_model(model)
    {
        m_model->assign(m_model->m_personaOperationInFlight, true, Property::PersonaOperationInFlight);
    }
    ~PersonaOperationScope()
    {
        if (m_model)
            m_model->assign(m_model->m_personaOperationInFlight, false, Property::PersonaOperationInFlight);
    }
    PersonaOperationScope(const PersonaOperationScope &) = delete;
    PersonaOperationScope &operator=(const PersonaOperationScope &) = delete;

private:
    QPointer<SettingsViewModel> m_model;
};

void SettingsViewModel::setPersonaEditorName(const QString &name)
{
    assign(m_personaEditorName, name, Property::PersonaEditorName);
}

void SettingsViewModel::setPersonaEditorSymbol(const QString &symbol)
{
    assign(m_personaEditorSymbol, symbol, Property::PersonaEditorSymbol);
}

void SettingsViewModel::setPersonaEditorStyle(const QString &style)
{
    assign(m_personaEditorStyle, style, Property::PersonaEditorStyle);
}

void SettingsViewModel::setShowPersonaDeleteConfirmation(bool shown)
{
    if (!shown)
        m_personaPendingDeletion.reset();
    assign(m_showPersonaDeleteConfirmation, shown, Property::ShowPersonaDeleteConfirmation);
}

void SettingsViewModel::dismissPersonaSaveError()
{
    assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
}

QList<PersonaConfig> SettingsViewModel::savedPersonas() const
{
    QList<PersonaConfig> result;
    std::copy_if(m_personas.cbegin(), m_personas.cend(), std::back_inserter(result),
                 [](const PersonaConfig &persona) { return persona.id != draftPersonaID; });
    return result;
}

std::optional<PersonaConfig> SettingsViewModel::personaWithID(const QString &id) const
{
    const auto found = std::find_if(m_personas.cbegin(), m_personas.cend(),
                                    [&id](const PersonaConfig &persona) { return persona.id == id; });
    if (found == m_personas.cend())
        return std::nullopt;
    return *found;
}

std::optional<PersonaConfig> SettingsViewModel::draftEntry() const
{
    return personaWithID(draftPersonaID);
}

std::optional<PersonaConfig> SettingsViewModel::editingPersona() const
{
    if (m_isEditingDraftPersona) {
        if (auto draft = draftEntry())
            return draft;
    }
    return personaWithID(m_activePersonaID);
}

bool SettingsViewModel::personaEditorHasChanges(const PersonaConfig &persona) const
{
    const QString symbol = m_personaEditorSymbol.trimmed();
    return m_personaEditorName.trimmed() != persona.name || (symbol.isEmpty() ? persona.symbolName : symbol) != persona.symbolName
        || cutStyle(m_personaEditorStyle) != persona.styleInstruction;
}

bool SettingsViewModel::canSavePersonaEditor() const
{
    const auto persona = editingPersona();
    if (!persona || styleTooLong(m_personaEditorStyle))
        return false;
    const bool filled = !m_personaEditorName.trimmed().isEmpty() && !m_personaEditorStyle.trimmed().isEmpty();
    if (m_isEditingDraftPersona && persona->id == draftPersonaID)
        return filled;
    if (persona->isBuiltinPersona())
        return true;
    return filled && personaEditorHasChanges(*persona);
}

bool SettingsViewModel::canDeleteActivePersona() const
{
    if (m_isEditingDraftPersona && draftEntry())
        return true;
    const auto active = personaWithID(m_activePersonaID);
    return active && active->id != undeletablePersonaID;
}

PersonaConfig SettingsViewModel::personaApplyingEditorFields(const PersonaConfig &persona) const
{
    PersonaConfig result = persona;
    const QString name = m_personaEditorName.trimmed();
    const QString symbol = m_personaEditorSymbol.trimmed();
    const QString style = cutStyle(m_personaEditorStyle);
    if (persona.id == draftPersonaID) {
        result.name = name.isEmpty() ? draftTitle() : name;
        result.symbolName = symbol.isEmpty() ? defaultPersonaSymbol : symbol;
        result.styleInstruction = style;
        result.isBuiltin = false;
        return result;
    }
    result.name = name.isEmpty() ? persona.name : name;
    result.symbolName = symbol.isEmpty() ? persona.symbolName : symbol;
    // A field of blanks keeps the persona's style; an emptied field shows no style.
    result.styleInstruction = !style.isEmpty() || m_personaEditorStyle.isEmpty() ? style : persona.styleInstruction;
    return result;
}

void SettingsViewModel::loadPersonaEditor(const PersonaConfig &persona)
{
    const bool isDraft = persona.id == draftPersonaID;
    assign(m_personaEditorName, isDraft && persona.name == draftTitle() ? QString() : persona.name, Property::PersonaEditorName);
    assign(m_personaEditorSymbol, persona.symbolName, Property::PersonaEditorSymbol);
    assign(m_personaEditorStyle, persona.styleInstruction, Property::PersonaEditorStyle);
    assign(m_personaEditorIsBuiltin, !isDraft && persona.isBuiltinPersona(), Property::PersonaEditorIsBuiltin);
}

void SettingsViewModel::syncDraftPersonaFromEditor()
{
    if (!m_isEditingDraftPersona)
        return;
    const auto draft = std::find_if(m_personas.begin(), m_personas.end(),
                                    [](const PersonaConfig &persona) { return persona.id == draftPersonaID; });
    if (draft == m_personas.end())
        return;
    const QString name = m_personaEditorName.trimmed();
    const QString symbol = m_personaEditorSymbol.trimmed();
    PersonaConfig updated = *draft;
    updated.name = name.isEmpty() ? draftTitle() : name;
    updated.styleInstruction = cutStyle(m_personaEditorStyle);
    updated.symbolName = symbol.isEmpty() ? defaultPersonaSymbol : symbol;
    if (updated == *draft)
        return;
    *draft = updated;
    republish(Property::Personas);
}

QList<PersonaConfig> SettingsViewModel::personasPreservingDraft(const QList<PersonaConfig> &incoming) const
{
    QList<PersonaConfig> result = incoming;
    if (const auto draft = draftEntry())
        result.append(*draft);
    return result;
}

PersonaConfig SettingsViewModel::draftTemplate() const
{
    PersonaConfig draft;
    draft.id = draftPersonaID;
    draft.name = draftTitle();
    draft.symbolName = defaultPersonaSymbol;
    draft.allowBuiltinSync = true;
    return draft;
}

void SettingsViewModel::replaceOrAppendDraft(const PersonaConfig &draft)
{
    QList<PersonaConfig> personas = m_personas;
    const auto existing = std::find_if(personas.begin(), personas.end(),
                                       [](const PersonaConfig &persona) { return persona.id == draftPersonaID; });
    if (existing == personas.end())
        personas.append(draft);
    else
        *existing = draft;
    assign(m_personas, personas, Property::Personas);
}

void SettingsViewModel::showPersona(const PersonaConfig &persona)
{
    assign(m_isEditingDraftPersona, false, Property::IsEditingDraftPersona);
    assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
    assign(m_personaEditorName, persona.name, Property::PersonaEditorName);
    assign(m_personaEditorSymbol, persona.symbolName, Property::PersonaEditorSymbol);
    assign(m_personaEditorStyle, persona.styleInstruction, Property::PersonaEditorStyle);
    assign(m_personaEditorIsBuiltin, persona.isBuiltinPersona(), Property::PersonaEditorIsBuiltin);
}

void SettingsViewModel::selectPersona(const QString &id)
{
    syncDraftPersonaFromEditor();
    if (id == draftPersonaID) {
        const auto draft = draftEntry();
        if (!draft)
            return;
        assign(m_isEditingDraftPersona, true, Property::IsEditingDraftPersona);
        assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
        loadPersonaEditor(*draft);
        return;
    }
    const QString previousID = m_settingsStore.settings().activePersonaID;
    std::optional<PersonaConfig> selected;
    if (m_personaSelectionService) {
        selected = m_personaSelectionService->selectPersona(id);
    } else {
        m_settingsStore.setActivePersona(id);
        if (m_personaCoordinator)
            m_personaCoordinator->persistPersonaCache();
    }
    if (!selected) {
        const VozoZovurido stored = m_settingsStore.settings();
        const auto found = std::find_if(stored.personas.cbegin(), stored.personas.cend(),
                                        [&stored](const PersonaConfig &p) { return p.id == stored.activePersonaID; });
        selected = found != stored.personas.cend() ? *found : m_settingsStore.activePersona();
    }
    showPersona(*selected);
    if (selected->id == previousID)
        return;
    const bool builtin = selected->isBuiltinPersona();
    m_analyticsService.track(UsageAnalyticsEvent::personaSwitch(
        QStringLiteral("click"), builtin ? QStringLiteral("default_style") : QStringLiteral("custom_style"),
        builtin ? std::optional<QString>(selected->name) : std::nullopt));
}

void SettingsViewModel::beginAddingPersona()
{
    if (!m_personaCoordinator) {
        assign(m_personaSaveError,
               std::optional<QString>(localizedString(QStringLiteral("roda_dashboard_cannot_add_persona_now_please_sign"))),
               Property::PersonaSaveError);
        return;
    }
    syncDraftPersonaFromEditor();
    // Adding always starts from a blank draft; an earlier unsaved one is dropped.
    const PersonaConfig blank = draftTemplate();
    replaceOrAppendDraft(blank);
    assign(m_isEditingDraftPersona, true, Property::IsEditingDraftPersona);
    loadPersonaEditor(blank);
    assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
}

void SettingsViewModel::beginCopyingBuiltinPersona(const PersonaConfig &persona, const QString &name, const QString &symbolName,
                                                   const QString &styleInstruction)
{
    const QString suffix = localizedString(QStringLiteral("settings_viewmodel_persona_custom_suffix"));
    QString baseName = name.isEmpty() ? persona.name : name;
    if (!baseName.endsWith(suffix))
        baseName += suffix;
    PersonaConfig copy = draftTemplate();
    copy.name = baseName;
    copy.symbolName = symbolName.isEmpty() ? persona.symbolName : symbolName;
    copy.styleInstruction = GraphemeText::prefix(styleInstruction.isEmpty() ? persona.styleInstruction : styleInstruction,
                                                 personaStyleLimit);
    replaceOrAppendDraft(copy);
    assign(m_isEditingDraftPersona, true, Property::IsEditingDraftPersona);
    loadPersonaEditor(copy);
    assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
}

QCoro::Task<void> SettingsViewModel::saveEditingPersona()
{
    if (m_personaOperationInFlight)
        co_return;
    syncDraftPersonaFromEditor();
    const auto persona = editingPersona();
    if (!persona)
        co_return;
    auto fail = [this](const QString &key) {
        assign(m_personaSaveError, std::optional<QString>(localizedString(key)), Property::PersonaSaveError);
    };
    if (styleTooLong(m_personaEditorStyle))
        co_return fail(QStringLiteral("roda_dashboard_style_description_cannot_exceed_5000_characters"));
    if (!m_personaCoordinator)
        co_return fail(QStringLiteral("roda_dashboard_cannot_edit_persona_now_please_sign"));
    const QString name = m_personaEditorName.trimmed();
    const QString symbol = m_personaEditorSymbol.trimmed();
    const QString style = m_personaEditorStyle.trimmed();
    const bool isDraft = m_isEditingDraftPersona && persona->id == draftPersonaID;
    if (!isDraft && persona->isBuiltinPersona())
        co_return beginCopyingBuiltinPersona(*persona, name, symbol, style);
    if (name.isEmpty())
        co_return fail(QStringLiteral("settings_viewmodel_draft_persona_name_required"));
    if (style.isEmpty())
        co_return fail(QStringLiteral("settings_viewmodel_draft_persona_style_required"));
    if (isDraft)
        co_await createDraftPersona(name, symbol.isEmpty() ? defaultPersonaSymbol : symbol, style);
    else
        co_await updateCustomPersona(*persona, name, symbol.isEmpty() ? persona->symbolName : symbol, style);
}

QCoro::Task<void> SettingsViewModel::createDraftPersona(QString name, QString symbolName, QString style)
{
    QPointer<SettingsViewModel> self(this);
    PersonaOperationScope running(this);
    const OrvResult<PersonaConfig> result = co_await m_personaCoordinator->createPersona(name, symbolName, style);
    if (!self)
        co_return;
    if (!result.hasValue()) {
        // The draft and what the user typed stay, to be corrected and sent again.
        const QString message = isValidationFailure(result.error())
            ? localizedString(QStringLiteral("roda_dashboard_persona_save_sensitive_message"))
            : personaOperationFailureMessage(localizedString(QStringLiteral("settings_viewmodel_persona_action_add")),
                                             result.error());
        assign(m_personaSaveError, std::optional<QString>(message), Property::PersonaSaveError);
        co_return;
    }
    assign(m_personas, m_settingsStore.settings().personas, Property::Personas);
    assign(m_isEditingDraftPersona, false, Property::IsEditingDraftPersona);
    loadPersonaEditor(result.value());
    assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
    m_analyticsService.track(UsageAnalyticsEvent::createCustomPersona(QStringLiteral("add_custom_style")));
}

QCoro::Task<void> SettingsViewModel::updateCustomPersona(PersonaConfig persona, QString name, QString symbolName, QString style)
{
    QPointer<SettingsViewModel> self(this);
    PersonaOperationScope running(this);
    const OrvResult<PersonaConfig> result = co_await m_personaCoordinator->updatePersona(std::move(persona), name, symbolName,
                                                                                         style);
    if (self)
        applyPersonaUpdateResult(result);
}

void SettingsViewModel::applyPersonaUpdateResult(const OrvResult<PersonaConfig> &result)
{
    if (result.hasValue()) {
        assign(m_personas, m_settingsStore.settings().personas, Property::Personas);
        loadPersonaEditor(result.value());
        assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
        return;
    }
    // Whatever the reason, the editor keeps what the user typed.
    const QString message = isValidationFailure(result.error())
        ? localizedString(QStringLiteral("roda_dashboard_persona_save_sensitive_message"))
        : personaOperationFailureMessage(localizedString(QStringLiteral("settings_viewmodel_persona_action_save")),
                                         result.error());
    assign(m_personaSaveError, std::optional<QString>(message), Property::PersonaSaveError);
}

void SettingsViewModel::requestPersonaDeletion()
{
    if (m_isEditingDraftPersona && draftEntry())
        m_personaPendingDeletion = draftEntry();
    else
        m_personaPendingDeletion = personaWithID(m_activePersonaID);
    assign(m_showPersonaDeleteConfirmation, true, Property::ShowPersonaDeleteConfirmation);
}

QCoro::Task<void> SettingsViewModel::removeActivePersona()
{
    // One persona change at a time: a confirmation that comes while another runs closes its
    // dialog and says so, deleting nothing.
    if (m_personaOperationInFlight) {
        m_personaPendingDeletion.reset();
        assign(m_showPersonaDeleteConfirmation, false, Property::ShowPersonaDeleteConfirmation);
        assign(m_personaSaveError,
               std::optional<QString>(localizedString(QStringLiteral("roda_dashboard_persona_change_in_progress"))),
               Property::PersonaSaveError);
        co_return;
    }
    const std::optional<PersonaConfig> requested = std::exchange(m_personaPendingDeletion, std::nullopt);
    assign(m_showPersonaDeleteConfirmation, false, Property::ShowPersonaDeleteConfirmation);
    const bool draftRequested = requested ? requested->id == draftPersonaID : m_isEditingDraftPersona;
    if (draftRequested) {
        if (draftEntry())
            discardUnsavedPersonaEdits();
        co_return;
    }
    const auto persona = requested ? personaWithID(requested->id) : personaWithID(m_activePersonaID);
    if (!persona)
        co_return;
    if (persona->id == undeletablePersonaID) {
        assign(m_personaSaveError,
               std::optional<QString>(localizedString(QStringLiteral("roda_dashboard_default_persona_cannot_be_deleted"))),
               Property::PersonaSaveError);
        co_return;
    }
    if (!m_personaCoordinator) {
        assign(m_personaSaveError,
               std::optional<QString>(localizedString(QStringLiteral("roda_dashboard_cannot_delete_persona_now_please_sign"))),
               Property::PersonaSaveError);
        co_return;
    }
    co_await deletePersona(*persona);
}

void SettingsViewModel::discardUnsavedPersonaEdits()
{
    assign(m_personas, m_settingsStore.settings().personas, Property::Personas);
    assign(m_isEditingDraftPersona, false, Property::IsEditingDraftPersona);
    loadPersonaEditor(m_settingsStore.activePersona());
    assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
}

QCoro::Task<void> SettingsViewModel::deletePersona(PersonaConfig persona)
{
    QPointer<SettingsViewModel> self(this);
    PersonaOperationScope running(this);
    const OrvResult<std::monostate> result = co_await m_personaCoordinator->deletePersona(std::move(persona));
    if (!self)
        co_return;
    if (!result.hasValue()) {
        m_logger.error(QStringLiteral("Failed to delete persona: ") + async::describeError(result.error()));
        assign(m_personaSaveError,
               std::optional<QString>(
                   personaOperationFailureMessage(localizedString(QStringLiteral("roda_dashboard_delete")), result.error())),
               Property::PersonaSaveError);
        co_return;
    }
    m_analyticsService.track(UsageAnalyticsEvent::deleteCustomPersona());
    assign(m_personas, m_settingsStore.settings().personas, Property::Personas);
    const PersonaConfig active = m_settingsStore.activePersona();
    assign(m_personaEditorName, active.name, Property::PersonaEditorName);
    assign(m_personaEditorSymbol, active.symbolName, Property::PersonaEditorSymbol);
    assign(m_personaEditorStyle, active.styleInstruction, Property::PersonaEditorStyle);
    assign(m_personaEditorIsBuiltin, active.isBuiltinPersona(), Property::PersonaEditorIsBuiltin);
    assign(m_personaSaveError, std::optional<QString>(), Property::PersonaSaveError);
}

QString SettingsViewModel::personaOperationFailureMessage(const QString &action, const std::exception_ptr &error)
{
    const QString detail = async::describeError(error).trimmed();
    if (detail.isEmpty())
        return localizedFormat(QStringLiteral("settings_viewmodel_persona_operation_failed_retry_format"), {action});
    return localizedFormat(QStringLiteral("settings_viewmodel_persona_operation_failed_detail_format"), {action, detail});
}

// The editor as the stored settings change.

bool SettingsViewModel::shouldKeepPersonaEditorEdits(const QString &previousActiveID, const QString &newActiveID) const
{
    if (m_isEditingDraftPersona || previousActiveID != newActiveID)
        return false;
    const auto previous = personaWithID(previousActiveID);
    return previous && personaEditorDiffers(*previous);
}

bool SettingsViewModel::personaEditorDiffers(const PersonaConfig &persona) const
{
    if (m_personaEditorName.trimmed() != persona.name || cutStyle(m_personaEditorStyle) != persona.styleInstruction)
        return true;
    const QString symbol = m_personaEditorSymbol.trimmed();
    return !symbol.isEmpty() && symbol != persona.symbolName;
}

void SettingsViewModel::refreshPersonaEditor(const VozoZovurido &incoming, bool wasEditingDraft, bool keepEdits)
{
    if (wasEditingDraft) {
        if (const auto draft = draftEntry()) {
            loadPersonaEditor(*draft);
            return;
        }
    }
    auto inIncoming = [&incoming](const QString &id) -> std::optional<PersonaConfig> {
        const auto found = std::find_if(incoming.personas.cbegin(), incoming.personas.cend(),
                                        [&id](const PersonaConfig &persona) { return persona.id == id; });
        return found == incoming.personas.cend() ? std::nullopt : std::optional<PersonaConfig>(*found);
    };
    if (keepEdits) {
        auto active = personaWithID(incoming.activePersonaID);
        if (!active)
            active = inIncoming(incoming.activePersonaID);
        if (active)
            assign(m_personaEditorIsBuiltin, active->isBuiltinPersona(), Property::PersonaEditorIsBuiltin);
        return;
    }
    assign(m_isEditingDraftPersona, false, Property::IsEditingDraftPersona);
    auto active = inIncoming(incoming.activePersonaID);
    if (!active)
        active = incoming.personas.isEmpty() ? PersonaConfig::builtinPersonas().constFirst() : incoming.personas.constFirst();
    loadPersonaEditor(*active);
}
